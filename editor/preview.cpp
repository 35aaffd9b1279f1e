// The font preview (SEE SET): the font as last saved, shown by the adapter itself. The file is
// loaded into the adapter in text mode 3 and the 256 codes are written straight into text
// memory as a 16 x 16 block; a click or a key ends it, and the key is left waiting for the main
// loop. It reads the file, not the glyph table, so it refuses while there are unsaved changes
// or no file at all.
#include "editor/editor.h"
#include "font/font.h"
#include "font/setfont.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

namespace {

// Back to the editing screen's mode; the next frame redraws everything.
void backtoeditor() {
  platform::clear_screen();
  platform::set_mode_80x50();
  tui::togglebit(0);
}

void showset() {
  for (int n = 0; n <= 255; ++n)
    tui::sprint(static_cast<uint8_t>(n), 33 + n % 16, 5 + n / 16, tui::colour::kWhite, tui::colour::kBlack, 0, tui::textmemory());
}

// Until the left button is down or a key is waiting; the key is not taken.
void waitforuser() {
  do {
    tui::mousestat();
  } while (tui::io.lb != 1 && !platform::key_waiting());
}

}  // namespace

void seeset() {
  if (font::state.changed == 1 || font::untitled()) {
    msgdialog("[ SEE SET ]", nullptr, "You must save current set to view it!", tui::colour::kLightBlue);
    return;
  }
  platform::set_mode3();
  const font::OpenResult set = font::setfont(font::state.filename, importheight, importcodepage);
  if (set.problem == font::Problem::nomemory) {
    // The file is as it was saved; only the block to load it through could not be had.
    backtoeditor();
    msgdialog("[ SEE SET ]", nullptr, kNoMemoryMessage, tui::colour::kRed);
    return;
  }
  if (!set.ok()) {
    // The file went away or changed behind the editor's back: only memory holds the font now,
    // so it counts as changed at once (an end of the program from the message keeps it) and
    // the editor asks for it to be saved again.
    font::state.changed = 1;
    forgetsaved();
    backtoeditor();
    msgdialog("[ SEE SET ]", font::state.filename, "could not be read!", tui::colour::kRed);
    return;
  }
  showset();
  platform::pause_ms(1000);
  waitforuser();
  backtoeditor();
  platform::pause_ms(350);
}

}  // namespace editor
