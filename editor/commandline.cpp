// Placeholder until the command line is written.
#include "editor/editor.h"

namespace editor {
void getargs(int, char**) {}
}  // namespace editor
