// The renderer: cells, colours, blinking and the cursor in both modes, and PNG screenshots.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/displays/renderer.h"
#include "platform/platform.h"
#include "platform/vga.h"

namespace {

using platform::Adapter;
using platform::Mode;
using platform::vga::kPalette;

constexpr uint64_t kOn = 0;           // both blink phases on
constexpr uint64_t kOff = 600;        // frame 42: cursor on again, text blink off
constexpr uint64_t kCursorOff = 300;  // frame 21: cursor off, text blink on

// An adapter of the given mode with every cell a blank on black and a few test glyphs, drawn
// in cells `dots` pixels wide.
struct Screen {
  std::unique_ptr<Adapter> adapter = std::make_unique<Adapter>();
  int dots = 8;
  std::vector<uint32_t> pixels;

  explicit Screen(Mode mode, int cell_dots = 8)
      : dots(cell_dots), pixels(platform::picture_width_px(cell_dots) * platform::kScreenHeightPx) {
    adapter->mode = mode;
    adapter->cursor_shape = 0x2000;
    // Code 1: a frame with a diagonal; code 2: each scan line's number in its low bits.
    const uint8_t frame[16] = {0xFF, 0x81, 0xA1, 0x91, 0x89, 0x85, 0x83, 0xFF,
                               0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0};
    std::memcpy(glyph(1), frame, 16);
    for (int line = 0; line < 32; ++line) glyph(2)[line] = static_cast<uint8_t>(line);
  }
  uint8_t* glyph(int code) { return adapter->font[0] + code * platform::kGlyphStride; }
  void put(int col, int row, uint8_t code, uint8_t attribute) {
    adapter->text[(row - 1) * 160 + (col - 1) * 2] = code;
    adapter->text[(row - 1) * 160 + (col - 1) * 2 + 1] = attribute;
  }
  void render(uint64_t time_ms) { platform::render(*adapter, time_ms, pixels.data(), dots); }

  // The cell's pixels as palette indexes in hex, a line a scan line.
  std::string cell(int col, int row) const {
    int height = adapter->cell_height_px();
    std::string picture;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < dots; ++x) {
        uint32_t rgb =
            pixels[((row - 1) * height + y) * platform::picture_width_px(dots) + (col - 1) * dots + x];
        int index = 0;
        while (index < 16 && kPalette[index] != rgb) ++index;
        picture += index < 16 ? "0123456789ABCDEF"[index] : '?';
      }
      picture += '\n';
    }
    return picture;
  }
};

std::string lines(const std::string& line, int count) {
  std::string out;
  for (int n = 0; n < count; ++n) out += line + "\n";
  return out;
}

TEST(Renderer, CellIn80x50ModeShowsEightLinesOfItsGlyph) {
  Screen screen(Mode::text80x50);
  screen.put(3, 2, 1, 0x1E);
  screen.render(kOn);
  EXPECT_EQ(screen.cell(3, 2),
            "EEEEEEEE\n"
            "E111111E\n"
            "E1E1111E\n"
            "E11E111E\n"
            "E111E11E\n"
            "E1111E1E\n"
            "E11111EE\n"
            "EEEEEEEE\n");
  EXPECT_EQ(screen.cell(2, 2), lines("00000000", 8));
  EXPECT_EQ(screen.cell(4, 2), lines("00000000", 8));
  EXPECT_EQ(screen.cell(3, 1), lines("00000000", 8));
  EXPECT_EQ(screen.cell(3, 3), lines("00000000", 8));
}

TEST(Renderer, CellInTextMode3ShowsSixteenLinesOfItsGlyph) {
  Screen screen(Mode::text3);
  screen.put(3, 2, 1, 0x1E);
  screen.render(kOn);
  EXPECT_EQ(screen.cell(3, 2),
            "EEEEEEEE\n"
            "E111111E\n"
            "E1E1111E\n"
            "E11E111E\n"
            "E111E11E\n"
            "E1111E1E\n"
            "E11111EE\n"
            "EEEEEEEE\n"
            "1111EEEE\n"
            "EEEE1111\n"
            "1111EEEE\n"
            "EEEE1111\n"
            "1111EEEE\n"
            "EEEE1111\n"
            "1111EEEE\n"
            "EEEE1111\n");
  // Rows 3 of 16 lines start at pixel row 32: the cell below holds the blank.
  EXPECT_EQ(screen.cell(3, 3), lines("00000000", 16));
}

// In 9-dot cells the box-drawing line joins the next cell through the ninth column, while a
// letter keeps a column of background after its eighth.
TEST(Renderer, NinthDotRepeatsTheEighthForLineDrawingOnly) {
  Screen screen(Mode::text80x50, 9);
  const uint8_t line[8] = {0, 0, 0, 0xFF, 0, 0, 0, 0};
  const uint8_t letter[8] = {0xC3, 0xC3, 0xC3, 0xFF, 0xC3, 0xC3, 0xC3, 0x00};
  std::memcpy(screen.glyph(0xC4), line, 8);
  std::memcpy(screen.glyph('H'), letter, 8);
  screen.put(3, 2, 0xC4, 0x1E);
  screen.put(4, 2, 'H', 0x1E);
  screen.render(kOn);
  EXPECT_EQ(screen.cell(3, 2), lines("111111111", 3) + "EEEEEEEEE\n" + lines("111111111", 4));
  EXPECT_EQ(screen.cell(4, 2), lines("EE1111EE1", 3) + "EEEEEEEE1\n" + lines("EE1111EE1", 3) + "111111111\n");
  EXPECT_EQ(screen.cell(5, 2), lines("000000000", 8));
  EXPECT_EQ(screen.cell(2, 2), lines("000000000", 8));
  // The range of the codes that join: C0h to DFh.
  struct Case {
    uint8_t code;
    const char* line;
  };
  for (const Case& c :
       {Case{0xBF, "1111111E1"}, Case{0xC0, "1111111EE"}, Case{0xDF, "1111111EE"}, Case{0xE0, "1111111E1"}}) {
    std::fill_n(screen.glyph(c.code), 8, 0x01);
    screen.put(10, 10, c.code, 0x1E);
    screen.render(kOn);
    EXPECT_EQ(screen.cell(10, 10), lines(c.line, 8)) << std::hex << int(c.code);
  }
}

// The last cell of each mode ends at the last pixel of the 640 x 400 screen.
TEST(Renderer, LastCellFillsTheBottomRightCorner) {
  for (Mode mode : {Mode::text80x50, Mode::text3}) {
    Screen screen(mode);
    int height = screen.adapter->cell_height_px();
    screen.put(80, screen.adapter->rows(), 2, 0x0F);
    screen.render(kOn);
    std::string want;
    for (int line = 0; line < height; ++line) {
      for (int x = 0; x < 8; ++x) want += (line & (0x80 >> x)) ? 'F' : '0';
      want += '\n';
    }
    EXPECT_EQ(screen.cell(80, screen.adapter->rows()), want) << height;
    EXPECT_EQ(screen.pixels.back(), kPalette[15]);  // the last line's number is odd
  }
}

TEST(Renderer, AttributeBit7IsBrightBackgroundOrBlink) {
  struct Case {
    bool blink;
    uint64_t time_ms;
    uint8_t attribute;
    char fore, back;
  };
  const Case cases[] = {
      {false, kOn, 0xCE, 'E', 'C'},  // bright red background, never blinks
      {false, kOff, 0xCE, 'E', 'C'},      {false, kOn, 0xF0, '0', 'F'},
      {true, kOn, 0xCE, 'E', '4'},   // blinking: background 0..7, text shown...
      {true, kOff, 0xCE, '4', '4'},  // ...and hidden in the off phase
      {true, kOff, 0x4E, 'E', '4'},  // bit 7 clear: no blinking
      {true, kCursorOff, 0xCE, 'E', '4'},
  };
  for (const Case& c : cases) {
    Screen screen(Mode::text80x50);
    screen.adapter->blink = c.blink;
    screen.put(10, 10, 1, c.attribute);
    screen.render(c.time_ms);
    std::string top(8, c.fore), side = c.fore + std::string(6, c.back) + c.fore;
    EXPECT_EQ(screen.cell(10, 10).substr(0, 18), top + "\n" + side + "\n")
        << "blink " << c.blink << " at " << c.time_ms << " ms, attribute " << int(c.attribute);
  }
}

TEST(Renderer, BlinkPhasesFollowA70HzVga) {
  struct Case {
    uint64_t time_ms;
    bool cursor_on, text_on;
  };
  const Case cases[] = {
      {0, true, true},     {228, true, true},    // frame 15
      {229, false, true},  {457, false, true},   // frames 16 and 31
      {458, true, false},  {685, true, false},   // frames 32 and 47
      {686, false, false}, {914, false, false},  // frames 48 and 63
      {915, true, true},                         // frame 64: both periods begin again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::cursor_phase_on(c.time_ms), c.cursor_on) << c.time_ms << " ms";
    EXPECT_EQ(platform::blink_phase_on(c.time_ms), c.text_on) << c.time_ms << " ms";
  }
}

// A live display sleeps until the next phase: the time it is given is exactly the time to
// the next millisecond at which the phase has turned.
TEST(Renderer, TimeToThePhaseChangeEndsAtTheFirstMillisecondOfTheNextPhase) {
  struct Phase {
    const char* name;
    bool (*on)(uint64_t);
    uint64_t (*ms_to_change)(uint64_t);
  };
  const Phase phases[] = {{"cursor", platform::cursor_phase_on, platform::ms_to_cursor_phase_change},
                          {"blink", platform::blink_phase_on, platform::ms_to_blink_phase_change}};
  for (const Phase& phase : phases) {
    for (uint64_t now = 0; now < 3000; ++now) {
      uint64_t want = 1;
      while (phase.on(now + want) == phase.on(now)) ++want;
      ASSERT_EQ(phase.ms_to_change(now), want) << phase.name << " at " << now << " ms";
    }
  }
  EXPECT_EQ(platform::ms_to_cursor_phase_change(0), 229u);
  EXPECT_EQ(platform::ms_to_blink_phase_change(0), 458u);
}

TEST(Renderer, CursorDrawsItsScanLinesInTheCellForeground) {
  struct Case {
    Mode mode;
    uint16_t shape;
    uint64_t time_ms;
    int first, last;  // lines drawn, or first > last for none
  };
  const Case cases[] = {
      {Mode::text80x50, 0x0304, kOn, 3, 4},
      {Mode::text80x50, 0x0304, kOff, 3, 4},        // text blink off, cursor on
      {Mode::text80x50, 0x0304, kCursorOff, 1, 0},  // the cursor's own off phase
      {Mode::text80x50, 0x0007, kOn, 0, 7},
      {Mode::text80x50, 0x061F, kOn, 6, 7},  // clipped to the cell
      {Mode::text80x50, 0x0D0E, kOn, 1, 0},  // starts below an 8-line cell
      {Mode::text80x50, 0x7FFF, kOn, 1, 0},  // hidden
      {Mode::text80x50, 0x2304, kOn, 1, 0},  // bit 5 of the first line hides
      {Mode::text80x50, 0x0503, kOn, 1, 0},  // first below last: nothing
      {Mode::text3, 0x0D0E, kOn, 13, 14},
      {Mode::text3, 0x000F, kOn, 0, 15},
  };
  for (const Case& c : cases) {
    Screen screen(c.mode);
    screen.put(5, 3, ' ', 0x1A);
    screen.adapter->cursor_shape = c.shape;
    screen.adapter->cursor_col = 5;
    screen.adapter->cursor_row = 3;
    screen.render(c.time_ms);
    std::string want;
    for (int line = 0; line < screen.adapter->cell_height_px(); ++line)
      want += line >= c.first && line <= c.last ? "AAAAAAAA\n" : "11111111\n";
    EXPECT_EQ(screen.cell(5, 3), want) << "shape " << std::hex << c.shape << std::dec << " at " << c.time_ms;
    EXPECT_EQ(screen.cell(6, 3), lines("00000000", screen.adapter->cell_height_px()));
    EXPECT_EQ(screen.cell(5, 4), lines("00000000", screen.adapter->cell_height_px()));
  }
}

TEST(Renderer, CursorOutsideTheScreenDrawsNothing) {
  for (auto [col, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 51}}) {
    Screen screen(Mode::text80x50);
    screen.adapter->cursor_shape = 0x0007;
    screen.adapter->cursor_col = col;
    screen.adapter->cursor_row = row;
    screen.render(kOn);
    for (uint32_t pixel : screen.pixels) ASSERT_EQ(pixel, 0u) << col << ", " << row;
  }
}

// The picture worked out pixel by pixel, the plain way: the reference for the renderer's
// vectorised cell loop and for the incremental renderer.
std::vector<uint32_t> reference_picture(const Adapter& a, uint64_t time_ms, int dots = 8) {
  const int width = platform::picture_width_px(dots);
  std::vector<uint32_t> pixels(width * platform::kScreenHeightPx);
  const int height = a.cell_height_px();
  for (int y = 0; y < platform::kScreenHeightPx; ++y) {
    for (int x = 0; x < width; ++x) {
      const int col = x / dots, row = y / height, line = y % height;
      const uint8_t code = a.text[(row * 80 + col) * 2], attribute = a.text[(row * 80 + col) * 2 + 1];
      // The ninth dot is the eighth's for the line-drawing codes, else background.
      const int dot = x % dots == 8 ? (code >= 0xC0 && code <= 0xDF ? 7 : -1) : x % dots;
      const bool bit = dot >= 0 && (a.font[0][code * platform::kGlyphStride + line] & (0x80 >> dot));
      const int back = a.blink ? (attribute >> 4) & 7 : attribute >> 4;
      const bool hidden = a.blink && (attribute & 0x80) && !platform::blink_phase_on(time_ms);
      int colour = bit && !hidden ? attribute & 15 : back;
      const int first = (a.cursor_shape >> 8) & 0x1F, last = a.cursor_shape & 0x1F;
      if (a.cursor_visible() && platform::cursor_phase_on(time_ms) && col == a.cursor_col - 1 &&
          row == a.cursor_row - 1 && line >= first && line <= last)
        colour = attribute & 15;
      pixels[y * width + x] = kPalette[colour];
    }
  }
  return pixels;
}

// Every code and attribute somewhere, random glyphs.
void fill_at_random(Adapter& a, std::mt19937& random) {
  for (auto& byte : a.text) byte = static_cast<uint8_t>(random());
  for (auto& byte : a.font[0]) byte = static_cast<uint8_t>(random());
}

size_t differing_pixels(const std::vector<uint32_t>& want, const uint32_t* got) {
  size_t count = 0;
  for (size_t n = 0; n < want.size(); ++n) count += want[n] != got[n];
  return count;
}

TEST(Renderer, WholeScreensMatchThePixelByPixelReference) {
  struct Case {
    Mode mode;
    bool blink;
    uint16_t cursor_shape;
    uint64_t time_ms;
    int dots = 8;
  };
  const Case cases[] = {
      {Mode::text80x50, false, 0x0304, kOn}, {Mode::text80x50, true, 0x0007, kOn},
      {Mode::text80x50, true, 0x0007, kOff}, {Mode::text80x50, true, 0x0304, kCursorOff},
      {Mode::text3, true, 0x0D0E, kOn},      {Mode::text3, true, 0x000F, kOff},
      {Mode::text3, false, 0x2000, kOn},     {Mode::text80x50, true, 0x0007, kOff, 9},
      {Mode::text3, true, 0x0D0E, kOn, 9},   {Mode::text3, false, 0x000F, kCursorOff, 9},
  };
  std::mt19937 random(17);
  for (const Case& c : cases) {
    Screen screen(c.mode, c.dots);
    fill_at_random(*screen.adapter, random);
    screen.adapter->blink = c.blink;
    screen.adapter->cursor_shape = c.cursor_shape;
    screen.adapter->cursor_col = 80;
    screen.adapter->cursor_row = screen.adapter->rows();
    screen.render(c.time_ms);
    EXPECT_EQ(differing_pixels(reference_picture(*screen.adapter, c.time_ms, c.dots), screen.pixels.data()),
              0u)
        << c.dots << " dots, mode " << int(c.mode) << ", blink " << c.blink << ", cursor " << std::hex
        << c.cursor_shape << std::dec << " at " << c.time_ms << " ms";
  }
}

// The incremental renderer through a session: after every step its picture is the whole
// render's, and every pixel that changed lies in one of the rectangles it gave, which do not
// overlap and hold whole cells.
TEST(IncrementalRenderer, FollowsASessionPixelForPixel) {
  Screen screen(Mode::text80x50);
  Adapter& a = *screen.adapter;
  std::mt19937 random(4);
  fill_at_random(a, random);
  a.cursor_shape = 0x2000;
  platform::Renderer renderer;
  std::vector<uint32_t> before(screen.pixels.size());
  uint64_t time_ms = 0;

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  auto put = [&](int col, int row, uint8_t code, uint8_t attribute) {
    screen.put(col, row, code, attribute);
  };
  const Step steps[] = {
      {"first frame", [] {}},
      {"nothing", [] {}},
      {"one cell", [&] { put(40, 25, 'A', 0x1E); }},
      {"pointer cell and coordinates",
       [&] { put(3, 1, '1', 0x70), put(4, 1, '7', 0x70), put(60, 40, 219, 0x0F); }},
      {"a block of cells",
       [&] {
         for (int row = 10; row <= 20; ++row)
           for (int col = 5; col <= 30; ++col) put(col, row, static_cast<uint8_t>(row + col), 0x4A);
       }},
      {"blinking cells, phase on", [&] { a.blink = true, put(10, 3, 'B', 0x9C), put(70, 45, 'C', 0xF1); }},
      {"blink phase off", [&] { time_ms = kOff; }},
      {"blink phase on again", [&] { time_ms = 915; }},
      {"bright backgrounds", [&] { a.blink = false; }},
      {"phase change without blinking", [&] { time_ms = kOff; }},
      {"blinking again in its off phase", [&] { a.blink = true; }},
      {"cursor shown", [&] { time_ms = 915, a.cursor_shape = 0x0304, a.cursor_col = 12, a.cursor_row = 7; }},
      {"cursor off phase", [&] { time_ms = 915 + 229; }},
      {"cursor on phase", [&] { time_ms = 915 + 458; }},
      {"cursor moved", [&] { a.cursor_col = 13; }},
      {"cursor cell's colour", [&] { put(13, 7, ' ', 0x2C); }},
      {"cursor shape", [&] { a.cursor_shape = 0x0007; }},
      {"cursor off the screen", [&] { a.cursor_row = 51; }},
      {"cursor back, then hidden", [&] { a.cursor_row = 50, a.cursor_shape = 0x2000; }},
      {"one glyph loaded",
       [&] {
         uint8_t rows[8] = {0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x00, 0xFF};
         std::memcpy(screen.glyph('A'), rows, 8);
       }},
      {"a glyph's unshown scan lines", [&] { screen.glyph('A')[20] ^= 0xFF; }},
      {"a whole font loaded",
       [&] {
         for (auto& byte : a.font[0]) byte = static_cast<uint8_t>(random());
       }},
      {"text mode 3",
       [&] { a.mode = Mode::text3, a.cursor_shape = 0x0D0E, a.cursor_col = 1, a.cursor_row = 1; }},
      {"cells in text mode 3", [&] { put(80, 25, 'Z', 0xCF), put(1, 2, 'Y', 0x07); }},
      {"text below row 25", [&] { put(5, 30, 'X', 0x07); }},
      {"the 80x50 mode", [&] { a.mode = Mode::text80x50; }},
      {"the whole screen", [&] { fill_at_random(a, random); }},
  };
  for (const Step& step : steps) {
    step.change();
    std::copy_n(renderer.pixels(), before.size(), before.begin());
    const std::vector<platform::PixelRect> rects = renderer.update(a, time_ms);
    screen.render(time_ms);
    ASSERT_EQ(differing_pixels(screen.pixels, renderer.pixels()), 0u) << step.what;

    std::vector<int> covered(before.size());
    for (const platform::PixelRect& box : rects) {
      EXPECT_EQ(box.x_px % 8, 0) << step.what;
      EXPECT_EQ(box.width_px % 8, 0) << step.what;
      EXPECT_EQ(box.y_px % a.cell_height_px(), 0) << step.what;
      EXPECT_EQ(box.height_px % a.cell_height_px(), 0) << step.what;
      ASSERT_TRUE(box.x_px >= 0 && box.y_px >= 0 && box.width_px > 0 && box.height_px > 0 &&
                  box.x_px + box.width_px <= 640 && box.y_px + box.height_px <= 400)
          << step.what;
      for (int y = box.y_px; y < box.y_px + box.height_px; ++y)
        for (int x = box.x_px; x < box.x_px + box.width_px; ++x) ++covered[y * 640 + x];
    }
    size_t outside = 0, overlapping = 0;
    for (size_t n = 0; n < before.size(); ++n) {
      outside += before[n] != renderer.pixels()[n] && covered[n] == 0;
      overlapping += covered[n] > 1;
    }
    EXPECT_EQ(outside, 0u) << step.what;
    EXPECT_EQ(overlapping, 0u) << step.what;
  }
}

// The rectangles name the cells that changed, not the box around them all.
TEST(IncrementalRenderer, GivesTheChangedCellsAsFewSmallRectangles) {
  using platform::PixelRect;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // (col, row), 1-based
    std::vector<PixelRect> want;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one cell", {{40, 25}}, {{312, 192, 8, 8}}},
      {"the pointer's position and the pointer far from it",
       {{3, 1}, {4, 1}, {60, 40}},
       {{16, 0, 16, 8}, {472, 312, 8, 8}}},
      {"a block", {{2, 2}, {3, 2}, {2, 3}, {3, 3}}, {{8, 8, 16, 16}}},
      {"runs of different widths in rows one below the other",
       {{2, 2}, {3, 2}, {2, 3}},
       {{8, 8, 16, 8}, {8, 16, 8, 8}}},
  };
  for (const Case& c : cases) {
    Screen screen(Mode::text80x50);
    platform::Renderer renderer;
    renderer.update(*screen.adapter, kOn);
    for (auto [col, row] : c.cells) screen.put(col, row, 'x', 0x07);
    std::vector<PixelRect> got = renderer.update(*screen.adapter, kOn);
    EXPECT_EQ(got, c.want) << c.what;
  }
  // More than the most rectangles: the one around them all.
  Screen screen(Mode::text80x50);
  platform::Renderer renderer;
  renderer.update(*screen.adapter, kOn);
  for (int n = 0; n <= platform::Renderer::kMostRects; ++n)
    screen.put(1 + n % 40 * 2, 2 + n / 40 * 2, 'x', 7);
  EXPECT_EQ(renderer.update(*screen.adapter, kOn), (std::vector<PixelRect>{{0, 8, 632, 24}}));
  // A change of mode: the whole screen.
  screen.adapter->mode = Mode::text3;
  EXPECT_EQ(renderer.update(*screen.adapter, kOn), (std::vector<PixelRect>{{0, 0, 640, 400}}));
}

// In 9-dot cells a change gives the 9-pixel cells it touches; a change of the cells' width
// redraws the whole picture, in its new width, as render() draws it.
TEST(IncrementalRenderer, FollowsTheWidthOfTheCells) {
  using platform::PixelRect;
  Screen eight(Mode::text80x50, 8), nine(Mode::text80x50, 9);
  std::mt19937 random(9);
  fill_at_random(*nine.adapter, random);
  *eight.adapter = *nine.adapter;
  platform::Renderer renderer;
  EXPECT_EQ(renderer.update(*nine.adapter, kOn, 9), (std::vector<PixelRect>{{0, 0, 720, 400}}));
  EXPECT_EQ(renderer.width_px(), 720);
  nine.render(kOn);
  EXPECT_EQ(differing_pixels(nine.pixels, renderer.pixels()), 0u);
  for (Screen* screen : {&nine, &eight}) screen->put(40, 25, 0xC4, 0x1E), screen->put(41, 25, 0xC4, 0x1E);
  EXPECT_EQ(renderer.update(*nine.adapter, kOn, 9), (std::vector<PixelRect>{{351, 192, 18, 8}}));
  nine.render(kOn);
  EXPECT_EQ(differing_pixels(nine.pixels, renderer.pixels()), 0u);
  EXPECT_EQ(renderer.update(*eight.adapter, kOn, 8), (std::vector<PixelRect>{{0, 0, 640, 400}}));
  EXPECT_EQ(renderer.width_px(), 640);
  eight.render(kOn);
  EXPECT_EQ(differing_pixels(eight.pixels, renderer.pixels()), 0u);
  EXPECT_EQ(renderer.update(*eight.adapter, kOn, 8), (std::vector<PixelRect>{}));
  EXPECT_EQ(renderer.update(*nine.adapter, kOn, 9), (std::vector<PixelRect>{{0, 0, 720, 400}}));
}

// Every target pixel inside the scaled box, and only those, takes the screen pixel it lies
// on, at each scale, with the screen partly outside the target too.
TEST(ScaleInto, CopiesEachScreenPixelAsASquareOfTheTarget) {
  struct Case {
    int scale, offset_x, offset_y, width_px, height_px;
    platform::PixelRect box;
  };
  const Case cases[] = {
      {1, 0, 0, 640, 400, {0, 0, 640, 400}},      {2, 0, 0, 1280, 800, {0, 0, 640, 400}},
      {2, 10, 6, 1300, 820, {8, 16, 24, 8}},      {2, 11, 7, 1300, 820, {8, 16, 24, 8}},
      {3, -5, -7, 600, 500, {0, 0, 640, 400}},    {2, -3, 0, 700, 300, {632, 392, 8, 8}},
      {4, 100, 50, 640, 480, {40, 24, 200, 160}}, {2, 0, 0, 1280, 800, {632, 392, 8, 8}},
  };
  std::vector<uint32_t> screen(640 * 400);
  std::mt19937 random(12);
  for (auto& pixel : screen) pixel = static_cast<uint32_t>(random()) & 0xFFFFFF;
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  for (const Case& c : cases) {
    const int pitch_px = c.width_px + 3;
    std::vector<uint32_t> target(static_cast<size_t>(pitch_px) * c.height_px, kUntouched);
    platform::scale_into(screen.data(), c.box, c.scale, {target.data(), c.width_px, c.height_px, pitch_px},
                         c.offset_x, c.offset_y);
    size_t wrong = 0;
    for (int y = 0; y < c.height_px; ++y) {
      for (int x = 0; x < pitch_px; ++x) {
        int sx = x - c.offset_x, sy = y - c.offset_y;
        bool inside = x < c.width_px && sx >= c.box.x_px * c.scale && sy >= c.box.y_px * c.scale &&
                      sx < (c.box.x_px + c.box.width_px) * c.scale &&
                      sy < (c.box.y_px + c.box.height_px) * c.scale;
        uint32_t want = inside ? screen[(sy / c.scale) * 640 + sx / c.scale] : kUntouched;
        wrong += target[static_cast<size_t>(y) * pitch_px + x] != want;
      }
    }
    EXPECT_EQ(wrong, 0u) << "scale " << c.scale << " at " << c.offset_x << ", " << c.offset_y;
  }
}

// A stretch keeps the glyphs' pixels sharp: at a whole scale nothing blends, and enlarged by
// any factor each edge between two source pixels blends over one target pixel at most, so
// that from twice the size up every source pixel shows unblended somewhere.
TEST(StretchAxis, BlendsEachEdgeOverOnePixelAtMost) {
  struct Case {
    int source_px, target_px;
  };
  for (const Case c : {Case{400, 400}, Case{400, 800}, Case{720, 2160}, Case{400, 480}, Case{400, 540},
                       Case{400, 960}, Case{400, 1080}, Case{400, 700}, Case{640, 933}}) {
    SCOPED_TRACE(testing::Message() << c.source_px << " to " << c.target_px);
    const platform::AxisStretch axis = platform::stretch_axis(c.source_px, c.target_px);
    ASSERT_EQ(axis.from.size(), static_cast<size_t>(c.target_px));
    EXPECT_EQ(axis.from.front(), 0);
    EXPECT_EQ(axis.from.back(), c.source_px - 1);
    EXPECT_EQ(axis.weight.back(), 0);
    std::vector<int> blended(c.source_px), whole(c.source_px);
    for (int i = 0; i < c.target_px; ++i) {
      if (i > 0) {
        ASSERT_LE(axis.from[i - 1], axis.from[i]);
      }
      ASSERT_LT(axis.weight[i], 256);
      ++(axis.weight[i] ? blended : whole)[axis.from[i]];
    }
    const bool exact = c.target_px % c.source_px == 0;
    for (int at = 0; at < c.source_px; ++at) {
      ASSERT_LE(blended[at], exact ? 0 : 1) << "source pixel " << at;
      if (c.target_px >= 2 * c.source_px) {
        ASSERT_GE(whole[at], 1) << "source pixel " << at;
      }
    }
  }
}

// reach() gives exactly the target pixels that read a source range, which are the ones a
// change there must redraw.
TEST(StretchAxis, ReachIsTheTargetPixelsThatReadASourceRange) {
  const platform::AxisStretch axis = platform::stretch_axis(400, 540);
  for (auto [first, count] :
       std::vector<std::pair<int, int>>{{0, 8}, {8, 8}, {392, 8}, {0, 400}, {200, 16}}) {
    std::vector<int> want;
    for (int i = 0; i < 540; ++i) {
      const int a = axis.from[i], b = axis.weight[i] ? a + 1 : a;
      if (b >= first && a < first + count) want.push_back(i);
    }
    const auto [begin, end] = axis.reach(first, count);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(begin, want.front()) << first << "+" << count;
    EXPECT_EQ(end, want.back() + 1) << first << "+" << count;
    EXPECT_EQ(static_cast<size_t>(end - begin), want.size()) << first << "+" << count;
  }
}

// Drawn part by part, as the window draws the rectangles of changed cells, a stretched
// picture is the same as drawn whole; at a whole scale across, each screen pixel is copied,
// and down the 4:3 stretch shows a one-line rule at full strength or split over two lines.
TEST(StretchInto, DrawsABoxAsTheWholePictureHasIt) {
  std::vector<uint32_t> screen(720 * 400);
  std::mt19937 random(26);
  for (auto& pixel : screen) pixel = static_cast<uint32_t>(random()) & 0xFFFFFF;
  const platform::AxisStretch across = platform::stretch_axis(720, 1440),
                              down = platform::stretch_axis(400, 1080);
  const int pitch = 1500, height = 1100, off_x = 30, off_y = 10;
  std::vector<uint32_t> whole(pitch * height, 0xDEADBEEF), parts(pitch * height, 0xDEADBEEF);
  platform::stretch_into(screen.data(), 720, across, down, {0, 0, 1440, 1080},
                         {whole.data(), pitch, height, pitch}, off_x, off_y);
  size_t copied_wrong = 0;
  for (int y = 0; y < 1080; ++y)
    if (down.weight[y] == 0)
      for (int x = 0; x < 1440; ++x)
        copied_wrong += whole[(off_y + y) * pitch + off_x + x] != screen[down.from[y] * 720 + x / 2];
  EXPECT_EQ(copied_wrong, 0u);
  size_t outside = 0, differing = 0;
  const platform::PixelRect boxes[] = {{0, 0, 1440, 270}, {0, 270, 700, 810}, {700, 270, 740, 810}};
  for (const platform::PixelRect& box : boxes)
    platform::stretch_into(screen.data(), 720, across, down, box, {parts.data(), pitch, height, pitch}, off_x,
                           off_y);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < pitch; ++x) {
      const bool inside = x >= off_x && x < off_x + 1440 && y >= off_y && y < off_y + 1080;
      outside += !inside && parts[y * pitch + x] != 0xDEADBEEF;
      differing += parts[y * pitch + x] != whole[y * pitch + x];
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_EQ(differing, 0u);

  // A white rule one line high on black, at each line of a cell: full white on the lines it
  // covers whole, and where it is split, its two lines' shares add up to one line of white.
  for (int row = 0; row < 16; ++row) {
    std::vector<uint32_t> rule(720 * 400, 0);
    std::fill_n(rule.begin() + (160 + row) * 720, 720, 0xFFFFFFu);
    std::vector<uint32_t> out(1440 * 1080, 0x123456);
    platform::stretch_into(rule.data(), 720, across, down, {0, 0, 1440, 1080}, {out.data(), 1440, 1080, 1440},
                           0, 0);
    int white = 0, grey_total = 0, grey_lines = 0;
    for (int y = 0; y < 1080; ++y) {
      const uint32_t pixel = out[y * 1440 + 5];
      ASSERT_EQ(pixel & 0xFF, pixel >> 16) << "not grey on line " << y;
      if (pixel == 0xFFFFFF)
        ++white;
      else if (pixel != 0)
        ++grey_lines, grey_total += pixel & 0xFF;
    }
    EXPECT_GE(white, 1) << "rule on line " << row;
    EXPECT_LE(grey_lines, 2) << "rule on line " << row;
    EXPECT_NEAR(white * 255 + grey_total, 2.7 * 255, 255) << "rule on line " << row;
  }
}

class Png : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mirtavon_png_" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Png, ScreenReadsBackPixelForPixel) {
  Screen screen(Mode::text80x50);
  for (int row = 1; row <= 50; ++row)
    for (int col = 1; col <= 80; ++col) screen.put(col, row, 1 + (col + row) % 2, (col * 7 + row) & 0x7F);
  screen.render(kOn);
  std::string path = (dir / "screen.png").string();
  ASSERT_TRUE(platform::write_png(path.c_str(), screen.pixels.data(), 640, 400));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  size_t differing = 0;
  for (size_t n = 0; n < screen.pixels.size(); ++n) {
    uint32_t read = rgb[n * 3] << 16 | rgb[n * 3 + 1] << 8 | rgb[n * 3 + 2];
    if (read != screen.pixels[n]) ++differing;
  }
  EXPECT_EQ(differing, 0u);
}

TEST_F(Png, UnwritablePathFails) {
  uint32_t pixels[4] = {};
  EXPECT_FALSE(platform::write_png((dir / "no" / "such" / "dir.png").c_str(), pixels, 2, 2));
}

}  // namespace
