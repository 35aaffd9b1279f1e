// The modal dialogs: the four confirmations (PROCEED / ABORT), the one-button message and the
// save-as prompt.
//
// They share one frame: a double-lined box across the middle of the screen in the dialog's
// background colour, a title on its top edge, one or two centred message lines and a line of
// buttons on row 27. Each composes itself on screen3 over a copy of screen1 as the frame that
// opened it had composed it, so the editing screen stays visible around the box; only the
// dialog and the pointer change. A dialog runs its own passes until one of its buttons is
// hit and then returns into that frame.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

using namespace colour;

// A button of a dialog with the value it returns.
struct Choice {
  Control control;
  int result;
};

// The confirmations' buttons and the message's one, in the order of testing.
const Choice kProceedAbort[] = {
    {button(30, 27, "<PROCEED>", 150), 1},
    {button(41, 27, "<ABORT>", 150), 0},
};
const Choice kOkay[] = {{button(37, 27, "<OKAY>"), 0}};

// The frame common to every dialog, drawn on screen3; line1 may be nullptr.
void drawframe(int background, const char* title, const char* line1, const char* line2) {
  box(8, 22, 72, 28, 0, 2, kWhite, background, screen3);
  print(title, -40, 22, kWhite, background, 0, screen3);
  if (line1 != nullptr) print(line1, -40, 24, kWhite, background, 0, screen3);
  if (line2 != nullptr) print(line2, -40, 25, kWhite, background, 0, screen3);
}

template <size_t n>
void drawchoices(const Choice (&choices)[n], int background) {
  for (const Choice& c : choices) drawlabel(c.control, kWhite, background, screen3);
}

// The first button hit, after its pause; nullptr when none is.
template <size_t n>
const Choice* hitchoice(const Choice (&choices)[n]) {
  const std::size_t first = firsthit(choices);
  if (first == n) return nullptr;
  pauseafter(choices[first].control);
  return &choices[first];
}

void showdialog() {
  echopointer(screen3);
  showpage(screen3);
}

// PROCEED returns 1, ABORT returns 0, each after 150 ms. Only the pointer's keys are
// handled: Esc does nothing here.
int confirm(const char* title, const char* line1, const char* line2) {
  for (;;) {
    mousestat();
    pollkeys();
    std::memcpy(screen3, screen1, kPageBytes);
    drawframe(kLightBlue, title, line1, line2);
    drawchoices(kProceedAbort, kLightBlue);
    showdialog();
    if (const Choice* c = hitchoice(kProceedAbort)) return c->result;
  }
}

}  // namespace

int killfont() {
  return confirm("[ CHANGES MADE ]", "Are you sure you wish to destroy",
                 "   the font currently loaded?   ");
}

int replacefile() {
  return confirm("[ FILE EXISTS ]", "Are you sure you wish to replace", "  the file already there?  ");
}

int takecharacters(const char* line1, const char* line2) {
  return confirm("[ CHARACTER TAKEN ]", line1, line2);
}

int hurtfont() {
  return confirm("[ WARNING ]", "This action will change the font", "significantly.");
}

void msgdialog(const char* title, const char* line1, const char* line2, int background) {
  for (;;) {
    mousestat();
    readkey();
    if (io.keyhit == key::kEsc) escquit();
    keymoves();
    std::memcpy(screen3, screen1, kPageBytes);
    drawframe(background, title, line1, line2);
    drawchoices(kOkay, background);
    showdialog();
    if (hitchoice(kOkay)) return;
  }
}

int saveasprompt() {
  std::memcpy(screen3, screen1, kPageBytes);
  drawframe(kLightBlue, "[ SAVE AS ]", "Enter file name (.vgx) :", nullptr);
  print("           .vgx", 33, 25, kWhite, kGreen, 0, screen3);
  showpage(screen3);

  char newname[40];
  input(33, 25, kWhite, kGreen, 8, newname, 0, Waiting::take);  // typed after Ctrl+S, if that opened it
  if (newname[0] == 0 || refusednofile(newname, newname)) return 0;
  std::snprintf(font::state.filename, sizeof font::state.filename, "%s.vgx", newname);
  font::saveasraw();  // a ".vgx" name is a raw font file, whatever the font was opened from
  return 1;
}

}  // namespace editor
