// Placeholder until the font files are written.
#include "editor/editor.h"

namespace editor {
void save() {}
void load() {}
}  // namespace editor
