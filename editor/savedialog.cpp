// The save dialog (F12): a name typed in a field as wide as the box, relative to the font's own
// folder (the current one for an untitled font), the font written under it in the format its
// ending names (".vgx" added to a name of no such ending). The field starts with the font's own
// name, selected: the first character typed replaces it, an arrow, Home or End keeps it for
// editing, Enter alone saves over the file after the question. The box has the dialogs' look;
// the field scrolls, its start marked once the name is longer than the field. Enter saves, Esc
// goes back with nothing changed.
//
// Before anything is written the font is made into the file's bytes, so that a format that
// cannot hold the font is refused with its reason and no file is touched; a file already there
// is replaced only after a PROCEED. The file is written as SAVE writes one: a temporary file,
// flushed, put in the name's place. Once saved, the font has the new name and format, and SAVE
// writes there.
#include <cstdint>
#include <cstring>
#include <filesystem>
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

// The folder a name typed in the field is relative to: the part of the font's file name up to
// its last "/" ("" for a file in the current folder, and for an untitled font).
std::string fontfolder() {
  if (font::untitled()) return "";
  const std::string name = font::state.filename;
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// That folder as the box names it: a whole path.
std::string foldershown(const std::string& folder) {
  if (folder.empty()) return platform::current_folder();
  std::filesystem::path path = folder;
  if (path.is_relative()) path = std::filesystem::path(platform::current_folder()) / path;
  std::string shown = path.lexically_normal().string();
  if (shown.size() > 1 && shown.ends_with('/')) shown.pop_back();
  return shown;
}

void drawbox(const std::string& folder) {
  box(3, kTopRow, 78, kBottomRow, 0, 2, kWhite, kLightBlue, screen3);
  print("[ SAVE FONT ]", -40, kTopRow, kWhite, kLightBlue, 0, screen3);
  print(endof("IN " + foldershown(folder), kInsideWidth).c_str(), kTextColumn, kFolderRow, kWhite, kLightBlue,
        0, screen3);
  const std::string plain = font::formatinfo(font::kPlainFormat).ending;
  print(("FILE NAME: ITS ENDING NAMES THE FORMAT (NONE: " + font::uppercase(plain) + ")").c_str(),
        kTextColumn, kFieldRow - 1, kWhite, kLightBlue, 0, screen3);
  print(font::offeredendings().c_str(), kTextColumn, kFieldRow + 2, kWhite, kLightBlue, 0, screen3);
  print("ENTER: SAVE     ESC: BACK", -40, kBottomRow - 2, kWhite, kLightBlue, 0, screen3);
}

// The name in the field, where the next character goes, and whether the whole name is
// selected, to be replaced by the first character typed.
struct Field {
  std::string name;
  std::size_t cursor = 0;
  bool selected = false;
};

// The field straight into the text memory, as the line input draws its own: the name, or the
// part of it around the cursor when it is longer (its end while the cursor is there), then
// blanks to the field's end; a selected name green on white; the cursor where the next
// character goes.
void drawfield(const Field& f) {
  constexpr std::size_t kWidth = kInsideWidth - 1;  // and a column for the cursor after them
  std::string shown;
  std::size_t first = 0;
  if (f.cursor == f.name.size()) {
    shown = endof(f.name, kWidth);
    first = f.name.size() - shown.size();
  } else {
    first = f.cursor < kWidth ? 0 : f.cursor - (kWidth - 1);
    shown = f.name.substr(first, kWidth);
    if (first > 0) shown[0] = static_cast<char>(kCutMark);
  }
  const int cursor = kTextColumn + static_cast<int>(f.cursor - first);
  const int length = static_cast<int>(shown.size());
  shown.resize(kInsideWidth, ' ');
  print(shown.c_str(), kTextColumn, kFieldRow, kWhite, kGreen, 0, textmemory());
  if (f.selected)
    for (int n = 0; n < length; ++n)
      sprint(shown[n], kTextColumn + n, kFieldRow, kGreen, kWhite, 0, textmemory());
  platform::set_cursor_position(cursor, kFieldRow);
}

// An extended key in the field: the arrows, Home and End keep the name for editing, Left,
// Right, Home and End move the cursor; the others do nothing.
void movecursor(Field& f, uint8_t scan) {
  if (scan != key::kLeft && scan != key::kRight && scan != key::kUp && scan != key::kDown &&
      scan != key::kHome && scan != key::kEnd)
    return;
  f.selected = false;
  if (scan == key::kLeft && f.cursor > 0) --f.cursor;
  if (scan == key::kRight && f.cursor < f.name.size()) ++f.cursor;
  if (scan == key::kHome) f.cursor = 0;
  if (scan == key::kEnd) f.cursor = f.name.size();
}

// Backspace takes the character before the cursor back, or the whole name while it is selected;
// a printable character goes in at the cursor, in place of a selected name.
void typekey(Field& f, uint8_t code) {
  if (f.selected && (code == key::kBackspace || (code >= 32 && code <= 126))) {
    f = Field{};
  }
  if (code == key::kBackspace) {
    if (f.cursor > 0) f.name.erase(--f.cursor, 1);
  } else if (code >= 32 && code <= 126 && f.name.size() < kMostChars) {
    f.name.insert(f.cursor++, 1, static_cast<char>(code));
  }
}

// The name in the field once Enter is pressed, one key at a time; "" for Esc or an empty name.
// The scan code of an extended key types nothing, though it is a letter's code.
std::string readname(Field field) {
  setcursorsize(0x0304);
  for (;;) {
    drawfield(field);
    const uint8_t code = getkey();
    if (code == 0) continue;
    if (io.extended) {
      movecursor(field, code);
      continue;
    }
    if (code == key::kEnter) break;
    if (code == key::kEsc) {
      field.name.clear();
      break;
    }
    typekey(field, code);
  }
  setcursorsize(0x7FFF);
  return field.name;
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
  const std::string folder = fontfolder();
  Field field;
  if (!font::untitled()) {
    field.name = std::string(font::state.filename).substr(folder.size());
    field.cursor = field.name.size();
    field.selected = true;
  }
  std::memcpy(screen3, screen1, kPageBytes);
  drawbox(folder);
  showpage(screen3);
  const std::string typed = readname(field);
  if (typed.empty()) return;
  const std::string name = typed.front() == '/' ? typed : folder + typed;
  if (!refusednofile(name, shownline(name))) saveunder(filenamefor(name));
}

}  // namespace editor
