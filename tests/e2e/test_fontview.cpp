// The font view (F2) run for real: the glyph table as it is now in the adapter, unsaved pixels
// included; a click on its map makes a glyph current; Esc leaves the editing screen as it was;
// typed text and labels go through the font's own Unicode table; the keys that switch the
// 9-dot cells and the 4:3 aspect.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kGreen = 0x00AA00, kBlue = 0x0000AA;

// The status line's colour: white on blue when unchanged, white on red when changed.
uint8_t statuscolour(const e2e::Dump& dump) {
  std::string status = dump.text(1, 80, 2);
  auto at = status.find("CURRENT FONT:");
  return at == std::string::npos ? 0 : dump.attribute(static_cast<int>(at) + 1, 2);
}

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PSF1 font of 16 rows, all glyphs empty, whose table gives glyph 5 'A' and U+00C1, glyph 6
// 'b', and no other glyph anything.
std::string psf1withtable() {
  std::string bytes("\x36\x04\x02\x10", 4);
  bytes += std::string(256 * 16, '\0');
  for (int n = 0; n < 256; ++n) {
    if (n == 5) bytes += u16('A') + u16(0xC1);
    if (n == 6) bytes += u16('b');
    bytes += u16(0xFFFF);
  }
  return bytes;
}

TEST(FontView, ShowsAnUnsavedPixelAndEscLeavesTheEditingScreenAsItWas) {
  // Pixel (1, 1) of glyph 0, the current one, drawn and not saved.
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\n" + click(11, 5) + kPark +
                                 "dump before.bin\npng before.png\n"
                                 "key f2\nframes 2\ndump view.bin\npng view.png\n"
                                 "key esc\nframes 2\ndump after.bin\npng after.png\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;

  // Text mode 3 for a font of 16 rows; glyph 0 in cell (3, 3), current: black on green.
  e2e::Dump view = run.dump("view.bin");
  ASSERT_EQ(view.rows(), 25);
  EXPECT_EQ(view.character(3, 3), 0);
  EXPECT_EQ(view.attribute(3, 3), kBlackOnGreen);
  EXPECT_EQ(view.character(4, 7), 65);

  // Cell (3, 3) covers pixels from (16, 32): the unsaved pixel in its corner, the rest of the
  // glyph empty. Glyph 1 beside it is empty: blue ground, not the adapter's own smiling face.
  Picture picture = read_png(run.file("view.png"));
  ASSERT_EQ(picture.width, 640);
  EXPECT_EQ(picture.at(16, 32), kBlack);
  EXPECT_EQ(picture.at(17, 32), kGreen);
  EXPECT_EQ(picture.at(16, 33), kGreen);
  for (int y = 32; y < 48; ++y)
    for (int x = 24; x < 32; ++x) ASSERT_EQ(picture.at(x, y), kBlue) << x << "," << y;

  // Back on the editing screen: every cell and every pixel as before, the font still changed.
  e2e::Dump before = run.dump("before.bin"), after = run.dump("after.bin");
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(statuscolour(after), kWhiteOnRed);
  EXPECT_EQ(run.file("after.png"), run.file("before.png"));
}

// A click on glyph 57 of the view's map (column 12, row 6 of the view) in both of its modes:
// the same place of the screen lies on the editing screen's grid, which must not take the press.
TEST(FontView, AClickOnAGlyphMakesItCurrentAndChangesNothingElse) {
  struct Case {
    int height;
    std::string click;  // onto the view's cell (12, 6)
  };
  const Case cases[] = {
      {16, "pixel 92 88\n"},  // text mode 3: cells 8 x 16
      {14, "pixel 92 88\n"},
      {8, "move 12 18\n"},  // the 80x50 mode, the view in its rows 13..37
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    auto run = e2e::run({.args = {"/l:font"},
                         .script = "frames 1\nkey f2\nframes 2\ndump view.bin\n" + c.click +
                                   "frames 1\npress left\nframes 2\nrelease left\nframes 3\n"
                                   "dump after.bin\n",
                         .files = {{"font.vgx", std::string(256 * c.height, '\0')}}});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.dump("view.bin").rows(), c.height == 8 ? 50 : 25);
    e2e::Dump after = run.dump("after.bin");
    ASSERT_EQ(after.rows(), 50);
    // Code 57 is current on the editing screen's map (cell (69, 8)), code 0 no more.
    EXPECT_EQ(after.attribute(69, 8), kBlackOnGreen);
    EXPECT_NE(after.attribute(60, 5), kBlackOnGreen);
    // The press did not reach the edit grid, and the font is unchanged.
    EXPECT_EQ(gridpixels(after), 0);
    EXPECT_EQ(statuscolour(after), kWhiteOnBlue);
  }
}

TEST(FontView, APlainLessThanSignOpensNothing) {
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\nkey <\nframes 2\ndump after.bin\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.dump("after.bin").rows(), 50);
}

TEST(FontView, TypedTextAndLabelsGoThroughTheFontsTable) {
  // Glyph 5 (column 8, row 3 of the map) under the pointer: its code and its characters, each
  // character followed by the glyph it takes.
  auto run = e2e::run({.args = {"/l:font.psf"},
                       .script = "frames 1\nkey f2\nframes 2\ntype AbCDx?\nkey backspace\n"
                                 "pixel 60 40\nframes 3\ndump view.bin\nkey esc\nframes 2\ndump after.bin\n",
                       .files = {{"font.psf", psf1withtable()}}});
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump view = run.dump("view.bin");
  ASSERT_EQ(view.rows(), 25);
  // 'A' and 'b' take glyphs 5 and 6; 'C', 'D' and 'x', which the table lacks, the glyphs at
  // their codes; the '?' was taken back. A plain 'C' or 'D' is no F9 or F10.
  EXPECT_EQ(view.text(22, 27, 7), std::string("\x05\x06\x43\x44x ", 6));
  EXPECT_EQ(view.attribute(27, 7), 0xF0);  // where the next character goes
  EXPECT_EQ(view.text(3, 45, 25), "F9: 9-DOT CELLS OFF     F10: 4:3 \x05SPECT OFF");
  EXPECT_EQ(view.text(22, 34, 3), "CODE 5 = 05H ");
  EXPECT_EQ(view.character(36, 3), 5);
  EXPECT_EQ(view.text(22, 46, 4), std::string("UNICODE U+0041 \x05 U+00C1 \x05", 25));
  // The label "TYPE A SAMPLE:" writes its 'A's with glyph 5 too.
  EXPECT_EQ(view.text(22, 35, 6), std::string("TYPE \x05 S\x05MPLE:", 14));
  // The sample's start in each of the 16 colours, first on black (colour 0 on light grey).
  EXPECT_EQ(view.attribute(22, 9), 0x70);
  EXPECT_EQ(view.attribute(25, 9), 0x01);
  EXPECT_EQ(view.attribute(67, 9), 0x0F);
  EXPECT_EQ(view.attribute(67, 10), 0xF0);
  EXPECT_EQ(view.character(25, 9), 5);
  EXPECT_EQ(statuscolour(run.dump("after.bin")), kWhiteOnBlue);
}

TEST(FontView, EveryBoxDrawingCharacterMeetsItselfAndTheLinesItJoins) {
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\nkey f2\nframes 2\ndump view.bin\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}}});
  e2e::Dump view = run.dump("view.bin");
  for (int c = 0xB3; c <= 0xDA; ++c) {
    const int n = c - 0xB3, x = 22 + (n % 20) * 3, y = 12 + (n / 20) * 3;
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
      ASSERT_EQ(view.character(x + dx, y + dy), c) << c;
    if (x + 2 <= 80) {
      EXPECT_EQ(view.character(x + 2, y), ' ') << c;
    }
  }
  // The four frames below (columns 22..48, rows 18..22) hold every one of them.
  std::set<int> framed;
  for (int row = 18; row <= 22; ++row)
    for (int col = 22; col <= 48; ++col) framed.insert(view.character(col, row));
  for (int c = 0xB3; c <= 0xDA; ++c) EXPECT_TRUE(framed.count(c)) << c;
  // The single frame: its corners, its cross and the lines between them.
  EXPECT_EQ(view.text(22, 26, 18), "\xDA\xC4\xC2\xC4\xBF");
  EXPECT_EQ(view.text(22, 26, 20), "\xC3\xC4\xC5\xC4\xB4");
  EXPECT_EQ(view.character(22, 19), 0xB3);
}

TEST(FontView, F9AndF10SwitchTheCellsAndTheAspectAndTheViewSaysSo) {
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\nkey f2\nframes 2\ndump off.bin\nkey f9\nkey f10\nframes 2\n"
                                 "dump on.bin\nkey f2\nframes 2\nkey f2\nframes 2\ndump again.bin\n"
                                 "key f9\nframes 2\ndump dotsoff.bin\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.dump("off.bin").text(3, 45, 25), "F9: 9-DOT CELLS OFF     F10: 4:3 ASPECT OFF");
  EXPECT_EQ(run.dump("on.bin").text(3, 45, 25), "F9: 9-DOT CELLS ON      F10: 4:3 ASPECT ON ");
  // The settings outlast the view: F2 closed it and opened it again.
  EXPECT_EQ(run.dump("again.bin").text(3, 45, 25), "F9: 9-DOT CELLS ON      F10: 4:3 ASPECT ON ");
  EXPECT_EQ(run.dump("dotsoff.bin").text(3, 45, 25), "F9: 9-DOT CELLS OFF     F10: 4:3 ASPECT ON ");
}

}  // namespace

// The box tiles and the frames show each box-drawing character (code page 437's B3h..DAh) in
// the glyph the font's table (or the code page its name tells) gives it, and where the font
// has none for one, "?" as the view's other texts show a character the font lacks.
TEST(FontView, BoxDrawingCharactersTakeTheFontsGlyphs) {
  // KOI8-R's codes for code page 437's B3h..DAh, in order.
  const std::string koi8r =
      "\x81\x87\xB2\xB4\xA7\xA6\xB5\xA1\xA8\xAE\xAD\xAC\x83\x84\x89\x88\x86\x80\x8A\xAF"
      "\xB0\xAB\xA5\xBB\xB8\xB1\xA0\xBE\xB9\xBA\xB6\xB7\xAA\xA9\xA2\xA4\xBD\xBC\x85\x82";
  // A PSF1 whose table gives glyph 5 U+2502 (B3h in code page 437) and no other glyph anything.
  std::string onebox = std::string("\x36\x04\x02\x10", 4) + std::string(256 * 16, '\0');
  for (int n = 0; n < 256; ++n) onebox += n == 5 ? std::string("\x02\x25\xFF\xFF", 4) : "\xFF\xFF";
  std::string oneboxcodes = "\x05" + std::string(39, '?');
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    std::string codes;  // the glyphs shown for B3h..DAh
  };
  const std::vector<Case> cases = {
      {"KOI8-R, from the name", "koi8-8x16.psf.gz",
       e2e::installedfile("/usr/share/consolefonts/koi8-8x16.psf.gz"), koi8r},
      {"the font's own table, one box character in it", "one.psf", onebox, oneboxcodes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.args = {"/l:" + c.name},
                         .script = "frames 1\nkey f2\nframes 2\ndump view.bin\n",
                         .files = {{c.name, c.bytes}}});
    e2e::Dump view = run.dump("view.bin");
    ASSERT_EQ(view.rows(), 25) << run.err;
    std::string tiles;
    for (int n = 0; n < 40; ++n) {
      const int x = 22 + (n % 20) * 3, y = 12 + (n / 20) * 3;
      tiles += static_cast<char>(view.character(x, y));
      EXPECT_EQ(view.character(x + 1, y + 1), view.character(x, y)) << n;
    }
    EXPECT_EQ(tiles, c.codes);
    // The single frame's top and middle rows: B3h..DAh's ┌─┬─┐ and ├─┼─┤ in the font's glyphs.
    const auto glyphs = [&c](std::initializer_list<int> codes) {
      std::string shown;
      for (int code : codes) shown += c.codes[static_cast<std::size_t>(code - 0xB3)];
      return shown;
    };
    EXPECT_EQ(view.text(22, 26, 18), glyphs({0xDA, 0xC4, 0xC2, 0xC4, 0xBF}));
    EXPECT_EQ(view.text(22, 26, 20), glyphs({0xC3, 0xC4, 0xC5, 0xC4, 0xB4}));
    EXPECT_EQ(view.text(22, 22, 19), glyphs({0xB3}));
  }
}

// Characters beyond ASCII typed from the keyboard layout reach the sample line, each shown in
// the glyph the font's table (or its code page) gives it, "?" where it has none, and F4, which
// gives the glyph that character (U+0457, which neither code page has), or asks first when
// another glyph has it in the font's code page; the editing screen sees nothing of them.
TEST(FontView, CharactersBeyondAsciiTypeIntoTheSampleAndF4) {
  struct Case {
    const char* what;
    std::string name;
    std::string sample;  // the glyphs of "привет" and the mark after them
    std::string taken;   // what F4 with "я" asks first, "" when it asks nothing
  };
  const std::vector<Case> cases = {
      {"KOI8-R, from the name", "koi8-8x16.psf.gz", "\xD0\xD2\xC9\xD7\xC5\xD4 ",
       "Glyph D1h has U+044F already."},
      {"code page 437, which has none of them", "font.psf.gz", "?????? ", ""},
  };
  const std::string koi8 = e2e::installedfile("/usr/share/consolefonts/koi8-8x16.psf.gz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sample typed in the view, a character for F4, then the editing screen before and after.
    const std::string script =
        "frames 1\nkey f2\nframes 2\ntype привет\nframes 2\ndump view.bin\n"
        "key f4\nframes 2\ntype ї\nframes 1\nkey enter\nframes 2\ntitle t.txt\n"
        "key esc\nframes 2\n" +
        kPark + "dump before.bin\ntype фы\nframes 2\ndump after.bin\n";
    auto run = e2e::run({.args = {"/l:" + c.name}, .script = script, .files = {{c.name, koi8}}});
    EXPECT_EQ(run.status, 3) << run.err;
    e2e::Dump view = run.dump("view.bin");
    ASSERT_EQ(view.rows(), 25);
    EXPECT_EQ(view.text(22, 28, 7), c.sample);
    EXPECT_EQ(view.character(22, 9), static_cast<uint8_t>(c.sample[0]));  // in the 16 colours
    std::string title = run.file("t.txt");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    EXPECT_EQ(title, c.name + " * — 00h U+0457 CYRILLIC SMALL LETTER YI");
    EXPECT_TRUE(run.dump("before.bin").bytes == run.dump("after.bin").bytes);

    auto ask = e2e::run({.args = {"/l:" + c.name},
                         .script = "frames 1\nkey f2\nframes 2\n" + kPark +
                                   "key f4\nframes 2\ntype я\nframes 1\nkey enter\nframes 2\ndump ask.bin\n",
                         .files = {{c.name, koi8}}});
    const std::string asked = ask.dump("ask.bin").text(8, 71, 24);
    if (c.taken.empty()) {
      EXPECT_EQ(asked.find("already"), std::string::npos) << asked;
    } else {
      EXPECT_NE(asked.find(c.taken), std::string::npos) << asked;
    }
  }
}
