// The adapter's rules every display follows: the palette, the colours of an attribute with
// and without blinking, which screens blink, the ninth dot of 9-dot cells and the mouse's x
// over them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/vga.h"

namespace {

using namespace platform;

TEST(Vga, PaletteIsTheVgaTextPalette) {
  EXPECT_EQ(vga::kPalette[0], 0x000000u);
  EXPECT_EQ(vga::kPalette[1], 0x0000AAu);
  EXPECT_EQ(vga::kPalette[6], 0xAA5500u);
  EXPECT_EQ(vga::kPalette[7], 0xAAAAAAu);
  EXPECT_EQ(vga::kPalette[8], 0x555555u);
  EXPECT_EQ(vga::kPalette[14], 0xFFFF55u);
  EXPECT_EQ(vga::kPalette[15], 0xFFFFFFu);
}

TEST(Vga, ColoursOfAnAttribute) {
  struct Case {
    const char* name;
    uint8_t attribute;
    bool blink_setting, phase_on;
    int fg, bg;
  };
  const Case cases[] = {
      {"white on blue", 0x1F, false, true, 15, 1},
      {"bright background", 0x9E, false, true, 14, 9},
      {"bright background in the off phase", 0x9E, false, false, 14, 9},
      {"blinking, on phase", 0x9E, true, true, 14, 1},
      {"blinking, off phase: background alone", 0x9E, true, false, 1, 1},
      {"not blinking, off phase", 0x1E, true, false, 14, 1},
      {"pointer cell", 0xF0, false, true, 0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const vga::CellColours colours = vga::cell_colours(c.attribute, c.blink_setting, c.phase_on);
    EXPECT_EQ(colours.fg, c.fg);
    EXPECT_EQ(colours.bg, c.bg);
    EXPECT_EQ(vga::blinks(c.attribute, c.blink_setting), c.blink_setting && c.attribute >= 0x80);
  }
}

// Only the rows the mode shows count, and only while bit 7 means blink.
TEST(Vga, AScreenBlinksWhereAShownCellHasBit7WithBlinkingOn) {
  auto a = std::make_unique<Adapter>();
  a->mode = Mode::text3;
  a->text[25 * kColumns * 2 + 1] = 0x87;  // row 26: below the 25 rows of mode 3
  EXPECT_FALSE(vga::any_blinks(*a));
  a->mode = Mode::text80x50;
  EXPECT_TRUE(vga::any_blinks(*a));
  a->blink = false;
  EXPECT_FALSE(vga::any_blinks(*a));
  a->blink = true;
  a->text[25 * kColumns * 2 + 1] = 0x07;
  a->text[kTextBytes - 1] = 0xF0;  // the last cell of 80x50
  EXPECT_TRUE(vga::any_blinks(*a));
}

// A glyph's row 0x81 (the first and the eighth dot) in a cell of each code around C0h..DFh:
// the ninth dot is the eighth again only for those codes, and only in 9-dot cells.
TEST(Vga, NinthDotRepeatsTheEighthForC0hToDFh) {
  struct Case {
    uint8_t code;
    const char* nine_dots;  // the cell's first row, '#' lit
  };
  const Case cases[] = {
      {0x00, "#......#."}, {0xBF, "#......#."}, {0xC0, "#......##"},
      {0xC4, "#......##"}, {0xDF, "#......##"}, {0xE0, "#......#."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto a = std::make_unique<Adapter>();
    a->mode = Mode::text80x50;
    a->font[0][c.code * kGlyphStride] = 0x81;
    a->text[2] = c.code;  // the second cell of the first row
    std::string nine, eight;
    for (int x = 9; x < 18; ++x) nine += vga::pixel_lit(*a, x, 0, 9) ? '#' : '.';
    for (int x = 8; x < 16; ++x) eight += vga::pixel_lit(*a, x, 0, 8) ? '#' : '.';
    EXPECT_EQ(nine, c.nine_dots);
    EXPECT_EQ(eight, "#......#");
    EXPECT_FALSE(vga::pixel_lit(*a, 9, 1, 9)) << "the second row is empty";
  }
}

// Every mouse x comes back from the first picture pixel that maps to it, in its own cell.
TEST(Vga, MouseXOverNineDotCellsStaysInItsCellBothWays) {
  for (int dots : {8, 9}) {
    SCOPED_TRACE(dots);
    for (int mouse = 0; mouse < kScreenWidthPx; ++mouse) {
      const int screen = vga::screen_x(mouse, dots);
      ASSERT_EQ(vga::mouse_x(screen, dots), mouse) << mouse;
      ASSERT_EQ(screen / dots, mouse / 8) << mouse;
      if (screen > 0) {
        ASSERT_LT(vga::mouse_x(screen - 1, dots), mouse) << mouse;
      }
    }
    EXPECT_EQ(vga::mouse_x(kColumns * dots - 1, dots), kScreenWidthPx - 1);
  }
}

}  // namespace
