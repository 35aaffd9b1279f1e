// Placeholder until the open-font picker is written.
#include "editor/editor.h"

namespace editor {
void findfile(char* retname) { retname[0] = 0; }
}  // namespace editor
