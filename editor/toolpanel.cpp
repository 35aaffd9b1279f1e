// The tool panel: 18 buttons between the edit grid and the character map, drawn anew in
// every frame, and the glyph tools they run.
//
// Most tools act on the targets: the current glyph and every selected glyph, each once, in
// ascending order. Every tool works on rows 1..fontsize and columns 1..8 only.
#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;
using font::state;

namespace {

// A label cell: a text, or a single character code when text is nullptr.
struct Label {
  int x, y;
  const char* text;
  uint8_t code;
};

struct Button {
  int which;
  int left, top, bottom;  // the button's rectangle: columns left..left+6, rows top..bottom
  Label labels[3];
  int count;
};

constexpr uint8_t kA = 'A';

const Button kButtons[18] = {
    {1, 27, 5, 6, {{29, 5, nullptr, 27}, {31, 5, nullptr, kA}, {28, 6, "SHIFT", 0}}, 3},
    {2, 35, 5, 6, {{37, 5, nullptr, kA}, {39, 5, nullptr, 26}, {36, 6, "SHIFT", 0}}, 3},
    {3, 27, 8, 9, {{29, 8, nullptr, 24}, {31, 8, nullptr, kA}, {28, 9, "SHIFT", 0}}, 3},
    {4, 35, 8, 9, {{37, 8, nullptr, kA}, {39, 8, nullptr, 25}, {36, 9, "SHIFT", 0}}, 3},
    {5, 27, 11, 12, {{29, 11, nullptr, 18}, {31, 11, nullptr, kA}, {28, 12, "FLIP", 0}}, 3},
    {6, 35, 11, 12, {{37, 11, nullptr, kA}, {39, 11, nullptr, 29}, {36, 12, "FLIP", 0}}, 3},
    {7, 27, 14, 15, {{28, 14, "CLEAR", 0}, {28, 15, "CHAR", 0}}, 2},
    {8, 35, 14, 15, {{36, 14, "FILL", 0}, {36, 15, "CHAR", 0}}, 2},
    {9, 43, 5, 6, {{43, 5, "BIOS ->", 0}, {45, 6, "CHAR", 0}}, 2},
    {10, 43, 8, 9, {{43, 8, "BIOS ->", 0}, {45, 9, "FONT", 0}}, 2},
    {11, 27, 20, 20, {{28, 20, "COPY", 0}}, 1},
    {12, 35, 20, 20, {{35, 20, "PST ALL", 0}}, 1},
    {13, 27, 17, 18, {{27, 17, "INVERT", 0}, {27, 18, "  CHAR", 0}}, 2},
    {14, 43, 20, 20, {{43, 20, "PST OVR", 0}}, 1},
    {15, 43, 14, 15, {{43, 14, " SEE  ", 0}, {43, 15, "  SET ", 0}}, 2},
    {16, 43, 11, 12, {{43, 11, "BIOS ->", 0}, {45, 12, "EMPTY", 0}}, 2},
    {17, 35, 17, 18, {{35, 17, " UPPER", 0}, {35, 18, "2 LOWER", 0}}, 2},
    {18, 43, 17, 18, {{43, 17, " LOWER", 0}, {43, 18, "2 UPPER", 0}}, 2},
};

// The hit tests run the left and middle columns row by row, then the right column down.
constexpr int kHitOrder[18] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 17, 11, 12, 9, 10, 16, 15, 18, 14};

const Button& button(int which) { return kButtons[which - 1]; }

bool under(const Button& b) { return io.xc >= b.left && io.xc <= b.left + 6 && io.yc >= b.top && io.yc <= b.bottom; }

void drawframe() {
  box(26, 4, 51, 21, 1, 1, 15, 1, screen1);
  for (int y = 5; y <= 20; ++y) {
    sprint(179, 34, y, 15, 1, 0, screen1);
    sprint(179, 42, y, 15, 1, 0, screen1);
  }
  for (int y : {7, 10, 13, 16, 19})
    for (int x = 27; x <= 49; ++x) sprint(196, x, y, 15, 1, 0, screen1);
  for (int x : {34, 42}) {
    sprint(194, x, 4, 15, 1, 0, screen1);
    sprint(193, x, 21, 15, 1, 0, screen1);
  }
  for (int y : {7, 10, 13, 16, 19}) {
    sprint(195, 26, y, 15, 1, 0, screen1);
    sprint(180, 50, y, 15, 1, 0, screen1);
    sprint(197, 34, y, 15, 1, 0, screen1);
    sprint(197, 42, y, 15, 1, 0, screen1);
  }
}

// Labels keep the cell's attribute, so they show on the blue panel or the green highlight.
void drawlabels(const Button& b) {
  for (int n = 0; n < b.count; ++n) {
    const Label& label = b.labels[n];
    if (label.text != nullptr) {
      print(label.text, label.x, label.y, -1, 1, 0, screen1);
    } else {
      sprint(label.code, label.x, label.y, -1, 1, 0, screen1);
    }
  }
}

struct Cell {
  int x, y;
};

// Where tool `which` (1..6) sends the pixel at column ii, row jj.
Cell moved(int which, int ii, int jj) {
  switch (which) {
    case 1: return {ii == 1 ? 8 : ii - 1, jj};
    case 2: return {ii == 8 ? 1 : ii + 1, jj};
    case 3: return {ii, jj == 1 ? state.fontsize : jj - 1};
    case 4: return {ii, jj == state.fontsize ? 1 : jj + 1};
    case 5: return {ii, state.fontsize + 1 - jj};
    default: return {9 - ii, jj};
  }
}

// Shifts, flips or mirrors a glyph: every pixel moves at once, through tempfont.
void move(int let, int which) {
  uint8_t tempfont[10][20];
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) {
      Cell d = moved(which, ii, jj);
      tempfont[d.x][d.y] = state.table[let][ii][jj];
    }
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.table[let][ii][jj] = tempfont[ii][jj];
}

// Sets each pixel of a glyph's rows 1..fontsize from a function of its column and row.
template <typename Pixel>
void paint(int let, Pixel pixel) {
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.table[let][ii][jj] = pixel(ii, jj);
}

void romglyph(int g) {
  const uint8_t* rom = font::biosfont(state.fontsize);
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.table[g][ii][jj] = 0;
  for (int s = 0; s < state.fontsize; ++s) {
    uint8_t bits = rom[g * state.fontsize + s];
    for (int ii = 1; ii <= 8; ++ii)
      if (bits & (0x80 >> (ii - 1))) state.table[g][ii][s + 1] = 1;
  }
}

void copyletters(int from, int to) {
  for (k = 0; k <= 25; ++k)
    for (i = 1; i <= 8; ++i)
      for (j = 1; j <= state.fontsize; ++j) state.table[to + k][i][j] = state.table[from + k][i][j];
}

// Runs a tool on every target.
template <typename Tool>
void ontargets(Tool tool) {
  for (int let = 0; let <= 255; ++let)
    if (font::target(let)) tool(let);
}

}  // namespace

void tools(int which) {
  if (which != 15) font::state.changed = 1;
  switch (which) {
    case 1: case 2: case 3: case 4: case 5: case 6:
      ontargets([which](int let) { move(let, which); });
      break;
    case 7: ontargets([](int let) { paint(let, [](int, int) { return 0; }); }); break;
    case 8: ontargets([](int let) { paint(let, [](int, int) { return 1; }); }); break;
    case 9: ontargets(romglyph); break;
    case 10:
      for (int g = 0; g <= 255; ++g) romglyph(g);
      break;
    case 11:
      for (int ii = 1; ii <= 8; ++ii)
        for (int jj = 1; jj <= state.fontsize; ++jj) state.buffer[ii][jj] = state.table[state.letter][ii][jj];
      break;
    case 12: ontargets([](int let) { paint(let, [](int ii, int jj) { return state.buffer[ii][jj]; }); }); break;
    case 13:
      ontargets([](int let) { paint(let, [let](int ii, int jj) { return state.table[let][ii][jj] == 1 ? 0 : 1; }); });
      break;
    case 14:
      ontargets([](int let) {
        paint(let, [let](int ii, int jj) { return state.buffer[ii][jj] == 1 ? 1 : state.table[let][ii][jj]; });
      });
      break;
    case 15: seeset(); break;
    case 16:
      for (int g = 0; g <= 255; ++g)
        if (font::hasdata(g) == 0) romglyph(g);
      break;
    case 17: copyletters(65, 97); break;
    case 18: copyletters(97, 65); break;
    default: break;
  }
}

void toolpanel() {
  drawframe();
  for (const Button& b : kButtons)
    if (under(b)) box(b.left, b.top, b.left + 7, b.bottom, 0, 0, 15, 2, screen1);
  for (const Button& b : kButtons) drawlabels(b);

  for (int which : kHitOrder) {
    const Button& b = button(which);
    if (coords(b.left, b.top, b.left + 6, b.bottom, 1, 0)) {
      tools(which);
      platform::pause_ms(100);
    }
  }
}

}  // namespace editor
