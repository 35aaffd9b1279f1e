// The tool panel run headless: its cells against the picture, the highlight under the pointer,
// clicks that must run nothing, a held button repeating its tool, a tool's result in the next
// frame, and a click that ends the font preview over LOWER 2 UPPER running that tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

std::string at(const char* command, int col, int row) {
  return std::string(command) + " " + std::to_string(col) + " " + std::to_string(row) + "\n";
}

// The file name "STEM" N ".bin".
std::string numbered(const char* stem, int n) {
  std::string name = stem;
  name += std::to_string(n);
  return name + ".bin";
}

// The 8*8 radio, then PROCEED on the warning.
const std::string kHeightEight = click(29, 28) + click(31, 27);

int cellswith(const e2e::Dump& dump, uint8_t attribute) {
  int count = 0;
  for (int row = 1; row <= dump.rows(); ++row)
    for (int col = 1; col <= 80; ++col) count += dump.attribute(col, row) == attribute;
  return count;
}

bool statusis(const e2e::Dump& dump, uint8_t attribute) { return dump.attribute(39, 2) == attribute; }

TEST(ToolPanel, PanelMatchesItsPicture) {
  // Columns 26..51 of rows 4..22; column 51 of row 4 and column 26 of row 22 are background.
  const char* const picture[] = {
      "┌───────┬───────┬───────┐░",  // 4
      "│  ← A  │  A →  │BIOS ->│░",  // 5
      "│ SHIFT │ SHIFT │  CHAR │░",  // 6
      "├───────┼───────┼───────┤░",  // 7
      "│  ↑ A  │  A ↓  │BIOS ->│░",  // 8
      "│ SHIFT │ SHIFT │  FONT │░",  // 9
      "├───────┼───────┼───────┤░",  // 10
      "│  ↕ A  │  A ↔  │BIOS ->│░",  // 11
      "│ FLIP  │ FLIP  │  EMPTY│░",  // 12
      "├───────┼───────┼───────┤░",  // 13
      "│ CLEAR │ FILL  │ SEE   │░",  // 14
      "│ CHAR  │ CHAR  │  SET  │░",  // 15
      "├───────┼───────┼───────┤░",  // 16
      "│INVERT │ UPPER │ LOWER │░",  // 17
      "│  CHAR │2 LOWER│2 UPPER│░",  // 18
      "├───────┼───────┼───────┤░",  // 19
      "│ COPY  │PST ALL│PST OVR│░",  // 20
      "└───────┴───────┴───────┘░",  // 21
      "░░░░░░░░░░░░░░░░░░░░░░░░░░",  // 22
  };
  auto run = e2e::run({.script = kPark + "dump d.bin\n"});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;

  for (int row = 4; row <= 22; ++row) EXPECT_EQ(dump.picture(26, row, 51, row), std::string(picture[row - 4]) + "\n") << "row " << row;
  for (int row = 4; row <= 21; ++row)
    for (int col = 26; col <= 50; ++col)
      EXPECT_EQ(dump.attribute(col, row), kWhiteOnBlue) << col << "," << row;
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(dump.attribute(51, row), kShadow) << "row " << row;
  for (int col = 27; col <= 51; ++col) EXPECT_EQ(dump.attribute(col, 22), kShadow) << "column " << col;
  EXPECT_EQ(dump.attribute(51, 4), kBackground);
  EXPECT_EQ(dump.attribute(26, 22), kBackground);
  // The arrows are the codes 27, 26, 24, 25, 18 and 29; the labels keep their blanks.
  EXPECT_EQ(dump.text(27, 33, 5), std::string("  \x1B A  "));
  EXPECT_EQ(dump.text(35, 41, 11), std::string("  A \x1D  "));
  EXPECT_EQ(dump.text(43, 49, 14), " SEE   ");
  EXPECT_EQ(dump.text(43, 49, 15), "  SET  ");
}

TEST(ToolPanel, PointerOverAButtonHighlightsItAndRunsNothing) {
  struct Case {
    int col, row;           // the pointer
    int left, top, bottom;  // the button's rectangle, columns left..left+6
    int labelcol;
    std::vector<std::string> labels;  // from row top on
  };
  const Case cases[] = {
      {38, 15, 35, 14, 15, 36, {"FILL", "CHAR"}},       // FILL CHAR, pointer on its lower row
      {43, 14, 43, 14, 15, 43, {" SEE  ", "  SET "}},   // SEE SET, pointer on its first column
      {33, 20, 27, 20, 20, 28, {"COPY"}},               // COPY, one row, its last column
      {49, 17, 43, 17, 18, 43, {" LOWER", "2 UPPER"}},  // LOWER 2 UPPER
  };
  std::string script = "frames 2\n";
  for (size_t n = 0; n < std::size(cases); ++n)
    script += at("move", cases[n].col, cases[n].row) + "frames 2\ndump " +
              numbered("h", static_cast<int>(n)) + "\n";
  auto run = e2e::run({.script = script});
  ASSERT_EQ(run.status, 3) << run.err;

  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.labels[0]);
    e2e::Dump dump = run.dump(numbered("h", static_cast<int>(n)));
    ASSERT_EQ(dump.rows(), 50);
    for (int row = c.top; row <= c.bottom; ++row)
      for (int col = c.left; col <= c.left + 6; ++col)
        EXPECT_EQ(dump.attribute(col, row), col == c.col && row == c.row ? kPointer : kWhiteOnGreen)
            << col << "," << row;
    // Nothing else is green: not the separator beside it, not another button.
    EXPECT_EQ(cellswith(dump, kWhiteOnGreen), 7 * (c.bottom - c.top + 1) - 1);
    for (size_t line = 0; line < c.labels.size(); ++line) {
      const int row = c.top + static_cast<int>(line);
      const std::string& label = c.labels[line];
      EXPECT_EQ(dump.text(c.labelcol, c.labelcol + static_cast<int>(label.size()) - 1, row), label);
    }
    EXPECT_TRUE(statusis(dump, kWhiteOnBlue));
    EXPECT_EQ(gridpixels(dump), 0);
  }
}

TEST(ToolPanel, SeparatorsAndOtherButtonsRunNothing) {
  std::string script = "frames 2\n";
  // Separators between buttons, the frame, and the joints.
  for (auto [col, row] : std::vector<std::pair<int, int>>{
           {34, 14}, {42, 15}, {36, 13}, {30, 19}, {26, 10}, {50, 15}, {38, 21}, {45, 4}, {42, 7}})
    script += click(col, row);
  script += at("move", 42, 14) + "frames 2\ndump separator.bin\n";
  // The right button, and the middle one, on buttons with a visible effect.
  for (auto [col, row] : std::vector<std::pair<int, int>>{{36, 14}, {30, 17}, {38, 5}})
    script += click(col, row, "right") + click(col, row, "middle");
  auto run = e2e::run({.script = script + kPark + "dump after.bin\n"});

  e2e::Dump separator = run.dump("separator.bin");
  ASSERT_EQ(separator.rows(), 50) << run.err;
  EXPECT_EQ(cellswith(separator, kWhiteOnGreen), 0);
  e2e::Dump after = run.dump("after.bin");
  EXPECT_TRUE(statusis(after, kWhiteOnBlue));
  EXPECT_EQ(gridpixels(after), 0);
  EXPECT_EQ(after.character(34, 22), 176);  // no message over the panel's shadow
  EXPECT_EQ(after.attribute(34, 22), kShadow);
}

TEST(ToolPanel, HeldInvertInvertsAgainInEveryFrame) {
  auto run = e2e::run({.script = "frames 2\n" + at("move", 30, 17) +
                                 "press left\nframes 1\ndump f1.bin\nframes 1\ndump f2.bin\n"
                                 "frames 1\ndump f3.bin\nframes 1\ndump f4.bin\nrelease left\n"
                                 "frames 3\ndump after.bin\n"});
  // Each frame shows the grid as the frame before it left it: INVERT ran once in each.
  const int expected[] = {0, 128, 0, 128};
  for (int n = 0; n < 4; ++n) {
    e2e::Dump dump = run.dump(numbered("f", n + 1));
    ASSERT_EQ(dump.rows(), 50) << run.err;
    EXPECT_EQ(gridpixels(dump), expected[n]) << "frame " << n + 1;
  }
  // Four inversions, and none once the button is up, with the pointer still on INVERT.
  EXPECT_EQ(gridpixels(run.dump("after.bin")), 0);
}

TEST(ToolPanel, ToolResultShowsInTheNextFrame) {
  struct Case {
    const char* name;
    std::string setup;
    std::string down, up;  // how FILL CHAR is pressed and let go
    int pixels;
  };
  const Case cases[] = {
      {"left button", "", "press left\n", "release left\n", 128},
      {"space", "", "key space\n", "", 128},
      {"height 8", kHeightEight, "press left\n", "release left\n", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.script = "frames 2\n" + c.setup + at("move", 36, 14) + "frames 1\n" + c.down +
                                   "frames 1\ndump same.bin\n" + c.up + "frames 1\ndump next.bin\n"});
    e2e::Dump same = run.dump("same.bin");
    ASSERT_EQ(same.rows(), 50) << run.err;
    EXPECT_EQ(gridpixels(same), 0);
    e2e::Dump next = run.dump("next.bin");
    EXPECT_EQ(gridpixels(next), c.pixels);
    EXPECT_TRUE(statusis(next, kWhiteOnRed));
    for (int row = 5; row < 5 + c.pixels / 8; ++row)
      for (int col = 11; col <= 18; ++col) {
        EXPECT_EQ(next.character(col, row), kFull) << col << "," << row;
        EXPECT_EQ(next.attribute(col, row), kWhiteOnBlack) << col << "," << row;
      }
  }
}

// A saved font whose small a has pixels (1, 1), (8, 1), (4, 16) and (5, 16); the capital A is empty.
std::string fontwithsmalla() {
  std::string bytes(4096, '\0');
  bytes[97 * 16] = static_cast<char>(0x81);
  bytes[97 * 16 + 15] = 0x18;
  return bytes;
}

TEST(ToolPanel, ClickEndingThePreviewOverLowerToUpperRunsItInTheSameFrame) {
  auto run = e2e::run({.args = {"/l:F.vgx"},
                       .script = "frames 2\n" + at("move", 44, 14) +     // SEE SET
                                 "press left\nwait 500\nrelease left\n"  // let go during its first pause
                                 "wait 2000\ndump preview.bin\n" +
                                 at("move", 44, 17) +                    // LOWER 2 UPPER
                                 "press left\nwait 200\nrelease left\n"  // let go before the next frame
                                 "frames 3\ndump back.bin\n" +
                                 click(61, 9) + kPark + "dump glyph65.bin\n",
                       .files = {{"F.vgx", fontwithsmalla()}}});
  e2e::Dump preview = run.dump("preview.bin");
  ASSERT_EQ(preview.rows(), 25) << run.err;
  for (int n = 0; n <= 255; ++n) {
    EXPECT_EQ(preview.character(33 + n % 16, 5 + n / 16), n);
    EXPECT_EQ(preview.attribute(33 + n % 16, 5 + n / 16), kWhiteOnBlack) << n;
  }

  e2e::Dump back = run.dump("back.bin");
  ASSERT_EQ(back.rows(), 50);
  EXPECT_EQ(back.attribute(61, 9), kWhiteOnDarkGrey);  // 65 now holds the small a
  EXPECT_EQ(back.attribute(62, 9), kGreyOnBlue);       // 66 had nothing to take
  EXPECT_TRUE(statusis(back, kWhiteOnRed));

  e2e::Dump glyph65 = run.dump("glyph65.bin");
  EXPECT_EQ(gridpixels(glyph65), 4);
  for (auto [col, row] : std::vector<std::pair<int, int>>{{11, 5}, {18, 5}, {14, 20}, {15, 20}})
    EXPECT_EQ(glyph65.character(col, row), kFull) << col << "," << row;
}

}  // namespace
