// Placeholder until the font preview is written.
#include "editor/editor.h"

namespace editor {
void seeset() {}
}  // namespace editor
