// Placeholder until the font files are written.
#include "editor/editor.h"

namespace editor {
void save() {}
int load() { return 0; }
}  // namespace editor
