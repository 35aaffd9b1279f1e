// Start-up, the main loop with the editing screen, and the ends of the program.
//
// Each pass of the loop is one frame: the background page is copied into screen1, the pointer
// is read, the boxes, texts and the edit grid are drawn, at most one key is taken, the
// controls are tested in a fixed order and act while the pointer is on them with the button
// state they need, and the finished page is presented whole with the pointer on top.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;
using font::changed;
using font::filename;
using font::fontsize;
using font::letter;
using font::selection;
using font::table;

uint8_t* screen1 = nullptr;
uint8_t* screen2 = nullptr;
uint8_t* screen3 = nullptr;
char scratch1[80];
int i, j, k;

namespace {

const char* const kMenuBar =
    "< NEW >    < SAVE >    < SAVE AS >    < LOAD >    < HELP >    < QUIT >";
const char* const kNoMemory = "Hey what?  There doesn't appear to be enough memory!\n";

bool ongrid() { return xc >= 11 && xc <= 18 && yc >= 5 && yc <= fontsize + 4; }
bool onmap() { return xc >= 60 && xc <= 75 && yc >= 5 && yc <= 20; }
int mapcharacter() { return (yc - 5) * 16 + (xc - 60); }

// The items of the editing screen drawn before the frame's actions.
void drawlayout() {
  box(10, 4, 20, fontsize + 5, 1, 1, 15, 1, screen1);
  box(3, 44, 78, 48, 1, 1, 15, 1, screen1);
  box(26, 24, 51, 29, 1, 1, 15, 1, screen1);
  print("FONT SIZE", -39, 25, 15, 1, 0, screen1);
  print("8*8     8*14     8*16", -39, 27, 15, 1, 0, screen1);
  print("[ ]     [ ]      [ ] ", -39, 28, 15, 1, 0, screen1);
  int mark = fontsize == 8 ? 29 : fontsize == 14 ? 37 : 46;
  sprint(254, mark, 28, 15, 1, 0, screen1);

  // Centred on column 39; a name too long for that starts in column 1, so it shows whole.
  int n = std::snprintf(scratch1, sizeof scratch1, "CURRENT FONT: %s", filename);
  print(scratch1, n > 76 ? 1 : -39, 2, 15, changed == 1 ? 4 : 1, 0, screen1);
  print(kMenuBar, 0, 46, 15, 1, 0, screen1);

  box(59, 24, 77, 29, 1, 1, 15, 1, screen1);
  print("[SELECTIONS]", 62, 24, 15, 1, 0, screen1);
  print("<SELECT ALL>", 62, 26, 15, 1, 0, screen1);
  print("<DESELECT ALL>", 61, 27, 15, 1, 0, screen1);
  print("<INVERT  SELECT>", 60, 28, 15, 1, 0, screen1);

  box(10, 24, 20, 29, 1, 1, 15, 1, screen1);
  print("[CHAR]", 12, 24, 15, 1, 0, screen1);
  // The code, then "  ( )" with the character itself between the parentheses; a 0 there
  // would end the text, so character 0 keeps the blank.
  n = std::snprintf(scratch1, sizeof scratch1, "%d  ( )", letter);
  if (letter != 0) scratch1[n - 2] = static_cast<char>(letter);
  print(scratch1, -15, 26, 15, 1, 0, screen1);

  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 16; ++y)
      if (table[letter][x][y]) sprint(219, x + 10, y + 4, 15, 0, 0, screen1);
}

void setpixels(uint8_t value) {
  for (int c = 0; c <= 255; ++c)
    if (font::target(c)) table[c][xc - 10][yc - 4] = value;
  changed = 1;
}

void drawpositions() {
  if (ongrid()) {
    print("X:  Y:  ", 11, 3, 15, 1, 0, screen1);
    print(xc - 10, 13, 3, 15, 1, 0, screen1);
    print(yc - 4, 17, 3, 15, 1, 0, screen1);
  }
  if (onmap()) {
    print("ASCII #:    ", 62, 3, 15, 1, 0, screen1);
    print(mapcharacter(), 70, 3, 15, 1, 0, screen1);
  }
}

void menuload() {
  if (changed != 1 || killfont()) {
    std::strcpy(scratch1, filename);
    findfile(filename);
    bool chosen = filename[0] != 0 && std::strcmp(filename, scratch1) != 0;
    if (!chosen || !load()) std::strcpy(filename, scratch1);
  }
  platform::pause_ms(150);
}

void menuquit() {
  if (changed != 1 || killfont()) quit();
}

// The menu bar, the height radios, QUIT and the selection buttons, in the order of testing.
void menus() {
  if (coords(16, 46, 23, 46, 1, 0)) {
    if (!font::untitled()) {
      save();
    } else if (saveasprompt()) {
      save();
    }
  }
  if (coords(28, 46, 38, 46, 1, 0) && saveasprompt()) save();
  if (coords(43, 46, 50, 46, 1, 0)) menuload();
  if (coords(5, 46, 11, 46, 1, 0)) {
    if (changed != 1 || killfont()) font::newfont();
    platform::pause_ms(150);
  }
  if (coords(55, 46, 62, 46, 1, 0)) help();

  const int radios[3][2] = {{29, 8}, {37, 14}, {46, 16}};
  for (const auto& radio : radios) {
    if (coords(radio[0], 28, 1, 0) && hurtfont()) font::setfontsize(radio[1]);
  }

  // A request to close the window acts like a click on QUIT.
  if (coords(67, 46, 74, 46, 1, 0) || platform::take_quit_request()) menuquit();

  if (coords(62, 26, 73, 26, 1, 0)) std::memset(selection, 1, sizeof selection);
  if (coords(61, 27, 74, 27, 1, 0)) std::memset(selection, 0, sizeof selection);
  if (coords(60, 28, 75, 28, 1, 0)) {
    for (auto& flag : selection) flag = flag == 1 ? 0 : 1;
    platform::pause_ms(150);
  }
}

void releaseall() {
  for (uint8_t** block : {&screen1, &screen2, &screen3, &font::biosfont16, &font::biosfont14, &font::biosfont8}) {
    platform::release(*block);
    *block = nullptr;
  }
}

void rescueonsignal() { rescue(); }

}  // namespace

void charmap() {
  box(59, 4, 77, 21, 1, 1, 15, 1, screen1);
  print("[DOS CHAR SET]", 61, 4, 15, 1, 0, screen1);
  for (int c = 0; c <= 255; ++c) {
    int forcol = 15, backcol = 8;
    if (c == letter) {
      forcol = 0, backcol = 2;
    } else if (selection[c] == 1) {
      forcol = 1, backcol = 11;
    } else if (font::hasdata(c) == 0) {
      forcol = 7, backcol = 1;
    }
    sprint(static_cast<uint8_t>(c), 60 + c % 16, 5 + c / 16, forcol, backcol, 0, screen1);
  }
}

void showcars() {
  charmap();
  toolpanel();
}

void frame() {
  std::memcpy(screen1, screen2, kPageBytes);
  mousestat();
  drawlayout();

  pollkeys();
  if (keyhit == 81) ++letter;
  if (keyhit == 73) --letter;

  if (coords(11, 5, 18, fontsize + 4, 1, 0)) setpixels(1);
  if (coords(11, 5, 18, fontsize + 4, 0, 1)) setpixels(0);
  if (coords(60, 5, 75, 20, 1, 0)) letter = static_cast<uint8_t>(mapcharacter());
  if (coords(60, 5, 75, 20, 0, 1)) {
    int n = mapcharacter();
    selection[n] = selection[n] == 1 ? 0 : 1;
    platform::pause_ms(200);
  }

  drawpositions();
  showcars();
  menus();

  print(xc, 1, 1, 15, 1, 0, screen1);
  print(yc, 4, 1, 15, 1, 0, screen1);
  echopointer(screen1);
  showpage(screen1);
}

void startup(int argc, char** argv) {
  std::strcpy(filename, font::kUntitled);
  getargs(argc, argv);
  platform::set_mode_80x50();

  font::biosfont16 = static_cast<uint8_t*>(platform::allocate(font::kBios16Bytes));
  font::biosfont14 = static_cast<uint8_t*>(platform::allocate(font::kBios14Bytes));
  font::biosfont8 = static_cast<uint8_t*>(platform::allocate(font::kBios8Bytes));
  screen1 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  screen2 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  screen3 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  if (!font::biosfont16 || !font::biosfont14 || !font::biosfont8 || !screen1 || !screen2 || !screen3) {
    platform::write_stdout(kNoMemory);
    platform::exit_program(0);
  }

  for (int n = 0; n < kPageBytes; n += 2) {
    screen2[n] = 176;
    screen2[n + 1] = 0x70;
  }
  init();
  togglebit(0);
  font::putbios();
  std::memset(selection, 0, sizeof selection);
  if (font::untitled()) font::cleartable();
  setcursorsize(0x7FFF);
  platform::on_terminate(rescueonsignal);
}

void run(int argc, char** argv) {
  startup(argc, argv);
  for (;;) frame();
}

void quit() {
  releaseall();
  setcursorsize(0x0304);
  platform::set_mode3();
  platform::exit_program(0);
}

void escquit() {
  rescue();
  quit();
}

const char* rescuename(const char* name) {
  static std::string result;
  std::string base = name;
  if (base == font::kUntitled) base = "untitled";
  if (base.size() > 4) {
    std::string tail = base.substr(base.size() - 4);
    for (auto& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (tail == ".vgx") base.resize(base.size() - 4);
  }
  result = base + "-rescue.vgx";
  return result.c_str();
}

namespace {

// Writes the rescue file as stem-rescue.vgx, or stem-rescue-N.vgx when that exists.
bool writerescue(const std::string& first) {
  std::string stem = first.substr(0, first.size() - 4);
  std::string name = first;
  for (int n = 2; n <= 100; ++n) {
    if (font::writenewfont(name.c_str())) {
      platform::write_stderr(("Unsaved changes written to " + name + "\n").c_str());
      return true;
    }
    if (!platform::file_exists(name)) return false;  // it cannot be written for another reason
    name = stem + "-" + std::to_string(n) + ".vgx";
  }
  return false;
}

}  // namespace

void rescue() {
  if (changed != 1) return;
  // Beside the font's file; when that folder cannot take it (the name may be the one that just
  // failed to save), in the current folder.
  std::string beside = rescuename(filename);
  if (writerescue(beside)) return;
  std::string here = beside.substr(beside.find_last_of('/') + 1);
  if (here != beside && writerescue(here)) return;
  platform::write_stderr(("Unsaved changes could not be written to " + beside + "\n").c_str());
}

}  // namespace editor
