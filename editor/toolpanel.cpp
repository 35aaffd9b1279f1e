// Placeholder until the tool panel is written.
#include "editor/editor.h"

namespace editor {
void toolpanel() {}
void tools(int) {}
}  // namespace editor
