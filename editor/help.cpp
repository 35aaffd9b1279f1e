// Placeholder until the help viewer is written.
#include "editor/editor.h"

namespace editor {
void help() {}
}  // namespace editor
