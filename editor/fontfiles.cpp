// SAVE and LOAD: the font file under filename, and the messages when it cannot be had.
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats.h"
#include "tui/tui.h"

namespace editor {

namespace {
constexpr std::size_t kMostReasonChars = 60;  // what the message box holds inside its frame
}  // namespace

int importheight = 16;

void save() {
  if (font::writefont(font::state.filename)) {
    font::state.changed = 0;
    marksaved();
    return;
  }
  msgdialog("[ SAVING ERROR ]", font::state.filename, "is an invalid filename!", tui::colour::kRed);
}

int load() {
  std::string why;
  int missing = 0;
  if (font::readfont(font::state.filename, &why, importheight, &missing) == font::ReadResult::read) {
    if (missing > 0) {
      const std::string lacking = "has no glyph for " + std::to_string(missing) + " codes: left empty";
      msgdialog("[ FONT READ ]", font::state.filename, lacking.c_str(), tui::colour::kBlue);
    }
    return 1;
  }
  // A file of no known format "is not a font file!"; for any other the reason says why.
  const bool known = why != font::kNoFormat && !why.empty();
  if (why.size() > kMostReasonChars) why = why.substr(0, kMostReasonChars - 3) + "...";
  msgdialog("[ LOADING ERROR ]", font::state.filename, known ? why.c_str() : "is not a font file!",
            tui::colour::kRed);
  return 0;
}

}  // namespace editor
