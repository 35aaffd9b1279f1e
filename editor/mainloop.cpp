// Start-up, the main loop with the editing screen, and the ends of the program.
//
// Each pass of the loop is one frame: the background page is copied into screen1, the pointer
// is read, the boxes, texts and the edit grid are drawn, at most one key is taken, the
// controls are tested in a fixed order and act while the pointer is on them with the button
// state they need, and the finished page is presented whole with the pointer on top.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;
using font::state;

uint8_t* screen1 = nullptr;
uint8_t* screen2 = nullptr;
uint8_t* screen3 = nullptr;

namespace {

// Status texts are composed here, and LOAD keeps the previous file name here: room for any name.
char scratch1[font::kFilenameChars + 1];

// The longest status line: columns 1 to 78, inside the screen's frame.
constexpr int kStatusChars = 78;


using namespace colour;

// The edit grid (its last row follows the glyph height) and the character map.
Control grid(int lbut, int rbut) { return {11, 5, 18, state.fontsize + 4, nullptr, lbut, rbut, Hit::rectangle}; }
constexpr Control map(int lbut, int rbut, int pause_ms = 0) {
  return {60, 5, 75, 20, nullptr, lbut, rbut, Hit::rectangle, pause_ms};
}

bool ongrid() { return inside(grid(1, 0)); }
bool onmap() { return inside(map(1, 0)); }
int mapcharacter() { return (io.yc - map(1, 0).y1) * 16 + (io.xc - map(1, 0).x1); }
// The glyph pixel under the pointer on the grid.
int gridcolumn() { return io.xc - grid(1, 0).x1 + 1; }
int gridrow() { return io.yc - grid(1, 0).y1 + 1; }

// A glyph pixel as the grid shows it: column 1..8, row 1..fontsize.
struct GridPixel {
  int column = 0, row = 0;
  bool operator==(const GridPixel&) const = default;
};

// The grid pixel under pointer state `s` of a trail, if it is on the grid.
std::optional<GridPixel> gridpixel(const platform::MouseState& s) {
  const Control g = grid(1, 0);
  const int x = s.x / 8 + 1, y = s.y / 8 + 1;
  if (x < g.x1 || x > g.x2 || y < g.y1 || y > g.y2) return std::nullopt;
  return GridPixel{x - g.x1 + 1, y - g.y1 + 1};
}

// What a left and a right button do on the grid: 1 sets (left alone), 0 clears (right alone),
// -1 nothing.
int buttonpen(bool left, bool right) { return left == right ? -1 : left ? 1 : 0; }
int gridpen(const platform::MouseState& s) { return buttonpen(s.buttons & 1, s.buttons & 2); }

// Shows the grid cell of `p` at once as the next page will draw it (the set pixel's block, the
// grid's blank, the pointer's colours where the pointer is): the page this frame presents was
// drawn before the change.
void showgridcell(GridPixel p) {
  const Control g = grid(1, 0);
  const int x = g.x1 - 1 + p.column, y = g.y1 - 1 + p.row;
  const bool on = state.table[state.letter][p.column][p.row] != 0;
  uint8_t attribute = on ? cellattribute(kWhite, kBlack, 0) : cellattribute(kWhite, kBlue, 0);
  if (x == io.xc && y == io.yc) attribute = cellattribute(0, 15, 0);
  platform::show_cell_ahead(x, y, on ? 219 : 32, attribute);
}

// Sets (1) or clears (0) pixel `p` in every glyph the edit targets, and shows its cell.
void setpixel(GridPixel p, uint8_t value) {
  changing(kGridSource);
  for (int c = 0; c <= 255; ++c)
    if (font::target(c)) state.table[c][p.column][p.row] = value;
  state.changed = 1;
  showgridcell(p);
}

// Every grid pixel on the straight line from `from` to `to`, both ends included.
void setline(GridPixel from, GridPixel to, uint8_t value) {
  const int dx = std::abs(to.column - from.column), dy = -std::abs(to.row - from.row);
  const int sx = from.column < to.column ? 1 : -1, sy = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  for (GridPixel p = from;;) {
    setpixel(p, value);
    if (p.column == to.column && p.row == to.row) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.column += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.row += sy;
    }
  }
}

// The stroke since the last frame, the one way the grid changes the font. Every step of the
// pointer's trail that moved it on the grid with one button held, and the read's own state,
// sets or clears its pixel, joined by a line to the step before it when that held the same
// button on the grid too, so that a stroke drawn faster than the frames is whole. A step off
// the grid or with other buttons breaks the line; a change of the buttons that no read
// returned and no move followed draws nothing, as the read would not have either. Then the
// pointer as the frame's keys left it (space and backspace press a button for the pass; a
// button held still leaves no trail) sets or clears the pixel under it, unless the trail's
// last step has just done that. Done before the grid's hit tests, so that the change shows
// before their pause.
void stroke() {
  struct Ink {
    GridPixel at;
    uint8_t value;
  };
  std::optional<Ink> inked;  // the pixel the trail set last
  const std::span<const platform::MouseState> trail = platform::take_mouse_trail();
  for (std::size_t n = 1; n < trail.size(); ++n) {
    const bool moved = trail[n].x != trail[n - 1].x || trail[n].y != trail[n - 1].y;
    const int pen = gridpen(trail[n]);
    const std::optional<GridPixel> to = gridpixel(trail[n]);
    if (pen < 0 || !to || (!moved && n + 1 < trail.size())) continue;
    const std::optional<GridPixel> from = gridpixel(trail[n - 1]);
    const uint8_t value = static_cast<uint8_t>(pen);
    if (from && gridpen(trail[n - 1]) == pen)
      setline(*from, *to, value);
    else
      setpixel(*to, value);
    inked = Ink{*to, value};
  }
  const int held = buttonpen(io.lb != 0, io.rb != 0);
  if (held < 0 || !ongrid()) return;
  const Ink under{{gridcolumn(), gridrow()}, static_cast<uint8_t>(held)};
  if (!inked || inked->at != under.at || inked->value != under.value) setpixel(under.at, under.value);
}
void choosemapcharacter() { state.letter = static_cast<uint8_t>(mapcharacter()); }

void togglemapcharacter() {
  int n = mapcharacter();
  state.selection[n] = state.selection[n] == 1 ? 0 : 1;
}

// A font without a file, or from a format that cannot be written back, asks for a name first.
void menusave() {
  if (!font::untitled() && font::savesinplace()) {
    save();
  } else if (saveasprompt()) {
    save();
  }
}

void menusaveas() {
  if (saveasprompt()) save();
}

// The file chosen is read under its own name and becomes the font's name only once it is in:
// whatever ends the program before that (Esc on the loading error, memory that runs out) keeps
// the font under its own name.
void menuload() {
  if (state.changed != 1 || killfont()) {
    char chosen[font::kFilenameChars + 1];
    std::strcpy(chosen, state.filename);
    findfile(chosen);
    if (chosen[0] != 0 && std::strcmp(chosen, state.filename) != 0 && load(chosen) == 1) newhistory();
  }
}

// Ctrl+O: the open dialog, after the question LOAD asks when the font has unsaved changes;
// the font chosen is opened as LOAD opens one.
void menuopen() {
  if (state.changed == 1 && !killfont()) return;
  const std::string chosen = opendialog();
  if (chosen.empty() || chosen.size() > static_cast<std::size_t>(font::kFilenameChars)) return;
  if (load(chosen) == 1) newhistory();
}

void menunew() {
  if (state.changed != 1 || killfont()) {
    changing(kMenuSource);
    font::newfont();
    endchange();
  }
}

template <int height>
void menuheight() {
  if (hurtfont()) {
    changing(kMenuSource);
    font::setfontsize(height);
    endchange();
  }
}

void menuquit() {
  if (state.changed != 1 || killfont()) quit();
}

void selectall() { std::memset(state.selection, 1, sizeof state.selection); }
void deselectall() { std::memset(state.selection, 0, sizeof state.selection); }
void invertselection() {
  for (auto& flag : state.selection) flag = flag == 1 ? 0 : 1;
}

// A control of the editing screen with what it does.
struct Entry {
  Control control;
  void (*action)();  // nullptr: the hit keeps only its pause
  int height = 0;    // the glyph height of a height radio, else 0
};

void act(const Entry& e) {
  if (e.action != nullptr) e.action();
}

// The menu bar, the height radios, QUIT (which a request to close the window also hits) and
// the selection buttons, in the order of testing.
const Entry kMenus[] = {
    {button(16, 46, "< SAVE >"), menusave},
    {button(28, 46, "< SAVE AS >"), menusaveas},
    {button(43, 46, "< LOAD >", 150), menuload},
    {button(5, 46, "< NEW >", 150), menunew},
    {button(55, 46, "< HELP >"), help},
    {point(29, 28), menuheight<8>, 8},
    {point(37, 28), menuheight<14>, 14},
    {point(46, 28), menuheight<16>, 16},
    {requested(button(67, 46, "< QUIT >"), platform::take_quit_request), menuquit},
    {button(62, 26, "<SELECT ALL>"), selectall},
    {button(61, 27, "<DESELECT ALL>"), deselectall},
    {button(60, 28, "<INVERT  SELECT>", 150), invertselection},
};

// The grid and the map, tested before the tool panel and the menus, each with both buttons:
// the stroke has set or cleared the grid's pixels, whose hit tests only keep their pause; the
// map chooses the glyph and toggles its selection.
void editgrid() {
  stroke();
  const Entry pointing[] = {
      {grid(1, 0), nullptr},
      {grid(0, 1), nullptr},
      {map(1, 0), choosemapcharacter},
      {map(0, 1, 200), togglemapcharacter},
  };
  eachhit(pointing, act);
}

// Keys of the editing screen beyond the pointer's: true when the font may have changed under
// the layout already drawn.
bool keyactions() {
  if (pressed(key::kCtrlZ, false)) {
    undo();
    return true;
  }
  if (pressed(key::kCtrlY, false)) {
    redo();
    return true;
  }
  if (pressed(key::kCtrlS, false)) menusave();
  if (pressed(key::kCtrlQ, false)) menuquit();  // the way out where there is no mouse
  if (pressed(key::kCtrlO, false)) {
    menuopen();
    return true;
  }
  if (pressed(key::kF12, true)) {
    savedialog();  // the font's name and its changed mark may be new
    return true;
  }
  if (pressed(key::kF1, true)) help();
  if (pressed(key::kF2, true)) {
    fontview();  // a click there makes another glyph current
    return true;
  }
  return false;
}

void menus() { eachhit(kMenus, act); }

// The boxes, texts, status line, character box and glyph pixels, drawn before the frame's actions.
void drawlayout() {
  const Control g = grid(1, 0);
  box(g.x1 - 1, g.y1 - 1, g.x2 + 2, g.y2 + 1, 1, 1, kWhite, kBlue, screen1);
  box(3, 44, 78, 48, 1, 1, kWhite, kBlue, screen1);
  box(26, 24, 51, 29, 1, 1, kWhite, kBlue, screen1);
  print("FONT SIZE", -39, 25, kWhite, kBlue, 0, screen1);
  print("8*8     8*14     8*16", -39, 27, kWhite, kBlue, 0, screen1);

  // The file's base name, centred on column 39; a name too long for that starts in column 1
  // and is cut at the end of the line.
  int n = std::snprintf(scratch1, kStatusChars + 1, "CURRENT FONT: %s", shownname(state.filename));
  print(scratch1, n > 76 ? 1 : -39, 2, kWhite, state.changed == 1 ? kRed : kBlue, 0, screen1);

  box(59, 24, 77, 29, 1, 1, kWhite, kBlue, screen1);
  print("[SELECTIONS]", 62, 24, kWhite, kBlue, 0, screen1);

  // The buttons from their table; a radio is "[ ]" around its cell, the current height marked.
  for (const Entry& e : kMenus) {
    drawlabel(e.control, kWhite, kBlue, screen1);
    if (e.height == 0) continue;
    print("[ ]", e.control.x1 - 1, e.control.y1, kWhite, kBlue, 0, screen1);
    if (e.height == state.fontsize) sprint(254, e.control.x1, e.control.y1, kWhite, kBlue, 0, screen1);
  }

  box(10, 24, 20, 29, 1, 1, kWhite, kBlue, screen1);
  print("[CHAR]", 12, 24, kWhite, kBlue, 0, screen1);
  // The code, then "  ( )" with the character itself between the parentheses; a 0 there
  // would end the text, so character 0 keeps the blank.
  n = std::snprintf(scratch1, sizeof scratch1, "%d  ( )", state.letter);
  if (state.letter != 0) scratch1[n - 2] = static_cast<char>(state.letter);
  print(scratch1, -15, 26, kWhite, kBlue, 0, screen1);

  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 16; ++y)
      if (state.table[state.letter][x][y]) sprint(219, g.x1 - 1 + x, g.y1 - 1 + y, kWhite, kBlack, 0, screen1);
}

void drawpositions() {
  if (ongrid()) {
    print("X:  Y:  ", 11, 3, kWhite, kBlue, 0, screen1);
    print(gridcolumn(), 13, 3, kWhite, kBlue, 0, screen1);
    print(gridrow(), 17, 3, kWhite, kBlue, 0, screen1);
  }
  if (onmap()) {
    print("ASCII #:    ", 62, 3, kWhite, kBlue, 0, screen1);
    print(mapcharacter(), 70, 3, kWhite, kBlue, 0, screen1);
  }
}

void releaseall() {
  for (uint8_t** block : {&screen1, &screen2, &screen3}) {
    platform::release(*block);
    *block = nullptr;
  }
  font::releasebios();
}

// Every end of the program but QUIT (where the user chose) keeps unsaved changes first.
bool keepchanges() { return rescue(); }

// Releases everything, restores text mode 3 and ends with `code`.
[[noreturn]] void leave(int code) {
  releaseall();
  setcursorsize(0x0304);
  platform::set_mode3();
  platform::exit_program(code);
}

}  // namespace

void charmap() {
  const Control m = map(1, 0);
  box(m.x1 - 1, m.y1 - 1, m.x2 + 2, m.y2 + 1, 1, 1, kWhite, kBlue, screen1);
  print("[DOS CHAR SET]", 61, 4, kWhite, kBlue, 0, screen1);
  for (int c = 0; c <= 255; ++c) mapcell(c, m.x1 + c % 16, m.y1 + c / 16, screen1);
}

void mapcell(int c, int x, int y, uint8_t* page) {
  int forcol = kWhite, backcol = kDarkGrey;
  if (c == state.letter) {
    forcol = kBlack, backcol = kGreen;
  } else if (state.selection[c] == 1) {
    forcol = kBlue, backcol = kLightCyan;
  } else if (font::hasdata(c) == 0) {
    forcol = kLightGrey, backcol = kBlue;
  }
  sprint(static_cast<uint8_t>(c), x, y, forcol, backcol, 0, page);
}

void showcars() {
  charmap();
  toolpanel();
}

void frame() {
  std::memcpy(screen1, screen2, kPageBytes);
  mousestat();
  const bool held = io.lb != 0 || io.rb != 0;  // the buttons of the read the stroke draws to
  drawlayout();

  // One key a frame. The keys typed after it wait for a field its action opens (Ctrl+O, F12,
  // Ctrl+S ...), and what is left is dropped once the actions are done; after the 0 that
  // begins an extended key, its scan code and the keys after it are the next frame's.
  const bool read = readnextkey();
  keymoves();
  if (io.keyhit == key::kPageDown) ++state.letter;
  if (io.keyhit == key::kPageUp) --state.letter;
  const bool keypress = io.keyhit == key::kSpace || io.keyhit == key::kBackspace;
  if (keyactions()) {
    // The frame shows the font as undo or redo left it, the current glyph in the grid.
    std::memcpy(screen1, screen2, kPageBytes);
    drawlayout();
  }
  if (read && !io.lead) clrkb();

  editgrid();

  drawpositions();
  showcars();
  menus();
  endofpass(keypress, held);

  print(io.xc, 1, 1, kWhite, kBlue, 0, screen1);
  print(io.yc, 4, 1, kWhite, kBlue, 0, screen1);
  echopointer(screen1);
  showtitle();
  keeprescue();
  showpage(screen1);
}

void startup(int argc, char** argv) {
  std::strcpy(state.filename, font::kUntitled);
  getargs(argc, argv);
  platform::set_mode_80x50();

  bool roms = font::allocbios();
  screen1 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  screen2 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  screen3 = static_cast<uint8_t*>(platform::allocate(kPageBytes));
  if (!roms || !screen1 || !screen2 || !screen3) {
    platform::write_stdout((std::string(kNoMemoryMessage) + "\n").c_str());
    platform::exit_program(0);
  }

  for (int n = 0; n < kPageBytes; n += 2) {
    screen2[n] = 176;
    screen2[n + 1] = 0x70;
  }
  init();
  togglebit(0);
  font::putbios();
  std::memset(state.selection, 0, sizeof state.selection);
  if (font::untitled()) font::cleartable();
  newhistory();
  setcursorsize(0x7FFF);
  platform::before_exit(keepchanges);
  showtitle();
}

void run(int argc, char** argv) {
  startup(argc, argv);
  for (;;) frame();
}

void quit() {
  platform::before_exit(nullptr);  // the user chose to end: nothing is kept
  forgetrescue();
  leave(0);
}

void escquit() {
  const bool kept = rescue();
  platform::before_exit(nullptr);
  leave(kept ? 0 : 1);
}

}  // namespace editor
