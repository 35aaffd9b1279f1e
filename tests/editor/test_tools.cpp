// The glyph tools, pixel by pixel on small fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"

using namespace font;
using editor::tools;

namespace {

// The values are the numbers that tools() takes, 1 to 18 without a gap, so the order matters; the
// last test runs through them by number.
enum Tool { kLeft = 1, kRight, kUp, kDown, kFlip, kMirror, kClear, kFill, kBiosChar, kBiosFont, kCopy,
            kPasteAll, kInvert, kPasteOver, kSeeSet, kBiosEmpty, kUpper2Lower, kLower2Upper };

using Glyph = std::vector<uint8_t>;  // 8 x 16 pixels, [column-1][row-1]

Glyph glyph(int c) {
  Glyph g;
  // Columns are the outer loop, so pixel (x, y) lands at (x - 1) * 16 + (y - 1). All 16 rows are
  // taken whatever the font height, so comparing two glyphs also shows writes below the height.
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 16; ++y) g.push_back(state.table[c][x][y]);
  return g;
}

class Tools : public ::testing::Test {
 protected:
  void SetUp() override {
    font::reset();
    // ROM copies with a known pattern: glyph g at height h has row s equal to (g + s) & 0xFF.
    for (int h : {16, 14, 8}) {
      auto& rom = roms[h];
      rom.assign(static_cast<size_t>(256 * h + 20), 0);
      for (int g = 0; g < 256; ++g)
        for (int s = 0; s < h; ++s) rom[g * h + s] = static_cast<uint8_t>(g + s);
    }
    // The state only points into the vectors of this fixture. The tests that call font::reset()
    // again and then use a ROM tool rely on it leaving these pointers alone.
    state.biosfont16 = roms[16].data();
    state.biosfont14 = roms[14].data();
    state.biosfont8 = roms[8].data();
  }
  // The vectors go away with the fixture, so the pointers are cleared here rather than left
  // dangling for a later test.
  void TearDown() override { state.biosfont16 = state.biosfont14 = state.biosfont8 = nullptr; }

  // A lopsided glyph: no shift, flip or mirror leaves it as it was.
  void draw(int c, int height) {
    state.table[c][1][1] = 1;
    state.table[c][2][1] = 1;
    state.table[c][8][3] = 1;
    state.table[c][4][height] = 1;
    state.table[c][5][height - 1] = 1;
  }

  // Indexed by the glyph height itself, hence 17 entries of which only 8, 14 and 16 are filled.
  std::vector<uint8_t> roms[17];
};

TEST_F(Tools, MovesRestoreAGlyphAfterAFullTurn) {
  struct Case {
    Tool tool;
    int height;
    int presses;
  };
  // Each count is the exact period: 8 columns for a sideways shift, the font height for a vertical
  // one, 2 for flip, mirror and invert. The loop below demands a different glyph after each
  // earlier press, so a tool that does nothing fails too.
  const Case cases[] = {{kLeft, 16, 8},  {kRight, 16, 8}, {kUp, 16, 16}, {kDown, 16, 16}, {kUp, 14, 14},
                        {kDown, 8, 8},   {kFlip, 16, 2},  {kFlip, 14, 2}, {kMirror, 8, 2}, {kInvert, 16, 2}};
  for (const auto& c : cases) {
    font::reset();
    state.fontsize = static_cast<int16_t>(c.height);
    state.letter = 65;
    draw(65, c.height);
    const Glyph before = glyph(65);
    for (int n = 1; n < c.presses; ++n) {
      tools(c.tool);
      ASSERT_NE(glyph(65), before) << "tool " << c.tool << " height " << c.height << " press " << n;
    }
    tools(c.tool);
    EXPECT_EQ(glyph(65), before) << "tool " << c.tool << " height " << c.height;
  }
}

TEST_F(Tools, ShiftsWrapAtTheFontHeight) {
  state.fontsize = 14;
  state.letter = 3;
  state.table[3][2][14] = 1;
  state.table[3][1][1] = 1;
  // At height 14 the pixel in row 14 wraps to row 1 instead of moving on to row 15.
  tools(kDown);
  EXPECT_EQ(state.table[3][2][1], 1);
  EXPECT_EQ(state.table[3][1][2], 1);
  EXPECT_EQ(state.table[3][2][15], 0);
  // Two presses take column 2 from row 1 over the top to 14 and then 13, and column 1 from row 2
  // to 1 and then 14.
  tools(kUp);
  tools(kUp);
  EXPECT_EQ(state.table[3][2][13], 1);
  EXPECT_EQ(state.table[3][1][14], 1);
  tools(kLeft);
  EXPECT_EQ(state.table[3][8][14], 1);
}

TEST_F(Tools, FlipAtHeightEightSwapsRowsAndInvertStaysWithinIt) {
  state.fontsize = 8;
  state.letter = 9;
  state.table[9][1][1] = 1;
  state.table[9][2][4] = 1;
  // At height 8 row r goes to 9 - r: row 1 to 8 and row 4 to 5.
  tools(kFlip);
  EXPECT_EQ(state.table[9][1][8], 1);
  EXPECT_EQ(state.table[9][2][5], 1);
  EXPECT_EQ(state.table[9][1][1], 0);
  tools(kClear);
  // Inverting a blank glyph lights 8 * 8 = 64 pixels; the count runs over 16 rows to catch any
  // below the height.
  tools(kInvert);
  int set = 0;
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 16; ++y) set += state.table[9][x][y];
  EXPECT_EQ(set, 64);
  EXPECT_EQ(state.table[9][5][9], 0);
}

TEST_F(Tools, TargetsAreTheCurrentAndTheSelectedGlyphsEachOnce) {
  state.letter = 70;
  state.selection[65] = 1;
  state.selection[70] = 1;  // current and selected: state.changed once
  for (int c : {64, 65, 70, 71}) state.table[c][1][5] = 1;
  tools(kRight);
  for (int c : {65, 70}) {
    EXPECT_EQ(state.table[c][2][5], 1) << c;
    EXPECT_EQ(state.table[c][1][5], 0) << c;
    // A glyph handled twice, once as current and once as selected, would have its pixel here in
    // column 3.
    EXPECT_EQ(state.table[c][3][5], 0) << c;
  }
  for (int c : {64, 71}) EXPECT_EQ(state.table[c][1][5], 1) << c;
}

TEST_F(Tools, ClearAndFillTouchRowsUpToTheHeightOnly) {
  state.fontsize = 14;
  state.letter = 1;
  tools(kFill);
  EXPECT_EQ(state.table[1][8][14], 1);
  EXPECT_EQ(state.table[1][8][15], 0);
  tools(kClear);
  EXPECT_EQ(hasdata(1), 0);
}

TEST_F(Tools, CopyAndPaste) {
  state.letter = 10;
  draw(10, 16);
  tools(kCopy);
  EXPECT_EQ(state.buffer[1][1], 1);
  EXPECT_EQ(state.buffer[4][16], 1);
  const Glyph copied = glyph(10);

  state.letter = 11;
  state.table[11][6][6] = 1;
  tools(kPasteOver);  // never clears
  EXPECT_EQ(state.table[11][6][6], 1);
  EXPECT_EQ(state.table[11][1][1], 1);
  tools(kPasteAll);
  EXPECT_EQ(glyph(11), copied);

  std::memset(state.buffer, 0, sizeof state.buffer);
  tools(kPasteAll);  // an empty state.buffer clears the targets
  EXPECT_EQ(hasdata(11), 0);
}

TEST_F(Tools, CopyAtHeightEightKeepsTheBufferRowsBelowIt) {
  state.fontsize = 8;
  state.letter = 20;
  state.table[20][1][1] = 1;
  state.buffer[3][12] = 1;  // left by an earlier copy at a greater height
  // The copy writes buffer rows 1 to 8 only. The paste at height 16 then reads all 16 rows, so the
  // old pixel in row 12 comes along.
  tools(kCopy);
  setfontsize(16);
  state.letter = 21;
  tools(kPasteAll);
  EXPECT_EQ(state.table[21][1][1], 1);
  EXPECT_EQ(state.table[21][3][12], 1);
}

TEST_F(Tools, RomGlyphsForTargetsWholeFontAndEmptyGlyphs) {
  state.fontsize = 14;
  state.letter = 65;
  tools(kBiosChar);
  // ROM glyph 65 at height 14 has row s = 65 + s: row 1 is 0x41, columns 2 and 8.
  EXPECT_EQ(state.table[65][2][1], 1);
  EXPECT_EQ(state.table[65][8][1], 1);
  EXPECT_EQ(state.table[65][1][1], 0);
  EXPECT_EQ(hasdata(66), 0);

  font::reset();
  state.fontsize = 8;
  state.selection[3] = 1;
  // Glyph 200 is neither current nor selected, so finding it filled shows that the tool ignores
  // the targets.
  tools(kBiosFont);
  EXPECT_EQ(state.table[200][1][1], 1);  // 200 = 0xC8: columns 1, 2 and 5
  EXPECT_EQ(state.table[200][2][1], 1);
  EXPECT_EQ(state.table[200][5][1], 1);
  EXPECT_EQ(state.table[200][3][1], 0);
  EXPECT_EQ(state.selection[3], 1);
  EXPECT_EQ(state.letter, 0);
}

TEST_F(Tools, BiosEmptyLeavesDrawnGlyphsAndASecondPressChangesNothing) {
  state.table[65][3][3] = 1;
  // Assigning the same size does not reallocate, so state.biosfont16 stays valid.
  roms[16].assign(roms[16].size(), 0);
  roms[16][66 * 16] = 0x80;  // only glyph 66 has a ROM image
  tools(kBiosEmpty);
  Glyph drawn(8 * 16, 0);
  drawn[(3 - 1) * 16 + 2] = 1;
  EXPECT_EQ(glyph(65), drawn);
  EXPECT_EQ(state.table[66][1][1], 1);
  EXPECT_EQ(hasdata(67), 0);  // a blank ROM image stays empty
  // The whole table is compared as raw bytes, which relies on each cell being one byte.
  std::vector<uint8_t> before(&state.table[0][0][0], &state.table[0][0][0] + sizeof state.table);
  tools(kBiosEmpty);
  EXPECT_EQ(std::memcmp(before.data(), state.table, sizeof state.table), 0);
}

TEST_F(Tools, CaseCopiesAtHeightFourteenLeaveTheLowerRowsAndOtherCodes) {
  state.fontsize = 14;
  state.selection[200] = 1;
  for (int n = 0; n < 26; ++n) {
    // The row runs from 1 to 14 and starts over at n = 14, so the 26 letters together test each
    // row within the height.
    state.table[65 + n][1][n % 14 + 1] = 1;
    state.table[97 + n][8][15] = 1;  // below the height: must stay
    // This pixel has no match in the capital, so it must vanish: the copy replaces the rows
    // instead of adding to them.
    state.table[97 + n][8][1] = 1;
  }
  // Codes 64 and 123 sit just outside A to Z and a to z, where a range that is one too long would
  // show.
  state.table[64][2][2] = 1;
  state.table[123][2][2] = 1;
  tools(kUpper2Lower);
  for (int n = 0; n < 26; ++n) {
    EXPECT_EQ(state.table[97 + n][1][n % 14 + 1], 1) << n;
    EXPECT_EQ(state.table[97 + n][8][1], 0) << n;
    EXPECT_EQ(state.table[97 + n][8][15], 1) << n;
  }
  EXPECT_EQ(state.table[64][2][2], 1);
  EXPECT_EQ(state.table[123][2][2], 1);
  EXPECT_EQ(hasdata(200), 0);

  state.table[97][5][5] = 1;
  tools(kLower2Upper);
  EXPECT_EQ(state.table[65][5][5], 1);
}

TEST_F(Tools, EveryToolButThePreviewMarksTheFontChanged) {
  for (int which = 1; which <= 18; ++which) {
    if (which == kSeeSet) continue;
    // Cleared before each call, so that a mark left by the previous tool cannot hide a missing
    // one. Even kCopy, which fills only the buffer, has to set it.
    state.changed = 0;
    tools(which);
    EXPECT_EQ(state.changed, 1) << which;
  }
}

}  // namespace
