// The open dialog (Ctrl+O): the subfolders of a folder and the fonts the editor can open
// there, with their format, glyph count and height, in a box of the dialogs' look that fills
// the screen. Folders come first, then fonts, each in name order, under a ".." that goes up
// (the root has none).
// Enter or a click opens the current entry: a folder shows its own list, a font is the
// dialog's answer. Typed letters move to the first entry that starts with them; the arrows,
// Page Up and Page Down and the wheel move through the list; Esc or CANCEL answer nothing.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "font/openfont.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

using namespace colour;

constexpr int kFirstRow = 8;  // the list's rows, inside the box
constexpr int kLastRow = 40;
constexpr int kRows = kLastRow - kFirstRow + 1;
constexpr int kNameColumn = 5;
constexpr int kNameWidth = 44;  // columns 5..48
constexpr int kFormatColumn = 51;
constexpr int kGlyphsColumn = 61;
constexpr int kHeightColumn = 69;
constexpr int kWholeNameRow = 42;  // two rows for the current entry's name
constexpr int kInsideWidth = 72;   // columns 5..76
constexpr uint8_t kCutMark = 175;  // "»" ends a name cut to its column

const Control kCancel = button(36, 44, "<CANCEL>");
constexpr Control kList = {kNameColumn, kFirstRow,     kNameColumn + kInsideWidth - 1, kLastRow, nullptr, 1,
                           0,           Hit::rectangle};

// Names in the order of the locale's collation, as ls lists a folder (the order of their
// bytes in the C locale); names the collation holds equal in the order of their bytes.
bool byname(const OpenEntry& a, const OpenEntry& b) {
  const int order = std::strcoll(a.name.c_str(), b.name.c_str());
  return order != 0 ? order < 0 : a.name < b.name;
}

// Whether entry begins with prefix, letters compared without their case.
bool startswith(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t n = 0; n < prefix.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(name[n])) !=
        std::tolower(static_cast<unsigned char>(prefix[n])))
      return false;
  return true;
}

// A text cut to width, its last column the cut mark when it was longer.
std::string cut(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  return text.substr(0, width - 1) + static_cast<char>(kCutMark);
}

// The folder's path as the top line shows it: its end, when the whole does not fit.
std::string foldershown(const std::string& folder) {
  if (folder.size() <= kInsideWidth) return folder;
  return static_cast<char>(kCutMark) + folder.substr(folder.size() - (kInsideWidth - 1));
}

// The dialog as it stands: the folder shown, its entries, the current one and the first row.
struct Listing {
  std::string folder;
  std::vector<OpenEntry> entries;
  int current = 0;
  int top = 0;
  std::string typed;  // the letters typed in a row, to move to the entry they begin
};

int count(const Listing& l) { return static_cast<int>(l.entries.size()); }

// The top row moved so that the current entry is shown.
void showcurrent(Listing& l) {
  l.current = std::clamp(l.current, 0, count(l) - 1);
  if (l.current < l.top) l.top = l.current;
  if (l.current >= l.top + kRows) l.top = l.current - kRows + 1;
}

void enter(Listing& l, const std::string& folder) {
  l.folder = folder;
  l.entries = openentries(folder);
  l.current = 0;
  l.top = 0;
  l.typed.clear();
}

std::string pathin(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).lexically_normal().string();
}

// Whether folder is the root, which has nothing above it.
bool isroot(const std::string& folder) {
  const std::filesystem::path path(folder);
  return path.is_absolute() && !path.has_relative_path();
}

// ".." of a folder: its parent; the root is its own.
std::string parentof(const std::string& folder) {
  const std::filesystem::path path(folder);
  if (!path.is_absolute()) return pathin(folder, "..");
  return isroot(folder) ? folder : path.parent_path().string();
}

void drawentry(const OpenEntry& e, int row, bool current) {
  const int background = current ? kLightGrey : kLightBlue;
  std::string line(kInsideWidth, ' ');
  print(line.c_str(), kNameColumn, row, kWhite, background, 0, screen3);
  print(cut(e.name, kNameWidth).c_str(), kNameColumn, row, kWhite, background, 0, screen3);
  if (e.folder) {
    print("<FOLDER>", kFormatColumn, row, kWhite, background, 0, screen3);
    return;
  }
  print(e.format.c_str(), kFormatColumn, row, kWhite, background, 0, screen3);
  print(std::to_string(e.count).c_str(), kGlyphsColumn, row, kWhite, background, 0, screen3);
  print(std::to_string(e.height).c_str(), kHeightColumn, row, kWhite, background, 0, screen3);
}

// The entry under the pointer, or -1.
int pointed(const Listing& l) {
  if (!inside(kList)) return -1;
  const int n = l.top + io.yc - kFirstRow;
  return n < count(l) ? n : -1;
}

void drawdialog(const Listing& l) {
  box(3, 4, 78, 45, 0, 2, kWhite, kLightBlue, screen3);
  print("[ OPEN FONT ]", -40, 4, kWhite, kLightBlue, 0, screen3);
  print(foldershown(l.folder).c_str(), kNameColumn, 5, kWhite, kLightBlue, 0, screen3);
  print("NAME", kNameColumn, 7, kWhite, kLightBlue, 0, screen3);
  print("FORMAT", kFormatColumn, 7, kWhite, kLightBlue, 0, screen3);
  print("GLYPHS", kGlyphsColumn, 7, kWhite, kLightBlue, 0, screen3);
  print("HEIGHT", kHeightColumn, 7, kWhite, kLightBlue, 0, screen3);
  for (int row = 0; row < kRows && l.top + row < count(l); ++row)
    drawentry(l.entries[l.top + row], kFirstRow + row, l.top + row == l.current);
  // The current entry's name whole, on two rows when it is long.
  if (l.current < count(l)) {
    const std::string& name = l.entries[l.current].name;
    print(cut(name.substr(0, kInsideWidth), kInsideWidth).c_str(), kNameColumn, kWholeNameRow, kWhite,
          kLightBlue, 0, screen3);
    if (name.size() > kInsideWidth)
      print(cut(name.substr(kInsideWidth), kInsideWidth).c_str(), kNameColumn, kWholeNameRow + 1, kWhite,
            kLightBlue, 0, screen3);
  }
  drawlabel(kCancel, kWhite, kLightBlue, screen3);
}

// Moves to the first entry that begins with the letters typed so far and this one; when none
// does, to the first that begins with this one alone.
void typeletter(Listing& l, char letter) {
  for (const std::string& prefix : {l.typed + letter, std::string(1, letter)}) {
    for (int n = 0; n < count(l); ++n) {
      if (startswith(l.entries[n].name, prefix)) {
        l.typed = prefix;
        l.current = n;
        showcurrent(l);
        return;
      }
    }
  }
  l.typed.clear();
}

// Enter on the current entry: true with the font's path in chosen when it is a font.
bool openentry(Listing& l, std::string& chosen) {
  const OpenEntry& e = l.entries[l.current];
  if (e.name == "..") {
    enter(l, parentof(l.folder));
  } else if (e.folder) {
    enter(l, pathin(l.folder, e.name));
  } else {
    chosen = pathin(l.folder, e.name);
    return true;
  }
  return false;
}

enum class Step { stay, cancel, open };

// The current entry's row kept in sight where the display shows only part of the screen.
void keepcurrentinsight(const Listing& l) {
  platform::keep_in_sight(kNameColumn, kFirstRow + l.current - l.top);
}

// The keys of a pass.
Step keystep(Listing& l, std::string& chosen) {
  if (io.keyhit == 0) return Step::stay;
  if (io.extended) {
    l.typed.clear();
    if (io.keyhit == key::kUp) --l.current;
    if (io.keyhit == key::kDown) ++l.current;
    if (io.keyhit == key::kPageUp) l.current -= kRows;
    if (io.keyhit == key::kPageDown) l.current += kRows;
    if (io.keyhit == key::kHome) l.current = 0;
    if (io.keyhit == key::kEnd) l.current = count(l) - 1;
    showcurrent(l);
    return Step::stay;
  }
  if (io.keyhit == key::kEsc) return Step::cancel;
  if (io.keyhit == key::kEnter) return openentry(l, chosen) ? Step::open : Step::stay;
  if (io.keyhit == key::kBackspace) {
    enter(l, parentof(l.folder));
    return Step::stay;
  }
  if (io.keyhit > 32 && io.keyhit < 127) typeletter(l, static_cast<char>(io.keyhit));
  return Step::stay;
}

// Every key waiting, in turn, up to one that ends the dialog, so that letters typed faster than
// the passes all count; the wheel's steps of the pass are kept for the pointer's step.
Step keysteps(Listing& l, std::string& chosen) {
  int wheel = 0;
  Step step = Step::stay;
  bool keyed = false;
  for (bool read = true; read && step == Step::stay;) {
    read = readnextkey();
    wheel += io.wheel;
    if (read) step = keystep(l, chosen);
    keyed = keyed || read;
  }
  io.wheel = wheel;
  if (keyed && step == Step::stay) keepcurrentinsight(l);
  return step;
}

// The pointer of a pass: the wheel scrolls, a click opens the entry under it; a click acts
// once, however long the button is held.
Step pointerstep(Listing& l, std::string& chosen, bool& helddown) {
  if (io.wheel != 0) {
    l.top = std::clamp(l.top + io.wheel, 0, std::max(0, count(l) - kRows));
    l.current = std::clamp(l.current, l.top, std::min(count(l), l.top + kRows) - 1);
  }
  const bool down = io.lb == 1 && io.rb == 0;
  const bool click = down && !helddown;
  helddown = down;
  if (!click) return Step::stay;
  if (hit(kCancel)) return Step::cancel;
  const int n = pointed(l);
  if (n < 0) return Step::stay;
  l.current = n;
  l.typed.clear();
  return openentry(l, chosen) ? Step::open : Step::stay;
}

}  // namespace

std::vector<OpenEntry> openentries(const std::string& folder) {
  // The root has no ".." to go up by.
  std::vector<OpenEntry> folders;
  if (!isroot(folder)) folders.push_back({"..", true, "", 0, 0});
  const std::size_t up = folders.size();
  std::vector<OpenEntry> fonts;
  font::OpenOptions options;
  options.read.height_px = importheight;
  options.read.codepage = importcodepage;
  for (const platform::FolderEntry& e : platform::folder_entries(folder)) {
    // An end asked for from outside is not kept waiting by a folder of many files: the list
    // stops, and the dialog's next pass ends the program.
    if (platform::end_requested()) break;
    const std::string path = pathin(folder, e.name);
    if (path.size() > static_cast<std::size_t>(font::kFilenameChars)) continue;  // no name to open it by
    if (e.folder) {
      folders.push_back({e.name, true, "", 0, 0});
    } else if (const auto summary = font::summarisefont(path, options)) {
      fonts.push_back({e.name, false, summary->format, summary->count, summary->height});
    }
  }
  std::sort(folders.begin() + static_cast<std::ptrdiff_t>(up), folders.end(), byname);
  std::sort(fonts.begin(), fonts.end(), byname);
  folders.insert(folders.end(), fonts.begin(), fonts.end());
  return folders;
}

std::string opendialog() {
  Listing l;
  enter(l, platform::current_folder());
  std::string chosen;
  bool helddown = true;  // a button already down when the dialog opens is no click in it
  for (;;) {
    std::memcpy(screen3, screen1, kPageBytes);
    mousestat();
    Step step = keysteps(l, chosen);
    if (step == Step::stay) step = pointerstep(l, chosen, helddown);
    if (step == Step::cancel) return "";
    if (step == Step::open) return chosen;
    drawdialog(l);
    echopointer(screen3);
    showpage(screen3);
  }
}

}  // namespace editor
