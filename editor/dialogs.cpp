// Placeholder until the modal dialogs are written.
#include "editor/editor.h"

namespace editor {
int killfont() { return 1; }
int hurtfont() { return 1; }
void msgdialog(const char*, const char*, const char*, int) {}
int saveasprompt() { return 0; }
}  // namespace editor
