// The save dialog (F12): a name typed in a field as wide as the box, relative to the current
// folder, the font written under it in the format its ending names (".vgx" added to a name of
// no such ending). The box has the dialogs' look; the field scrolls, its start marked once the
// name is longer than the field. Enter saves, Esc goes back with nothing changed.
//
// Before anything is written the font is made into the file's bytes, so that a format that
// cannot hold the font is refused with its reason and no file is touched; a file already there
// is replaced only after a PROCEED. The file is written as SAVE writes one: a temporary file,
// flushed, put in the name's place. Once saved, the font has the new name and format, and SAVE
// writes there.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

using namespace colour;

constexpr int kTopRow = 19;
constexpr int kBottomRow = 31;
constexpr int kTextColumn = 5;  // the box's inside: columns 5..76
constexpr int kInsideWidth = 72;
constexpr int kFolderRow = 21;
constexpr int kFieldRow = 24;
constexpr uint8_t kCutMark = 174;  // "«" begins a name or folder cut at its start
constexpr std::size_t kMostChars = font::kFilenameChars;

// A text cut to width from its start, its first column the cut mark when it was longer.
std::string endof(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  return static_cast<char>(kCutMark) + text.substr(text.size() - (width - 1));
}

void drawbox() {
  box(3, kTopRow, 78, kBottomRow, 0, 2, kWhite, kLightBlue, screen3);
  print("[ SAVE FONT ]", -40, kTopRow, kWhite, kLightBlue, 0, screen3);
  print(endof("IN " + platform::current_folder(), kInsideWidth).c_str(), kTextColumn, kFolderRow, kWhite,
        kLightBlue, 0, screen3);
  const std::string plain = font::formatinfo(font::kPlainFormat).ending;
  print(("FILE NAME: ITS ENDING NAMES THE FORMAT (NONE: " + font::uppercase(plain) + ")").c_str(),
        kTextColumn, kFieldRow - 1, kWhite, kLightBlue, 0, screen3);
  print(font::offeredendings().c_str(), kTextColumn, kFieldRow + 2, kWhite, kLightBlue, 0, screen3);
  print("ENTER: SAVE     ESC: BACK", -40, kBottomRow - 2, kWhite, kLightBlue, 0, screen3);
}

// The field straight into the text memory, as the line input draws its own: the name, or its
// end when it is longer, then blanks to the field's end; the cursor after the last character.
void drawfield(const std::string& name) {
  std::string shown = endof(name, kInsideWidth - 1);
  const int cursor = kTextColumn + static_cast<int>(shown.size());
  shown.resize(kInsideWidth, ' ');
  print(shown.c_str(), kTextColumn, kFieldRow, kWhite, kGreen, 0, textmemory());
  platform::set_cursor_position(cursor, kFieldRow);
}

// The name typed, one key at a time until Enter; "" for Esc or an empty name. The keys of an
// extended key (its 0 and its scan code) type nothing.
std::string readname() {
  std::string name;
  setcursorsize(0x0304);
  for (;;) {
    drawfield(name);
    const uint8_t code = getkey();
    if (code == 0 || io.extended) continue;
    if (code == key::kEnter) break;
    if (code == key::kEsc) {
      name.clear();
      break;
    }
    if (code == key::kBackspace) {
      if (!name.empty()) name.pop_back();
    } else if (code >= 32 && code <= 126 && name.size() < kMostChars) {
      name += static_cast<char>(code);
    }
  }
  setcursorsize(0x7FFF);
  return name;
}

// The name the file is written under: as typed when its ending names a format that is
// written, else with the plain format's ending (".vgx") after it.
std::string filenamefor(const std::string& typed) {
  return font::formatforname(typed) ? typed : typed + font::formatinfo(font::kPlainFormat).ending;
}

// The name as a message line holds it: its end, inside the box.
std::string shownline(const std::string& name) { return endof(name, 60); }

// The font saved under name: refused by its format, or kept where a file is there and the
// user answers ABORT, or written and from now on the font's file and format.
void saveunder(const std::string& name) {
  if (name.size() > kMostChars) {
    msgdialog("[ SAVING ERROR ]", shownline(name).c_str(), "the name is too long", kRed);
    return;
  }
  const std::optional<font::Font> opened = font::layoutforname(name.c_str());
  if (!opened) return;  // filenamefor gives every name a written format's ending
  font::SaveResult result;
  font::WriteResult written = font::fontbytes(name.c_str(), *opened);
  if (!written.ok()) {
    result.refusal = written.reason;
    savingerror(name.c_str(), shownline(name).c_str(), result);
    return;
  }
  if (platform::file_exists(name) && !replacefile()) return;
  result.file = platform::write_file_safely(name, written.bytes);
  if (!result.ok()) {
    savingerror(name.c_str(), shownline(name).c_str(), result);
    return;
  }
  font::state.opened = *opened;
  std::strcpy(font::state.filename, name.c_str());
  font::state.changed = 0;
  knownfile = name;
  marksaved();
}

}  // namespace

void savedialog() {
  std::memcpy(screen3, screen1, kPageBytes);
  drawbox();
  showpage(screen3);
  const std::string typed = readname();
  if (!typed.empty() && !refusednofile(typed, shownline(typed))) saveunder(filenamefor(typed));
}

}  // namespace editor
