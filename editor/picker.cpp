// The open-font picker: the font files of the current directory in a scrolling list of
// seven rows; the top row is the one OPEN takes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

constexpr int kMostFiles = 99;
constexpr int kListWidth = 8;  // columns 36..43, the inside of the list box
const char* const kListFile = "files.txt";

// Whether a listed name can be offered: a name too long for filename is left out.
bool offered(const std::string& name) {
  return name.size() > 4 && name.size() <= static_cast<size_t>(font::kFilenameChars);
}

// The names of files.txt, one a line, whole: names on this system may be long and hold
// blanks, and OPEN must open the file listed.
std::vector<std::string> readlist() {
  std::vector<std::string> files;
  const std::vector<uint8_t> list = platform::read_file(kListFile).bytes;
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

// The font files of the current folder: through files.txt, or, in a folder where it cannot
// be written (a leftover list there may be out of date), straight from the folder.
std::vector<std::string> listfiles() {
  if (platform::list_font_files(kListFile)) return readlist();
  std::vector<std::string> files;
  for (const std::string& name : platform::font_file_names())
    if (files.size() < kMostFiles && offered(name)) files.push_back(name);
  return files;
}

// What the list shows of a file: its name without the extension, cut to the list's width.
std::string entry(const std::string& name) { return name.substr(0, name.size() - 4).substr(0, kListWidth); }

void drawpicker(const std::vector<std::string>& files, int offfil) {
  box(22, 19, 58, 31, 0, 2, 15, 9, screen3);
  box(35, 21, 45, 29, 0, 1, 15, 9, screen3);
  print("[ OPEN FONT ]", -40, 19, 15, 9, 0, screen3);
  sprint(24, 45, 22, 15, 9, 0, screen3);
  sprint(25, 45, 28, 15, 9, 0, screen3);
  print("<CANCEL>", 25, 25, 15, 9, 0, screen3);
  print("<OPEN>", 48, 25, 15, 9, 0, screen3);
  const int numfile = static_cast<int>(files.size());
  for (int m = 1; m <= 7 && offfil + m <= numfile; ++m) {
    print(entry(files[offfil + m - 1]).c_str(), 36, 21 + m, 15, m == 1 ? 7 : 9, 0, screen3);
  }
}

}  // namespace

void findfile(char* retname) {
  const std::vector<std::string> files = listfiles();
  if (files.empty()) {
    retname[0] = 0;
    return;
  }
  const int numfile = static_cast<int>(files.size());
  int offfil = 0;
  for (;;) {
    std::memcpy(screen3, screen1, kPageBytes);
    mousestat();
    readkey();
    if (keyhit == 27) escquit();
    keymoves();
    drawpicker(files, offfil);

    if (coords(45, 22, 1, 0)) {
      if (offfil > 0) --offfil;
      platform::pause_ms(100);
    }
    if (coords(45, 28, 1, 0)) {
      if (offfil < numfile - 1) ++offfil;
      platform::pause_ms(100);
    }
    if (coords(25, 25, 32, 25, 1, 0)) return;
    if (coords(48, 25, 53, 25, 1, 0)) {
      std::strcpy(retname, files[offfil].c_str());
      return;
    }
    echopointer(screen3);
    showpage(screen3);
  }
}

}  // namespace editor
