// The open-font picker: the font files of the current directory in a scrolling list of
// seven rows; the top row is the one OPEN takes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "font/formats/formats.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

constexpr int kMostFiles = 99;
constexpr int kListWidth = 8;  // columns 36..43, the inside of the list box
const char* const kListFile = "files.txt";

// Whether a listed name can be offered: a name longer than the picker offers is left out.
bool offered(const std::string& name) {
  return name.size() > 4 && name.size() <= static_cast<size_t>(font::kListedNameChars);
}

// Whether a name fits on one line of files.txt; one with a line end would read back as two.
bool listable(const std::string& name) { return name.find('\n') == std::string::npos; }

// Every file the editor can open by its name (font::openablename, as a NameFilter): the raw
// names, PSF (gzipped too), PNG sheets and the fonts read through FreeType.
bool openable(const std::string& name) { return font::openablename(name); }

// The font files of the current folder, sorted by name: through files.txt, or, where it
// cannot be written (a leftover list there may be out of date, or the file is not the
// program's own), straight from the folder. The names files.txt cannot hold come from the
// folder either way.
std::vector<std::string> listfiles() {
  const std::vector<std::string> names = platform::font_file_names(openable);
  std::vector<std::string> files;
  if (platform::list_font_files(kListFile, openable)) {
    files = listednames(platform::read_file(kListFile).bytes);
    for (const std::string& name : names)
      if (!listable(name) && offered(name)) files.push_back(name);
  } else {
    for (const std::string& name : names)
      if (offered(name)) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  if (files.size() > kMostFiles) files.resize(kMostFiles);
  return files;
}

// What the list shows of a file, cut to the list's width: a .vgx file without its extension,
// any other with its name whole, so that FONT.vgx and FONT.psf stand apart.
std::string entry(const std::string& name) {
  const bool vgx = name.size() > 4 && name.compare(name.size() - 4, 4, ".vgx") == 0;
  return name.substr(0, vgx ? name.size() - 4 : name.size()).substr(0, kListWidth);
}

using namespace colour;

enum class Action { up, down, cancel, open };

// A control of the picker with what it does.
struct Entry {
  Control control;
  Action action;
};

// The scroll arrows, CANCEL and OPEN, in the order of testing.
const Entry kControls[] = {
    {point(45, 22, "\x18", 100), Action::up},
    {point(45, 28, "\x19", 100), Action::down},
    {button(25, 25, "<CANCEL>"), Action::cancel},
    {button(48, 25, "<OPEN>"), Action::open},
};
constexpr std::size_t kControlCount = std::size(kControls);

// The seven rows of the list, inside its box.
constexpr Control kList = {36, 22, 43, 28, nullptr, 1, 0, Hit::rectangle};

// The list scrolled by the wheel of the pass, one entry a step, and by a click on an entry,
// which brings that entry to the top row; a click acts once, however long the button is held.
int listscrolled(int offfil, int numfile, bool& helddown) {
  offfil = std::clamp(offfil + io.wheel, 0, numfile - 1);
  const bool down = io.lb == 1 && io.rb == 0;
  if (down && !helddown && inside(kList)) {
    const int m = io.yc - kList.y1 + 1;
    if (offfil + m <= numfile) offfil += m - 1;
  }
  helddown = down;
  return offfil;
}

void drawpicker(const std::vector<std::string>& files, int offfil) {
  box(22, 19, 58, 31, 0, 2, kWhite, kLightBlue, screen3);
  box(35, 21, 45, 29, 0, 1, kWhite, kLightBlue, screen3);
  print("[ OPEN FONT ]", -40, 19, kWhite, kLightBlue, 0, screen3);
  for (const Entry& e : kControls) drawlabel(e.control, kWhite, kLightBlue, screen3);
  const int numfile = static_cast<int>(files.size());
  for (int m = 1; m <= 7 && offfil + m <= numfile; ++m) {
    print(entry(files[offfil + m - 1]).c_str(), 36, 21 + m, kWhite, m == 1 ? kLightGrey : kLightBlue, 0, screen3);
  }
}

}  // namespace

std::vector<std::string> listednames(const std::vector<uint8_t>& list) {
  std::vector<std::string> files;
  auto line = list.begin();
  while (files.size() < kMostFiles && line != list.end()) {
    auto end = std::find(line, list.end(), '\n');
    std::string name(line, end);
    line = end == list.end() ? end : end + 1;
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (offered(name)) files.push_back(name);
  }
  return files;
}

void findfile(char* retname) {
  const std::vector<std::string> files = listfiles();
  if (files.empty()) {
    retname[0] = 0;
    return;
  }
  const int numfile = static_cast<int>(files.size());
  int offfil = 0;
  bool helddown = true;  // a button already down when the picker opens is no click in it
  for (;;) {
    std::memcpy(screen3, screen1, kPageBytes);
    mousestat();
    readkey();
    if (io.keyhit == key::kEsc) escquit();
    keymoves();
    drawpicker(files, offfil);
    offfil = listscrolled(offfil, numfile, helddown);

    // Every control hit in the pass acts, in table order; CANCEL and OPEN end the picker.
    for (std::size_t n = firsthit(kControls); n < kControlCount; n = firsthit(kControls, n + 1)) {
      const Entry& e = kControls[n];
      switch (e.action) {
        case Action::up:
          if (offfil > 0) --offfil;
          break;
        case Action::down:
          if (offfil < numfile - 1) ++offfil;
          break;
        case Action::cancel: return;
        case Action::open: std::strcpy(retname, files[offfil].c_str()); return;
      }
      pauseafter(e.control);
    }
    echopointer(screen3);
    showpage(screen3);
  }
}

}  // namespace editor
