// The font state and the operations on the whole font.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "font/font.h"
#include "platform/platform.h"

using namespace font;

namespace {

// The tests share the one global font::state, so each starts from reset() and can run in any
// order. Inside this namespace the fixture hides the type font::Font, which the tests below
// therefore spell in full.
class Font : public ::testing::Test {
 protected:
  void SetUp() override { font::reset(); }
};

// Sets a pixel in every row of column 3 of a glyph.
void drawcolumn(int character, int rows) {
  // The table is indexed by glyph, column and row, with columns and rows counted from 1.
  for (int y = 1; y <= rows; ++y) state.table[character][3][y] = 1;
}

TEST_F(Font, HasdataLooksAtAllSixteenRows) {
  EXPECT_EQ(hasdata(65), 0);
  // The last column of the last row: a scan that stops one short either way misses it.
  state.table[65][8][16] = 1;
  EXPECT_EQ(hasdata(65), 1);
  EXPECT_EQ(hasdata(66), 0);
}

// Every pixel of the glyph counts, and only its pixels: not row 0, not column 0, not the
// glyphs beside it.
TEST_F(Font, HasdataFindsAnyOnePixelOfTheGlyph) {
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 16; ++y) {
      state.table[100][x][y] = 1;
      EXPECT_EQ(hasdata(100), 1) << x << ", " << y;
      EXPECT_EQ(hasdata(99), 0) << x << ", " << y;
      EXPECT_EQ(hasdata(101), 0) << x << ", " << y;
      // Cleared again, so each round has exactly one pixel set and no earlier one can answer for
      // it.
      state.table[100][x][y] = 0;
    }
  }
  // Row 0 of a column lies in memory right after row 16 of the column before it, so a loop running
  // one row too far would find these.
  for (int x = 0; x <= 8; ++x) state.table[100][x][0] = 1;
  for (int y = 0; y <= 16; ++y) state.table[100][0][y] = 1;
  EXPECT_EQ(hasdata(100), 0);
}

TEST_F(Font, SmallerHeightClearsTheRowsBeyondIt) {
  drawcolumn(65, 16);
  state.table[200][1][12] = 1;
  setfontsize(8);
  EXPECT_EQ(state.fontsize, 8);
  EXPECT_EQ(state.changed, 1);
  for (int y = 1; y <= 16; ++y) EXPECT_EQ(state.table[65][3][y], y <= 8 ? 1 : 0) << y;
  EXPECT_EQ(hasdata(200), 0);  // its only pixel lay below row 8
  setfontsize(16);
  EXPECT_EQ(state.table[65][3][12], 0);  // nothing comes back
}

TEST_F(Font, HeightFourteenClearsRowsFifteenAndSixteen) {
  drawcolumn(1, 16);
  setfontsize(14);
  EXPECT_EQ(state.table[1][3][14], 1);
  EXPECT_EQ(state.table[1][3][15], 0);
  EXPECT_EQ(state.table[1][3][16], 0);
}

TEST_F(Font, TheSameHeightChangesNoPixelButMarksTheFontChanged) {
  drawcolumn(7, 16);
  // The copy takes in the spare row 0 and column 0, so the comparison shows a stray write there
  // too.
  std::vector<uint8_t> before(&state.table[0][0][0], &state.table[0][0][0] + sizeof state.table);
  setfontsize(16);
  EXPECT_EQ(std::memcmp(before.data(), state.table, sizeof state.table), 0);
  EXPECT_EQ(state.changed, 1);
}

TEST_F(Font, NewfontKeepsHeightSelectionAndLetter) {
  setfontsize(8);
  // setfontsize() has just set the flag; cleared here, it can only come back through newfont().
  state.changed = 0;
  std::strcpy(state.filename, "abc.vgx");
  state.selection[9] = 1;
  state.letter = 42;
  state.buffer[2][2] = 1;
  drawcolumn(42, 8);
  newfont();
  EXPECT_EQ(state.fontsize, 8);
  EXPECT_EQ(state.changed, 1);
  EXPECT_STREQ(state.filename, "[untitled]");
  EXPECT_TRUE(untitled());
  EXPECT_EQ(state.selection[9], 1);
  EXPECT_EQ(state.letter, 42);
  EXPECT_EQ(state.buffer[2][2], 1);
  EXPECT_EQ(hasdata(42), 0);
}

TEST_F(Font, LetterWrapsAround) {
  // The counter wraps at 256, so a step past either end is still a valid glyph index.
  state.letter = 255;
  ++state.letter;
  EXPECT_EQ(state.letter, 0);
  --state.letter;
  EXPECT_EQ(state.letter, 255);
}

// A short font unpacked over a full table: its glyphs at its height, every row below them and
// every glyph past its count emptied; packed again it is 256 glyphs of that height.
TEST_F(Font, UnpackTableTakesAShortFontAndPackTableGivesItBack) {
  // Every glyph starts with pixels in all 16 rows, so anything unpacktable() fails to empty shows
  // up below.
  for (int c = 0; c <= 255; ++c) drawcolumn(c, 16);
  font::Font shortfont;
  shortfont.height_px = 8;
  shortfont.count = 2;
  // One byte a row, bit 7 leftmost, eight rows a glyph: byte 0 is glyph 0 row 1, byte 7 (0x01) is
  // its row 8 column 8, and byte 8 (0xFF) fills row 1 of glyph 1.
  shortfont.bitmaps = {0x80, 0, 0, 0, 0, 0, 0, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0};
  unpacktable(shortfont);
  EXPECT_EQ(state.fontsize, 8);
  EXPECT_EQ(state.table[0][1][1], 1);
  EXPECT_EQ(state.table[0][3][1], 0);
  EXPECT_EQ(state.table[0][8][8], 1);
  EXPECT_EQ(state.table[1][5][1], 1);
  EXPECT_EQ(state.table[1][3][9], 0);
  EXPECT_EQ(hasdata(2), 0);
  EXPECT_EQ(hasdata(255), 0);

  const font::Font packed = packtable();
  EXPECT_EQ(packed.count, 256);
  EXPECT_EQ(packed.width_px, 8);
  EXPECT_EQ(packed.height_px, 8);
  std::vector<uint8_t> rows = shortfont.bitmaps;
  rows.resize(256 * 8, 0);
  EXPECT_EQ(packed.bitmaps, rows);
}

TEST_F(Font, SnapshotPacksTheRowsLeftmostPixelHighAndRestoreGivesBackOnlyGlyphsAndHeight) {
  state.table[65][1][1] = 1;
  state.table[65][8][16] = 1;
  state.table[255][4][2] = 1;
  // Set directly, because setfontsize(14) would clear row 16 of glyph 65, which the snapshot must
  // still hold: it packs 16 rows a glyph at any height.
  state.fontsize = 14;
  Snapshot s = snapshot();
  EXPECT_EQ(s.height, 14);
  EXPECT_EQ(s.rows[65 * 16 + 0], 0x80);
  EXPECT_EQ(s.rows[65 * 16 + 15], 0x01);
  // Column 4 is 0x80 >> 3 = 0x10, and row 2 is the second byte of the glyph's 16.
  EXPECT_EQ(s.rows[255 * 16 + 1], 0x10);
  int set = 0;
  for (uint8_t row : s.rows) set += row != 0;
  EXPECT_EQ(set, 3);

  font::reset();
  state.letter = 7;
  state.changed = 1;
  state.selection[3] = 1;
  state.buffer[2][2] = 1;
  restore(s);
  EXPECT_EQ(snapshot(), s);
  EXPECT_EQ(state.table[65][1][1], 1);
  EXPECT_EQ(state.table[65][8][16], 1);
  EXPECT_EQ(state.table[255][4][2], 1);
  EXPECT_EQ(state.fontsize, 14);
  EXPECT_EQ(state.letter, 7);
  EXPECT_EQ(state.changed, 1);
  EXPECT_EQ(state.selection[3], 1);
  EXPECT_EQ(state.buffer[2][2], 1);
}

TEST_F(Font, PutbiosCopiesTheRomFontsInTheirLayout) {
  std::vector<uint8_t> b16(kBios16Bytes), b14(kBios14Bytes), b8(kBios8Bytes);
  state.biosfont16 = b16.data();
  state.biosfont14 = b14.data();
  state.biosfont8 = b8.data();
  putbios();
  EXPECT_EQ(std::memcmp(state.biosfont16, platform::font_address(6), 4096), 0);
  // Glyph 65 in each layout: 65 * 14 = 910 here, 65 * 8 = 520 in the next check.
  EXPECT_EQ(std::memcmp(state.biosfont14 + 910, platform::font_address(2) + 910, 14), 0);
  EXPECT_EQ(std::memcmp(state.biosfont8 + 520, platform::font_address(3) + 520, 8), 0);
  // The 8-row font comes from two addresses, the second supplying glyphs from 128 on: 128 * 8 =
  // 1024.
  EXPECT_EQ(std::memcmp(state.biosfont8 + 1024, platform::font_address(0), 1024), 0);
  EXPECT_EQ(biosfont(14), state.biosfont14);
  // The vectors die with this test, so the global state must not keep pointers into them.
  state.biosfont16 = state.biosfont14 = state.biosfont8 = nullptr;
}

}  // namespace
