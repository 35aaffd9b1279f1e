// The modal dialogs: the two confirmations (PROCEED / ABORT), the one-button message and the
// save-as prompt.
//
// They share one frame: a double-lined box across the middle of the screen in the dialog's
// background colour, a title on its top edge, one or two centred message lines and a line of
// buttons on row 27. Each composes itself on screen3 over a copy of screen1 as the frame that
// opened it had composed it, so the editing screen stays visible around the box; only the
// dialog and the pointer change. A dialog runs its own passes until one of its buttons is
// hit and then returns into that frame.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

const char* const kProceedAbort = "    <PROCEED>  <ABORT>   ";
const char* const kOkay = "           <OKAY>        ";

// The frame common to every dialog, drawn on screen3; line1 may be nullptr.
void drawframe(int background, const char* title, const char* line1, const char* line2,
               const char* buttons) {
  box(8, 22, 72, 28, 0, 2, 15, background, screen3);
  print(title, -40, 22, 15, background, 0, screen3);
  if (line1 != nullptr) print(line1, -40, 24, 15, background, 0, screen3);
  if (line2 != nullptr) print(line2, -40, 25, 15, background, 0, screen3);
  if (buttons != nullptr) print(buttons, 26, 27, 15, background, 0, screen3);
}

void showdialog() {
  echopointer(screen3);
  showpage(screen3);
}

// PROCEED (columns 30..38) returns 1, ABORT (41..47) returns 0, each after 150 ms. Only the
// pointer's keys are handled: Esc does nothing here.
int confirm(const char* title, const char* line1, const char* line2) {
  for (;;) {
    mousestat();
    pollkeys();
    std::memcpy(screen3, screen1, kPageBytes);
    drawframe(9, title, line1, line2, kProceedAbort);
    showdialog();
    if (coords(30, 27, 38, 27, 1, 0)) {
      platform::pause_ms(150);
      return 1;
    }
    if (coords(41, 27, 47, 27, 1, 0)) {
      platform::pause_ms(150);
      return 0;
    }
  }
}

}  // namespace

int killfont() {
  return confirm("[ CHANGES MADE ]", "Are you sure you wish to destroy",
                 "   the font currently loaded?   ");
}

int hurtfont() {
  return confirm("[ WARNING ]", "This action will change the font", "signifigantly.");
}

void msgdialog(const char* title, const char* line1, const char* line2, int background) {
  for (;;) {
    mousestat();
    readkey();
    if (io.keyhit == key::kEsc) escquit();
    keymoves();
    std::memcpy(screen3, screen1, kPageBytes);
    drawframe(background, title, line1, line2, kOkay);
    showdialog();
    if (coords(37, 27, 42, 27, 1, 0)) return;
  }
}

int saveasprompt() {
  std::memcpy(screen3, screen1, kPageBytes);
  drawframe(9, "[ SAVE AS ]", "Enter file name (.vgx) :", nullptr, nullptr);
  print("           .vgx", 33, 25, 15, 2, 0, screen3);
  showpage(screen3);

  char newname[40];
  input(33, 25, 15, 2, 8, newname, 0);
  if (newname[0] == 0) return 0;
  std::snprintf(font::state.filename, sizeof font::state.filename, "%s.vgx", newname);
  return 1;
}

}  // namespace editor
