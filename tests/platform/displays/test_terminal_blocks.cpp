// The picture in block characters for a terminal that cannot load a font: the quadrant of four
// pixels, the colours of the cell they lie in, the part of the picture that shows anything and
// the pages it is cut into, with the mouse landing on the pixel under it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/displays/terminal/blocks.h"

namespace {

using namespace platform;
using namespace platform::terminal;

// An adapter with every cell a blank on black and every glyph empty.
std::unique_ptr<Adapter> blankadapter(Mode mode) {
  auto a = std::make_unique<Adapter>();
  a->mode = mode;
  a->blink = false;
  for (int n = 0; n < kTextBytes; n += 2) a->text[n] = 32, a->text[n + 1] = 0x07;
  return a;
}

void putcell(Adapter& a, int col, int row, uint8_t code, uint8_t attribute) {
  a.text[(row * kColumns + col) * 2] = code;
  a.text[(row * kColumns + col) * 2 + 1] = attribute;
}

TEST(TerminalBlocks, EachQuadrantCharacterShowsItsPixels) {
  struct Case {
    int bits;
    wchar_t character;
  };
  const Case cases[] = {{0, L' '},       {1, L'\u2598'},  {2, L'\u259D'},  {3, L'\u2580'},
                        {4, L'\u2596'},  {5, L'\u258C'},  {6, L'\u259E'},  {9, L'\u259A'},
                        {10, L'\u2590'}, {12, L'\u2584'}, {14, L'\u259F'}, {15, L'\u2588'}};
  for (const Case& c : cases) EXPECT_EQ(quadrant(c.bits), c.character) << c.bits;
  std::set<wchar_t> all;
  for (int bits = 0; bits < 16; ++bits) all.insert(quadrant(bits));
  EXPECT_EQ(all.size(), 16u);
}

TEST(TerminalBlocks, FourPixelsOfAGlyphInTheColoursOfTheirCell) {
  // Glyph 7: row 0 pixels 1 and 2, row 1 pixel 2; row 14 pixel 8 (only a 16-row cell has it).
  for (Mode mode : {Mode::text80x50, Mode::text3}) {
    SCOPED_TRACE(mode == Mode::text3 ? "mode 3" : "80x50");
    auto a = blankadapter(mode);
    a->font[0][7 * kGlyphStride + 0] = 0xC0;
    a->font[0][7 * kGlyphStride + 1] = 0x40;
    a->font[0][7 * kGlyphStride + 14] = 0x01;
    putcell(*a, 2, 1, 7, 0x1E);  // yellow on blue, in the second row of cells
    const int h = a->cell_height_px();
    Block top = block_at(*a, 16, h, true);
    EXPECT_EQ(top.character, L'\u259C');  // top left, top right, bottom right
    EXPECT_EQ(top.colours.fg, 14);
    EXPECT_EQ(top.colours.bg, 1);
    EXPECT_EQ(block_at(*a, 18, h, true).character, L' ');
    EXPECT_EQ(block_at(*a, 22, h + 14, true).character, mode == Mode::text3 ? L'\u259D' : L' ');
    // The cell to its left is another cell: a blank in its own colours.
    Block left = block_at(*a, 14, h, true);
    EXPECT_EQ(left.character, L' ');
    EXPECT_EQ(left.colours.bg, 0);
  }
}

TEST(TerminalBlocks, TheContentIsEveryCellThatShowsAnythingButBlack) {
  auto a = blankadapter(Mode::text3);
  EXPECT_EQ(content(*a).width, 0);
  a->font[0][65 * kGlyphStride + 3] = 0x18;
  putcell(*a, 10, 2, 65, 0x00);  // pixels in black on black: nothing shows
  EXPECT_EQ(content(*a).width, 0);
  putcell(*a, 10, 2, 65, 0x0F);
  putcell(*a, 30, 6, 32, 0x10);  // a blank on blue
  EXPECT_EQ(content(*a), (Area{80, 32, 21 * 8, 5 * 16}));
}

TEST(TerminalBlocks, PagesOfTheContentInTheTerminalsSize) {
  // The 16 x 16 block of the preview: columns 33..48, rows 5..20 of text mode 3.
  auto a = blankadapter(Mode::text3);
  a->font[0][1 * kGlyphStride] = 0x80;
  putcell(*a, 32, 4, 1, 0x0F);
  putcell(*a, 47, 19, 1, 0x0F);
  BlockPages pages;
  pages.start();
  pages.update(*a, 80, 50);  // 160 x 98 pixels a page
  EXPECT_EQ(pages.count(), 3);
  EXPECT_EQ(pages.left(), 256);
  EXPECT_EQ(pages.top(), 64);
  pages.turn(1);
  EXPECT_EQ(pages.top(), 64 + 98);
  pages.turn(5);
  EXPECT_EQ(pages.page(), 2);
  pages.turn(-9);
  EXPECT_EQ(pages.page(), 0);

  // The mouse: terminal cell (col, row) on the pixel it shows; the page's own line as the
  // picture's last line on it.
  struct Case {
    int col, row, x, y;
  };
  for (const Case& c :
       {Case{1, 1, 256, 64}, Case{5, 3, 264, 68}, Case{80, 49, 414, 160}, Case{80, 50, 414, 160}}) {
    EXPECT_EQ(pages.pointer(c.col, c.row).x, c.x) << c.col << "," << c.row;
    EXPECT_EQ(pages.pointer(c.col, c.row).y, c.y) << c.col << "," << c.row;
  }

  // What shows shrinks: the pages stay; it grows: they take it in. A new font starts anew.
  putcell(*a, 47, 19, 32, 0x07);
  pages.update(*a, 80, 50);
  EXPECT_EQ(pages.count(), 3);
  putcell(*a, 79, 24, 1, 0x0F);
  pages.update(*a, 80, 50);
  EXPECT_EQ(pages.count(), 3 * 4);  // 384 x 336 pixels from (256, 64)
  pages.start();
  pages.update(*a, 200, 60);
  EXPECT_EQ(pages.count(), 1 * 3);
}

// The page turned to where the keys act: the one that shows that pixel, else the nearest.
TEST(TerminalBlocks, APageShowsThePixelAsked) {
  auto a = blankadapter(Mode::text3);
  putcell(*a, 2, 2, 32, 0x10);    // from pixel (16, 32)
  putcell(*a, 79, 24, 32, 0x10);  // to (640, 400): 624 x 368 pixels
  BlockPages pages;
  pages.start();
  pages.update(*a, 80, 24);  // 160 x 46 pixels a page: 4 across, 8 down
  ASSERT_EQ(pages.count(), 32);
  struct Case {
    const char* name;
    int from, x, y, page;
  } cases[] = {
      {"on the page shown: stays", 5, 200, 90, 5},
      {"the page's last pixel: stays", 5, 335, 123, 5},
      {"one pixel right: the next page", 5, 336, 123, 6},
      {"one pixel down: the page below", 5, 335, 124, 9},
      {"F4's field in the font view, row 7 from column 22", 0, 176, 104, 5},
      {"above and left of all that shows: the first", 30, 0, 0, 0},
      {"past all that shows: the last", 0, 639, 399, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages.turn(-99);
    pages.turn(c.from);
    pages.show(c.x, c.y);
    EXPECT_EQ(pages.page(), c.page);
  }
}

}  // namespace
