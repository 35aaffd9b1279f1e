// Drawing into pages, the pointer hit tests and the key step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input.h"
#include "support/cells.h"
#include "support/fake_display.h"
#include "tui/tui.h"

using namespace tui;
using testing_support::install_fake_display;
using testing_support::set_mouse_cell;

namespace {

// A page filled with 0xEE, read through the shared Cells.
struct Page {
  // The fill 0xEE differs from the characters and attributes these tests draw, so a cell that
  // still holds it was not touched.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kPageBytes, 0xEE);
  uint8_t* data() { return bytes.data(); }
  // The result is a view into this page's bytes and must not outlive the page.
  testing_support::Cells cells() const { return {bytes.data()}; }
  uint8_t ch(int col, int row) const { return cells().character(col, row); }
  uint8_t attr(int col, int row) const { return cells().attribute(col, row); }
  std::string text(int first, int last, int row) const { return cells().text(first, last, row); }
};

TEST(Sprint, WritesCharacterAndAttributeAtTheCellOffset) {
  Page page;
  // The arguments are character, column, row, foreground, background, blink and page. Cell (80,
  // 50) starts at byte 49 * 160 + 79 * 2 = 7998, and the attribute holds the background in its
  // high half, so 15 on 1 is 0x1F.
  sprint(65, 1, 1, 15, 1, 0, page.data());
  sprint(65, 80, 50, 0, 15, 0, page.data());
  EXPECT_EQ(page.bytes[0], 65);
  EXPECT_EQ(page.bytes[1], 0x1F);
  EXPECT_EQ(page.bytes[7998], 65);
  EXPECT_EQ(page.bytes[7999], 0xF0);
}

TEST(Sprint, OutsideTheScreenChangesNothing) {
  Page page;
  const std::vector<uint8_t> before = page.bytes;
  // Column 81 of row 1 would fall on byte 160, which is the first cell of row 2. The column has to
  // be checked by itself, since such an offset is still inside the page.
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 51}, {-5, 3}}) sprint(65, x, y, 15, 1, 0, page.data());
  EXPECT_EQ(page.bytes, before);
}

TEST(Sprint, ForegroundMinusOneKeepsTheAttribute) {
  Page page;
  sprint(65, 3, 3, 15, 2, 0, page.data());
  // The background 1 given here is ignored as well: the whole attribute byte stays 0x2F.
  sprint(66, 3, 3, -1, 1, 0, page.data());
  EXPECT_EQ(page.ch(3, 3), 66);
  EXPECT_EQ(page.attr(3, 3), 0x2F);
}

TEST(Sprint, BlinkInvertsBitSeven) {
  Page page;
  sprint(65, 1, 1, 15, 1, 1, page.data());
  // Background 9 already has bit 7 set, so blinking turns 0x9F into 0x1F, where background 1 goes
  // from 0x1F to 0x9F.
  sprint(65, 2, 1, 15, 9, 1, page.data());
  EXPECT_EQ(page.attr(1, 1), 0x9F);
  EXPECT_EQ(page.attr(2, 1), 0x1F);
}

struct Placement {
  const char* text;
  int posx;
  int first;
};

TEST(Print, PlacesAndCentresTexts) {
  // A positive position is the first column. A negative one is the centre with its sign turned,
  // and 0 stands for centre 40. The first column is twice the centre less the length, halved and
  // rounded down: 11 characters at -40 give (80 - 11) / 2 = 34.
  const Placement cases[] = {
      {"[ CHANGES MADE ]", 0, 32}, {"[ CHANGES MADE ]", -40, 32}, {"[ WARNING ]", -40, 34},
      {"FONT SIZE", -39, 34},      {"abc", 7, 7},                 {"0  ( )", -15, 12},
  };
  for (const auto& c : cases) {
    Page page;
    print(c.text, c.posx, 10, 15, 1, 0, page.data());
    int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(page.text(c.first, c.first + n - 1, 10), c.text) << c.text << " at " << c.posx;
    // The cell before the text must be untouched, which catches a text that starts one column
    // early.
    EXPECT_EQ(page.ch(c.first - 1, 10), 0xEE) << c.text << " at " << c.posx;
  }
}

TEST(Print, TextLongerThanTwiceItsCentreDrawsNothing) {
  Page page;
  const std::vector<uint8_t> before = page.bytes;
  // Twice the centre is 80, so 81 characters are refused as a whole instead of being clipped. The
  // 80 characters of a later test are still drawn.
  print(std::string(81, 'x').c_str(), 0, 5, 15, 1, 0, page.data());
  EXPECT_EQ(page.bytes, before);
}

TEST(Print, TextCrossingTheRightEdgeIsClipped) {
  Page page;
  print("abcd", 78, 5, 15, 1, 0, page.data());
  EXPECT_EQ(page.text(78, 80, 5), "abc");
  // Without clipping, the d would run on into the first cell of the next row.
  EXPECT_EQ(page.ch(1, 6), 0xEE);
}

TEST(Print, TextCentredFromColumnZeroLosesItsFirstCharacter) {
  Page page;
  std::string text(80, 'x');
  text[0] = 'a';
  text[1] = 'b';
  print(text.c_str(), 0, 1, 15, 1, 0, page.data());  // centred: columns 0..79
  // The a falls on column 0 and is dropped, while the rest keep their places, so column 1 shows b
  // and the last x stands in column 79.
  EXPECT_EQ(page.text(1, 2, 1), "bx");
  EXPECT_EQ(page.ch(80, 1), 0xEE);
}

TEST(Print, NumbersIncludingNegative) {
  Page page;
  print(-5, 1, 1, 15, 1, 0, page.data());
  // A number is centred by the length of its digits: (80 - 3) / 2 gives column 38.
  print(255, 0, 2, 15, 1, 0, page.data());
  EXPECT_EQ(page.text(1, 2, 1), "-5");
  EXPECT_EQ(page.text(38, 40, 2), "255");
}

TEST(Box, DoubleFrameWithoutShadow) {
  Page page;
  // The right side of the frame stands at x2 - 1, here column 71, while the bottom row is y2
  // itself. Column x2 is left for the shadow.
  box(8, 22, 72, 28, 0, 2, 15, 9, page.data());
  EXPECT_EQ(page.ch(8, 22), 201);
  EXPECT_EQ(page.ch(71, 22), 187);
  EXPECT_EQ(page.ch(8, 28), 200);
  EXPECT_EQ(page.ch(71, 28), 188);
  EXPECT_EQ(page.ch(30, 22), 205);
  EXPECT_EQ(page.ch(8, 25), 186);
  EXPECT_EQ(page.ch(71, 25), 186);
  for (int row = 23; row <= 27; ++row)
    for (int col = 9; col <= 70; ++col) {
      ASSERT_EQ(page.ch(col, row), 32);
      ASSERT_EQ(page.attr(col, row), 0x9F);
    }
  for (int row = 21; row <= 29; ++row) EXPECT_EQ(page.ch(72, row), 0xEE);
  EXPECT_EQ(page.ch(30, 29), 0xEE);
}

TEST(Box, SingleFrameWithShadow) {
  Page page;
  box(10, 4, 20, 21, 1, 1, 15, 1, page.data());
  EXPECT_EQ(page.ch(10, 4), 218);
  EXPECT_EQ(page.ch(19, 4), 191);
  EXPECT_EQ(page.ch(10, 21), 192);
  EXPECT_EQ(page.ch(19, 21), 217);
  EXPECT_EQ(page.ch(15, 4), 196);
  EXPECT_EQ(page.ch(19, 10), 179);
  // The shadow lies one column right and one row down from the box. It therefore starts at row 5
  // and at column 11, and leaves (20, 4) and (10, 22) untouched.
  for (int row = 5; row <= 22; ++row) {
    EXPECT_EQ(page.ch(20, row), 176) << row;
    EXPECT_EQ(page.attr(20, row), 0x08) << row;
  }
  for (int col = 11; col <= 20; ++col) EXPECT_EQ(page.ch(col, 22), 176) << col;
  EXPECT_EQ(page.ch(20, 4), 0xEE);
  EXPECT_EQ(page.ch(10, 22), 0xEE);
}

TEST(Box, NegativeSetKeepsTheInsideAndZeroPaintsBlanks) {
  Page page;
  // Set -1 draws the same single frame as set 1 but skips the fill, so what was inside the box
  // stays.
  box(2, 2, 10, 6, 0, -1, 15, 1, page.data());
  EXPECT_EQ(page.ch(2, 2), 218);
  EXPECT_EQ(page.ch(5, 4), 0xEE);

  Page blank;
  box(2, 2, 10, 6, 1, 0, 15, 2, blank.data());
  for (int row = 2; row <= 6; ++row)
    for (int col = 2; col <= 9; ++col) {
      ASSERT_EQ(blank.ch(col, row), 32);
      ASSERT_EQ(blank.attr(col, row), 0x2F);
    }
  EXPECT_EQ(blank.ch(10, 4), 176);  // a blank frame has its shadow
}

TEST(Box, OtherSetDrawsNoFrameButStillFills) {
  Page page;
  // A shadow is asked for here, but with a set that has no frame it is left out too.
  box(2, 2, 10, 6, 1, 3, 15, 1, page.data());
  EXPECT_EQ(page.ch(2, 2), 0xEE);
  EXPECT_EQ(page.ch(5, 4), 32);
  EXPECT_EQ(page.ch(10, 4), 0xEE);
}

// Boxes that reach past the screen's edges, and a colour of -1 (characters only), against the
// same box drawn one cell at a time with sprint, which clips each cell.
TEST(Box, ClipsAtTheScreenEdgesAsCellByCellDrawingDoes) {
  struct Case {
    int x1, y1, x2, y2, shadow, set, col1;
  };
  // The box from column 40 to 41 is one column wide, so both sides share column 40 and the right
  // corners, drawn last, win. The other cases cross each edge of the screen or keep the
  // attributes.
  const Case cases[] = {{-5, -3, 12, 8, 1, 1, 15},  {70, 45, 90, 60, 1, 2, 14}, {0, 0, 82, 52, 1, 0, 7},
                        {75, 2, 81, 9, 0, -2, 15}, {3, 49, 20, 51, 1, 1, -1},  {40, 10, 41, 11, 1, 1, 12}};
  for (const Case& c : cases) {
    Page drawn, expected;
    box(c.x1, c.y1, c.x2, c.y2, c.shadow, c.set, c.col1, 1, drawn.data());
    const int set = c.set < 0 ? -c.set : c.set;
    const uint8_t h = set == 1 ? 196 : set == 2 ? 205 : 32, v = set == 1 ? 179 : set == 2 ? 186 : 32;
    // There are corner rows for sets 1 and 2 only, so a case added above must keep its set between
    // -2 and 2.
    const uint8_t corners[2][4] = {{218, 191, 192, 217}, {201, 187, 200, 188}};
    const uint8_t* corner = set == 0 ? nullptr : corners[set - 1];
    uint8_t* page = expected.data();
    if (c.set >= 0)
      for (int y = c.y1 + 1; y <= c.y2 - 1; ++y)
        for (int x = c.x1 + 1; x <= c.x2 - 1; ++x) sprint(32, x, y, c.col1, 1, 0, page);
    // The order of these steps decides who owns a shared cell. The lines run over some of the
    // corner cells, so the corners must come after them.
    for (int x = c.x1 + 1; x <= c.x2 - 1; ++x) {
      sprint(h, x, c.y1, c.col1, 1, 0, page);
      sprint(h, x, c.y2, c.col1, 1, 0, page);
    }
    for (int y = c.y1 + 1; y <= c.y2; ++y) {
      sprint(v, c.x1, y, c.col1, 1, 0, page);
      sprint(v, c.x2 - 1, y, c.col1, 1, 0, page);
    }
    sprint(corner ? corner[0] : 32, c.x1, c.y1, c.col1, 1, 0, page);
    sprint(corner ? corner[1] : 32, c.x2 - 1, c.y1, c.col1, 1, 0, page);
    sprint(corner ? corner[2] : 32, c.x1, c.y2, c.col1, 1, 0, page);
    sprint(corner ? corner[3] : 32, c.x2 - 1, c.y2, c.col1, 1, 0, page);
    if (c.shadow == 1) {
      // The shadow has its own colour, 8 on 0, even where the box itself is drawn with a
      // foreground of -1.
      for (int x = c.x1 + 1; x <= c.x2; ++x) sprint(176, x, c.y2 + 1, 8, 0, 0, page);
      for (int y = c.y1 + 1; y <= c.y2 + 1; ++y) sprint(176, c.x2, y, 8, 0, 0, page);
    }
    EXPECT_EQ(drawn.bytes, expected.bytes) << "box from " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Echopointer, RedrawsTheCellBlackOnWhite) {
  Page page;
  sprint(219, 5, 7, 15, 1, 0, page.data());
  // The cell comes from io.xc and io.yc, set here directly in place of a mouse read. The character
  // is kept and only its attribute becomes 0 on 15.
  io.xc = 5;
  io.yc = 7;
  echopointer(page.data());
  EXPECT_EQ(page.ch(5, 7), 219);
  EXPECT_EQ(page.attr(5, 7), 0xF0);
}

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    tui::reset();
    // A new Input drops keys and mouse state left by an earlier test, and the new display starts
    // its pause total at zero.
    platform::input() = platform::Input{};
    display = &install_fake_display();
  }
  testing_support::FakeDisplay* display = nullptr;
};

TEST_F(Pointer, MousestatMapsPixelsToCells) {
  // A cell is 8 pixels wide and high: pixel 7 is in cell 7 / 8 + 1 = 1 and pixel 8 in cell 2.
  // Button bit 0 is the left, bit 1 the right and bit 2 the middle one.
  testing_support::set_mouse(7, 8, 0b101);
  mousestat();
  EXPECT_EQ(io.xc, 1);
  EXPECT_EQ(io.yc, 2);
  EXPECT_EQ(io.lb, 1);
  EXPECT_EQ(io.rb, 0);
  EXPECT_EQ(io.mb, 1);
  testing_support::set_mouse(639, 399, 0b010);
  mousestat();
  EXPECT_EQ(io.xc, 80);
  EXPECT_EQ(io.yc, 50);
  EXPECT_EQ(io.rb, 1);
}

TEST_F(Pointer, SetmousestatPutsTheLastPixelOfTheCellAndClipsAtTheEdges) {
  setmousestat(1, 1);
  EXPECT_EQ(platform::input().x, 7);
  EXPECT_EQ(platform::input().y, 7);
  // Column 0 gives pixel -1, which is clipped to 0 and so reads as cell 1. Row 51 gives 407,
  // clipped to 399, which is cell 50.
  setmousestat(0, 51);
  mousestat();
  EXPECT_EQ(io.xc, 1);
  EXPECT_EQ(io.yc, 50);
  setmousestat(81, 0);
  mousestat();
  EXPECT_EQ(io.xc, 80);
  EXPECT_EQ(io.yc, 1);
}

TEST_F(Pointer, RangeTakesTheHorizontalLimitFirst) {
  init();
  // The limits are the last pixels allowed: 159 / 8 + 1 = 20 columns and 79 / 8 + 1 = 10 rows.
  // Exchanged limits would give 10 and 20 instead.
  range(159, 79);  // columns 1..20, rows 1..10
  setmousestat(80, 50);
  mousestat();
  EXPECT_EQ(io.xc, 20);
  EXPECT_EQ(io.yc, 10);
  init();  // the whole screen again for the tests that follow
}

TEST_F(Pointer, RectangleNeedsExactButtonsAndPauses) {
  set_mouse_cell(30, 27, 1);
  mousestat();
  // The last two arguments are the left and right button states wanted. A hit pauses for 40 ms and
  // a miss adds nothing, so the total is still 40 at the end.
  EXPECT_EQ(coords(30, 27, 38, 27, 1, 0), 1);
  EXPECT_EQ(display->paused_ms, 40);
  EXPECT_EQ(coords(31, 27, 38, 27, 1, 0), 0);
  EXPECT_EQ(coords(30, 27, 38, 27, 0, 1), 0);
  set_mouse_cell(30, 27, 3);  // both buttons
  mousestat();
  EXPECT_EQ(coords(30, 27, 38, 27, 1, 0), 0);
  EXPECT_EQ(display->paused_ms, 40);
}

TEST_F(Pointer, PointReadsTheMouseAgainSoSpaceDoesNotReachIt) {
  set_mouse_cell(29, 28, 0);
  mousestat();
  platform::input().keys.push_char(32);
  pollkeys();
  EXPECT_EQ(io.lb, 1);
  EXPECT_EQ(coords(30, 27, 38, 27, 1, 0), 0);
  EXPECT_EQ(coords(29, 28, 29, 28, 1, 0), 1);  // the rectangle sees the space bar
  EXPECT_EQ(coords(29, 28, 1, 0), 0);          // the point reads the real button
  EXPECT_EQ(io.lb, 0);
  // No mousestat follows this move, because the point form of coords reads the mouse itself.
  set_mouse_cell(29, 28, 1);
  EXPECT_EQ(coords(29, 28, 1, 0), 1);
  // One rectangle hit gave 40 ms and one point hit 50 ms. The misses between them did not pause.
  EXPECT_EQ(display->paused_ms, 40 + 50);
}

// A small table for the shared hit routines: a rectangle and a point that share cell (12, 5),
// a rectangle for the right button and a one-cell rectangle on the shared cell.
const Control kTable[] = {
    button(10, 5, "<AB>", 100),
    point(12, 5),
    {10, 5, 13, 5, nullptr, 0, 1, Hit::rectangle, 0},
    {12, 5, 12, 5, nullptr, 1, 0, Hit::rectangle, 150},
};

TEST_F(Pointer, FirstHitStopsAtTheFirstControlHitFromWhereItStarts) {
  struct Case {
    int col, row;
    uint16_t buttons;
    std::size_t from, first;
    long paused;  // the hit's own pause only: no row after it is tested
  };
  // A result of 4, the size of the table, means that nothing was hit, also when the search starts
  // at 4. The pauses of 100 and 150 ms in the table are not spent by firsthit, so a hit costs 40
  // ms for a rectangle or 50 for a point.
  const Case cases[] = {
      {12, 5, 1, 0, 0, 40}, {12, 5, 1, 1, 1, 50}, {12, 5, 1, 2, 3, 40}, {11, 5, 1, 1, 4, 0},
      {11, 5, 2, 0, 2, 40}, {30, 9, 1, 0, 4, 0},  {12, 5, 1, 4, 4, 0},
  };
  for (const Case& c : cases) {
    display->paused_ms = 0;
    set_mouse_cell(c.col, c.row, c.buttons);
    mousestat();
    EXPECT_EQ(firsthit(kTable, c.from), c.first) << c.col << "," << c.row << " from " << c.from;
    EXPECT_EQ(display->paused_ms, c.paused) << c.col << "," << c.row << " from " << c.from;
  }
}

TEST_F(Pointer, FirstHitLetsAPointReadTheMouseWhereARectangleSeesThePassState) {
  set_mouse_cell(12, 5, 0);
  mousestat();
  set_mouse_cell(12, 5, 1);  // pressed after the pass read the pointer
  // Row 0 covers the cell too but still sees the left button up from the earlier read, so it
  // misses and row 1 is the first hit.
  EXPECT_EQ(firsthit(kTable), 1u);
  EXPECT_EQ(io.lb, 1);  // the point's own read, which the rows after it see
  EXPECT_EQ(firsthit(kTable, 2), 3u);
}

TEST_F(Pointer, EachHitRunsEveryHitInTableOrderEachFollowedByItsPause) {
  set_mouse_cell(12, 5, 1);
  mousestat();
  std::vector<std::pair<int, long>> ran;  // the row run and the pauses up to its action
  auto record = [&](const Control& c) {
    // The row number is the distance from the start of the table, which works because eachhit
    // passes the table's own rows and not copies.
    ran.emplace_back(static_cast<int>(&c - kTable), display->paused_ms);
  };
  eachhit(kTable, record);
  // Row 0 runs after its 40 ms hit, then its own 100 and the point's 50 bring the total to 190.
  // Row 1 has no pause of its own, row 2 wants the right button, and row 3 runs at 230 before its
  // final 150.
  const std::vector<std::pair<int, long>> expected = {{0, 40}, {1, 40 + 100 + 50}, {3, 190 + 40}};
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(display->paused_ms, 230 + 150);

  ran.clear();
  set_mouse_cell(30, 9, 1);
  mousestat();
  eachhit(kTable, record);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(display->paused_ms, 380);
}

bool pending = false;
// Asking also clears the request, so one request gives at most one hit.
bool takepending() {
  const bool was = pending;
  pending = false;
  return was;
}

TEST_F(Pointer, ARequestHitsTheControlOnlyWhenThePointerMisses) {
  const Control quit = requested(button(67, 46, "< QUIT >"), takepending);
  struct Case {
    int col;
    bool pending, hits, pendingafter;
    long paused;
  };
  // The text is 8 characters from column 67, so the button covers columns 67 to 74: column 70 is
  // on it and 20 is not. The state of pending afterwards shows whether the request was asked.
  const Case cases[] = {
      {70, true, true, true, 40},    // the pointer's hit: the request is not asked
      {20, true, true, false, 0},    // the request's hit takes it, without the pointer's pause
      {20, false, false, false, 0},  // neither
  };
  for (const Case& c : cases) {
    display->paused_ms = 0;
    pending = c.pending;
    set_mouse_cell(c.col, 46, 1);
    mousestat();
    EXPECT_EQ(hit(quit), c.hits ? 1 : 0) << c.col << " " << c.pending;
    EXPECT_EQ(pending, c.pendingafter) << c.col << " " << c.pending;
    EXPECT_EQ(display->paused_ms, c.paused) << c.col << " " << c.pending;
  }
}

TEST_F(Pointer, ArrowMovesThePointerOnePassAfterThePress) {
  set_mouse_cell(40, 20, 0);
  mousestat();
  platform::input().keys.push_extended(80);  // Down
  // This pass reads the 0 of the extended key, so nothing moves yet. The scan code 80 comes with
  // the next pass and moves the pointer down by one row.
  pollkeys();
  EXPECT_EQ(io.keyhit, 0);
  mousestat();
  EXPECT_EQ(io.yc, 20);
  pollkeys();
  EXPECT_EQ(io.keyhit, 80);
  EXPECT_EQ(io.yc, 20);  // the driver moved; io.xc, io.yc follow at the next read
  mousestat();
  EXPECT_EQ(io.yc, 21);
  EXPECT_EQ(io.xc, 40);
}

TEST_F(Pointer, ArrowsStopAtTheScreenEdges) {
  set_mouse_cell(1, 50, 0);
  mousestat();
  for (uint8_t scan : {80, 75}) {
    platform::input().keys.push_extended(scan);
    // Each arrow takes two passes, one for its 0 and one for its scan code. From the bottom left
    // cell, Down and Left must both leave the pointer where it is.
    pollkeys();
    pollkeys();
    mousestat();
  }
  EXPECT_EQ(io.xc, 1);
  EXPECT_EQ(io.yc, 50);
}

TEST_F(Pointer, LettersMoveLikeArrowsAndBackspaceIsTheRightButton) {
  set_mouse_cell(40, 20, 0);
  mousestat();
  // The codes of M and H are 77 and 72, the scan codes of Right and Up. Two steps right and one up
  // lead from (40, 20) to (42, 19), each in a single pass as no 0 comes first.
  for (char key : {'M', 'M', 'H'}) {
    platform::input().keys.push_char(static_cast<uint8_t>(key));
    pollkeys();
    mousestat();
  }
  EXPECT_EQ(io.xc, 42);
  EXPECT_EQ(io.yc, 19);
  platform::input().keys.push_char(8);
  pollkeys();
  EXPECT_EQ(io.rb, 1);
  EXPECT_EQ(io.lb, 0);
}

TEST_F(Pointer, OfTwoKeysInOnePassTheSecondIsLost) {
  platform::input().keys.push_char('a');
  platform::input().keys.push_char('b');
  // One pass takes the first key and empties the buffer, so the b is gone before the next pass.
  pollkeys();
  EXPECT_EQ(io.keyhit, 'a');
  pollkeys();
  EXPECT_EQ(io.keyhit, 0);
}

TEST_F(Pointer, TheScanCodeOfAnExtendedKeySurvivesTheEmptying) {
  platform::input().keys.push_extended(73);
  platform::input().keys.push_char('x');
  // This pass reads the 0 and throws away the x, but keeps 73 because it is the other half of the
  // key just begun. The next pass delivers it and the one after finds nothing.
  pollkeys();
  EXPECT_EQ(io.keyhit, 0);
  pollkeys();
  EXPECT_EQ(io.keyhit, 73);
  pollkeys();
  EXPECT_EQ(io.keyhit, 0);
}

}  // namespace
