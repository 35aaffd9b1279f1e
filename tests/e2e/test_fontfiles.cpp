// Font files through the editing screen: SAVE AS writes the drawn font, a save that cannot be
// written and a load of a file that is no font say so, and "/l:" opens a font.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// Each character of text on row `row` is where a text centred on column 40 goes, white on red.
void expectcentredwhiteonred(const e2e::Dump& dump, const std::string& text, int row) {
  const int first = (80 - static_cast<int>(text.size())) / 2;
  EXPECT_EQ(dump.text(first, first + static_cast<int>(text.size()) - 1, row), text) << "row " << row;
  for (int col = first; col < first + static_cast<int>(text.size()); ++col)
    EXPECT_EQ(dump.attribute(col, row), kWhiteOnRed) << "column " << col << " row " << row;
}

TEST(FontFiles, SaveAsWritesTheDrawnPixel) {
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"    // pixel (1, 1) of glyph 0
                           "click 30 46\n"   // SAVE AS
                           "type abc\n"
                           "key enter\n"
                           "frames 2\n"
                           "dump saved.bin\n"
                           "click 70 46\n"});  // QUIT, with nothing left unsaved
  ASSERT_EQ(run.status, 0) << run.err;

  std::string expected(4096, '\0');
  expected[0] = static_cast<char>(0x80);
  ASSERT_TRUE(run.has("abc.vgx"));
  EXPECT_EQ(run.file("abc.vgx"), expected);

  // The saved font is no longer changed: the status line is back on blue.
  e2e::Dump dump = run.dump("saved.bin");
  const std::string status = "CURRENT FONT: abc.vgx";
  const auto at = statusline(dump).find(status);
  ASSERT_NE(at, std::string::npos) << statusline(dump);
  EXPECT_EQ(dump.attribute(static_cast<int>(at) + 1, 2), kWhiteOnBlue);
}

TEST(FontFiles, SaveToAnUnwritableNameShowsTheSavingError) {
  const std::string name = "nodir/font.vgx";  // in a folder that does not exist
  auto run = e2e::run({.args = {"/l:" + name},
                       .script =
                           "frames 1\n"
                           "click 11 5\n"
                           "click 18 46\n"  // SAVE
                           "dump error.bin\n"
                           "click 39 27\n"  // OKAY
                           "frames 2\n"
                           "dump after.bin\n"});
  EXPECT_EQ(run.status, 3) << run.err;  // the script ran out with the editor still up

  e2e::Dump error = run.dump("error.bin");
  expectcentredwhiteonred(error, "[ SAVING ERROR ]", 22);
  expectcentredwhiteonred(error, name, 24);
  expectcentredwhiteonred(error, "is an invalid filename!", 25);
  EXPECT_EQ(error.attribute(9, 23), kWhiteOnRed);  // inside the box

  // After OKAY the font keeps its name and is still marked changed (red status line), which
  // shows the file's base name.
  e2e::Dump after = run.dump("after.bin");
  const std::string status = "CURRENT FONT: font.vgx";
  const auto at = statusline(after).find(status);
  ASSERT_NE(at, std::string::npos) << statusline(after);
  EXPECT_EQ(after.attribute(static_cast<int>(at) + 1, 2), kWhiteOnRed);
  EXPECT_EQ(after.character(11, 5), 219);  // the drawn pixel is still there
  EXPECT_FALSE(run.has("nodir"));
}

// A 14-row font with pixel (1, 1) of glyph 0 and pixel (8, 14) of glyph 0.
std::string fourteenrowfont() {
  std::string bytes(3584, '\0');
  bytes[0] = static_cast<char>(0x80);
  bytes[13] = 0x01;
  return bytes;
}

TEST(FontFiles, OpenedFontShowsInTheFirstFrame) {
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\ndump first.bin\n",
                       .files = {{"font.vgx", fourteenrowfont()}}});
  e2e::Dump dump = run.dump("first.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;

  EXPECT_EQ(dump.character(11, 5), 219);  // column 1, row 1
  EXPECT_EQ(dump.character(18, 18), 219);  // column 8, row 14
  EXPECT_NE(dump.character(12, 5), 219);
  // The radio mark stands at 8*14 alone.
  EXPECT_EQ(dump.character(37, 28), 254);
  EXPECT_NE(dump.character(29, 28), 254);
  EXPECT_NE(dump.character(46, 28), 254);
  const auto at = statusline(dump).find("CURRENT FONT: font.vgx");
  ASSERT_NE(at, std::string::npos) << statusline(dump);
  EXPECT_EQ(dump.attribute(static_cast<int>(at) + 1, 2), kWhiteOnBlue);
}

TEST(FontFiles, LoadOfAFileThatIsNoFontKeepsTheFont) {
  auto run = e2e::run({.args = {"/l:font.vgx"},
                       .script =
                           "frames 1\n"
                           "click 46 46\n"  // LOAD: bad.vgx comes first in the list
                           "click 50 25\n"  // OPEN
                           "dump error.bin\n"
                           "click 39 27\n"  // OKAY
                           "frames 2\n"
                           "dump after.bin\n",
                       .files = {{"font.vgx", fourteenrowfont()}, {"bad.vgx", std::string(100, 'x')}}});
  EXPECT_EQ(run.status, 3) << run.err;

  e2e::Dump error = run.dump("error.bin");
  expectcentredwhiteonred(error, "[ LOADING ERROR ]", 22);
  expectcentredwhiteonred(error, "bad.vgx", 24);
  expectcentredwhiteonred(error, "is not a font file!", 25);

  e2e::Dump after = run.dump("after.bin");
  EXPECT_NE(statusline(after).find("CURRENT FONT: font.vgx"), std::string::npos) << statusline(after);
  EXPECT_EQ(after.character(11, 5), 219);
  EXPECT_EQ(after.character(37, 28), 254);
  EXPECT_EQ(run.file("bad.vgx"), std::string(100, 'x'));
}

}  // namespace
