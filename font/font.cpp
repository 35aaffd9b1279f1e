// The font state and the operations on the whole font.
#include "font/font.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace font {

FontState state;

void reset() {
  uint8_t* roms[3] = {state.biosfont16, state.biosfont14, state.biosfont8};
  state = FontState{};
  std::strcpy(state.filename, kUntitled);
  state.biosfont16 = roms[0], state.biosfont14 = roms[1], state.biosfont8 = roms[2];
}

bool allocbios() {
  state.biosfont16 = static_cast<uint8_t*>(platform::allocate(kBios16Bytes));
  state.biosfont14 = static_cast<uint8_t*>(platform::allocate(kBios14Bytes));
  state.biosfont8 = static_cast<uint8_t*>(platform::allocate(kBios8Bytes));
  return state.biosfont16 && state.biosfont14 && state.biosfont8;
}

void releasebios() {
  for (uint8_t** block : {&state.biosfont16, &state.biosfont14, &state.biosfont8}) {
    platform::release(*block);
    *block = nullptr;
  }
}

void putbios() {
  std::memcpy(state.biosfont16, platform::font_address(6), 4096);
  std::memcpy(state.biosfont14, platform::font_address(2), 3584);
  std::memcpy(state.biosfont8, platform::font_address(3), 1024);
  std::memcpy(state.biosfont8 + 1024, platform::font_address(0), 1024);
}

// The character map asks this of all 256 glyphs in every frame, and of an empty glyph all
// 128 pixels. A pixel is 0 or 1, so the glyph has data when the OR of its pixels is not 0. A
// column's 16 rows lie side by side: the eight columns are ORed into one set of 16 bytes,
// which the compiler makes one vector OR a column, and the 16 bytes are tested at once.
int hasdata(int character) {
  const auto& glyph = state.table[character];
  uint8_t rows[16] = {};
#pragma GCC unroll 8
  for (int x = 1; x <= 8; ++x)
    for (int y = 0; y < 16; ++y) rows[y] |= glyph[x][y + 1];
  uint64_t half[2];
  std::memcpy(half, rows, sizeof rows);
  return (half[0] | half[1]) != 0;
}

void cleartable() {
  for (int c = 0; c <= 255; ++c)
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) state.table[c][x][y] = 0;
}

void newfont() {
  state.changed = 1;
  std::strcpy(state.filename, kUntitled);
  state.opened = Font{};
  state.codepage.clear();
  cleartable();
}

void setfontsize(int height) {
  for (int c = 0; c <= 255; ++c)
    for (int y = height + 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) state.table[c][x][y] = 0;
  state.fontsize = static_cast<int16_t>(height);
  state.changed = 1;
}

bool target(int character) { return state.selection[character] != 0 || character == state.letter; }

bool untitled() { return std::strcmp(state.filename, kUntitled) == 0; }

namespace {

// The first `height` rows of every glyph, `height` bytes a glyph, glyph after glyph.
void packrows(uint8_t* out, int height) {
  for (int c = 0; c <= 255; ++c)
    for (int y = 1; y <= height; ++y) {
      uint8_t bits = 0;
      for (int x = 1; x <= 8; ++x)
        if (state.table[c][x][y]) bits |= static_cast<uint8_t>(0x80 >> (x - 1));
      out[c * height + y - 1] = bits;
    }
}

void putrow(int character, int y, uint8_t bits) {
  auto& glyph = state.table[character];
  for (int x = 1; x <= 8; ++x) glyph[x][y] = (bits >> (8 - x)) & 1;
}

// The table from `count` glyphs of `height` rows as packrows lays them out; the rows below
// them and the glyphs past them empty.
void unpackrows(const uint8_t* rows, int count, int height) {
  for (int c = 0; c <= 255; ++c) {
    int y = 1;
    if (c < count)
      for (; y <= height; ++y) putrow(c, y, rows[c * height + y - 1]);
    for (; y <= 16; ++y) putrow(c, y, 0);
  }
}

}  // namespace

Font packtable() {
  Font font;
  font.height_px = state.fontsize;
  font.bitmaps.resize(256 * static_cast<std::size_t>(state.fontsize));
  packrows(font.bitmaps.data(), state.fontsize);
  return font;
}

void unpacktable(const Font& font) {
  unpackrows(font.bitmaps.data(), std::min(font.count, 256), font.height_px);
  state.fontsize = static_cast<int16_t>(font.height_px);
}

Snapshot snapshot() {
  Snapshot s;
  s.height = state.fontsize;
  packrows(s.rows.data(), kGlyphRows);
  return s;
}

void restore(const Snapshot& s) {
  state.fontsize = s.height;
  unpackrows(s.rows.data(), 256, kGlyphRows);
}

const uint8_t* biosfont(int height) {
  if (height == 16) return state.biosfont16;
  if (height == 14) return state.biosfont14;
  return state.biosfont8;
}

}  // namespace font
