// The ROM fonts built into the adapter: code page 437 glyphs in the 8x16, 8x14 and 8x8 sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::font_address;
using platform::rom_font;

struct Font {
  int height;
  int line_row;  // the scan line of the single horizontal box line
};
const Font kFonts[] = {{16, 7}, {14, 7}, {8, 4}};

std::vector<uint8_t> glyph(int height, int code) {
  const uint8_t* rows = rom_font(height) + code * height;
  return {rows, rows + height};
}

bool blank(const std::vector<uint8_t>& rows) {
  for (uint8_t row : rows)
    if (row) return false;
  return true;
}

TEST(RomFonts, FullBlockIsEveryPixel) {
  for (const Font& font : kFonts)
    EXPECT_EQ(glyph(font.height, 219), std::vector<uint8_t>(font.height, 0xFF)) << font.height;
}

// Box glyphs: the rows above the join band, the band (its last row holds the single line,
// the double lines are two rows apart), and the rows below. Frames close only when every
// size draws its lines in these places.
TEST(RomFonts, BoxDrawingJoinsIntoFrames) {
  struct Box {
    int code;
    uint8_t above;
    uint8_t band[3];
    uint8_t below;
  };
  const Box boxes[] = {
      {218, 0x00, {0x00, 0x00, 0x1F}, 0x18},  // ┌
      {191, 0x00, {0x00, 0x00, 0xF8}, 0x18},  // ┐
      {192, 0x18, {0x18, 0x18, 0x1F}, 0x00},  // └
      {217, 0x18, {0x18, 0x18, 0xF8}, 0x00},  // ┘
      {196, 0x00, {0x00, 0x00, 0xFF}, 0x00},  // ─
      {179, 0x18, {0x18, 0x18, 0x18}, 0x18},  // │
      {201, 0x00, {0x3F, 0x30, 0x37}, 0x36},  // ╔
      {187, 0x00, {0xFE, 0x06, 0xF6}, 0x36},  // ╗
      {200, 0x36, {0x37, 0x30, 0x3F}, 0x00},  // ╚
      {188, 0x36, {0xF6, 0x06, 0xFE}, 0x00},  // ╝
      {205, 0x00, {0xFF, 0x00, 0xFF}, 0x00},  // ═
      {186, 0x36, {0x36, 0x36, 0x36}, 0x36},  // ║
      {206, 0x36, {0xF7, 0x00, 0xF7}, 0x36},  // ╬
  };
  for (const Font& font : kFonts) {
    for (const Box& box : boxes) {
      std::vector<uint8_t> want(font.height, box.below);
      for (int row = 0; row < font.line_row - 2; ++row) want[row] = box.above;
      for (int n = 0; n < 3; ++n) want[font.line_row - 2 + n] = box.band[n];
      EXPECT_EQ(glyph(font.height, box.code), want) << "code " << box.code << " in 8x" << font.height;
    }
  }
}

TEST(RomFonts, ZeroAndNonBreakingSpaceAreBlank) {
  for (const Font& font : kFonts) {
    EXPECT_TRUE(blank(glyph(font.height, 0))) << font.height;
    EXPECT_TRUE(blank(glyph(font.height, 255))) << font.height;
    EXPECT_TRUE(blank(glyph(font.height, 32))) << font.height;
  }
}

// Every other code has a shape, and none is another's: a missing glyph, a symbol drawn as a
// look-alike (an arrow for a triangle, a single line for a double one) or a font in the
// wrong order shows up here.
TEST(RomFonts, EveryOtherCodeHasAGlyphOfItsOwn) {
  for (const Font& font : kFonts) {
    std::map<std::string, int> seen;  // glyph rows -> the first code with them
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;
      std::vector<uint8_t> rows = glyph(font.height, code);
      EXPECT_FALSE(blank(rows)) << "code " << code << " in 8x" << font.height;
      auto [at, added] = seen.emplace(std::string(rows.begin(), rows.end()), code);
      EXPECT_TRUE(added) << "codes " << at->second << " and " << code << " in 8x" << font.height;
    }
  }
}

TEST(RomFonts, LettersAndSymbolsLookLikeThemselves) {
  for (const Font& font : kFonts) {
    // 'A' stands on two legs below its bar.
    std::vector<uint8_t> a = glyph(font.height, 'A');
    uint8_t legs = a[font.line_row + 1] & a[font.line_row + 2];
    EXPECT_TRUE((legs & 0xC0) && (legs & 0x06)) << "A in 8x" << font.height;
    // '▲' widens row by row down to its base (an arrow narrows again into its stem).
    std::vector<uint8_t> up = glyph(font.height, 30);
    int last_width = 0;
    for (uint8_t row : up) {
      int width = __builtin_popcount(row);
      if (width == 0) continue;
      EXPECT_GE(width, last_width) << "triangle in 8x" << font.height;
      last_width = width;
    }
    EXPECT_GE(last_width, 6) << "triangle in 8x" << font.height;
  }
}

TEST(RomFonts, FontAddressesGiveTheRomFonts) {
  EXPECT_EQ(font_address(6), rom_font(16));
  EXPECT_EQ(font_address(2), rom_font(14));
  EXPECT_EQ(font_address(3), rom_font(8));
  EXPECT_EQ(font_address(0), rom_font(8) + 128 * 8);  // the 8x8 glyphs of codes 128..255
  const uint8_t full[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(font_address(0) + (219 - 128) * 8, full, 8), 0);  // the full block
}

}  // namespace
