// SAVE and LOAD: the font file under filename, and the messages when it cannot be had.
#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "tui/tui.h"

namespace editor {

void save() {
  if (font::writefont(font::state.filename)) {
    font::state.changed = 0;
    marksaved();
    return;
  }
  msgdialog("[ SAVING ERROR ]", font::state.filename, "is an invalid filename!", tui::colour::kRed);
}

int load() {
  if (font::readfont(font::state.filename) == font::ReadResult::read) return 1;
  msgdialog("[ LOADING ERROR ]", font::state.filename, "is not a font file!", tui::colour::kRed);
  return 0;
}

}  // namespace editor
