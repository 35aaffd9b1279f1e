// The glyph operations: shifts with wrap-around, flips, clear, fill, invert, glyphs from the
// ROM copies, copy and paste, and the case copies. Each works on rows 1..fontsize and
// columns 1..8 only, and none marks the font changed: the caller does.
#include "font/font.h"

namespace font {

namespace {

struct Cell {
  int x, y;
};

// Where a move sends the pixel at column ii, row jj.
Cell moved(Move how, int ii, int jj) {
  const int h = state.fontsize;
  switch (how) {
    case Move::left:
      return {ii == 1 ? 8 : ii - 1, jj};
    case Move::right:
      return {ii == 8 ? 1 : ii + 1, jj};
    case Move::up:
      return {ii, jj == 1 ? h : jj - 1};
    case Move::down:
      return {ii, jj == h ? 1 : jj + 1};
    case Move::flip:
      return {ii, h + 1 - jj};
    case Move::mirror:
      break;
  }
  return {9 - ii, jj};
}

// Sets each pixel of a glyph's rows 1..fontsize from a function of its column and row.
template <typename Pixel>
void paint(int character, Pixel pixel) {
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.table[character][ii][jj] = pixel(ii, jj);
}

// The 26 glyphs from..from+25 copied over to..to+25.
void copyletters(int from, int to) {
  for (int k = 0; k <= 25; ++k)
    for (int ii = 1; ii <= 8; ++ii)
      for (int jj = 1; jj <= state.fontsize; ++jj)
        state.table[to + k][ii][jj] = state.table[from + k][ii][jj];
}

}  // namespace

void movechar(int character, Move how) {
  uint8_t tempfont[10][20];
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) {
      Cell d = moved(how, ii, jj);
      tempfont[d.x][d.y] = state.table[character][ii][jj];
    }
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.table[character][ii][jj] = tempfont[ii][jj];
}

void clearchar(int character) {
  paint(character, [](int, int) { return 0; });
}

void fillchar(int character) {
  paint(character, [](int, int) { return 1; });
}

void invertchar(int character) {
  paint(character, [character](int ii, int jj) { return state.table[character][ii][jj] == 1 ? 0 : 1; });
}

void romchar(int character) {
  const uint8_t* rom = biosfont(state.fontsize);
  clearchar(character);
  for (int s = 0; s < state.fontsize; ++s) {
    uint8_t bits = rom[character * state.fontsize + s];
    for (int ii = 1; ii <= 8; ++ii)
      if (bits & (0x80 >> (ii - 1))) state.table[character][ii][s + 1] = 1;
  }
}

void romfont() {
  for (int g = 0; g <= 255; ++g) romchar(g);
}

void romempty() {
  for (int g = 0; g <= 255; ++g)
    if (hasdata(g) == 0) romchar(g);
}

void copychar() {
  for (int ii = 1; ii <= 8; ++ii)
    for (int jj = 1; jj <= state.fontsize; ++jj) state.buffer[ii][jj] = state.table[state.letter][ii][jj];
}

void pasteall(int character) {
  paint(character, [](int ii, int jj) { return state.buffer[ii][jj]; });
}

void pasteover(int character) {
  paint(character, [character](int ii, int jj) {
    return state.buffer[ii][jj] == 1 ? 1 : state.table[character][ii][jj];
  });
}

void uppertolower() { copyletters(65, 97); }
void lowertoupper() { copyletters(97, 65); }

void ontargets(void (*operation)(int character)) {
  for (int c = 0; c <= 255; ++c)
    if (target(c)) operation(c);
}

}  // namespace font
