// The open-font picker run headless: LOAD lists the font files of the directory, the arrows
// scroll the seven rows, OPEN reads the top entry, CANCEL keeps the font, Esc ends the program,
// and names that are long or hold blanks are listed and opened whole.
#include <gtest/gtest.h>

#include <cstdio>

#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

const std::string kStart = "frames 2\n";
const std::string kLoad = click(46, 46);
const std::string kOpen = click(50, 25);
const std::string kCancel = click(28, 25);
const std::string kUp = click(45, 22);
const std::string kDown = click(45, 28);
const std::string kProceed = click(31, 27);

// A font of 16 rows with one pixel of glyph 0 set: column col, row row.
std::string fontwithpixel(int col, int row) {
  std::string bytes(4096, '\0');
  bytes[row - 1] = static_cast<char>(0x80 >> (col - 1));
  return bytes;
}

// The seven rows of the list as text, columns 36..43.
std::vector<std::string> listrows(const e2e::Dump& dump) {
  std::vector<std::string> rows;
  for (int row = 22; row <= 28; ++row) rows.push_back(dump.text(36, 43, row));
  return rows;
}

// An entry as the list shows it: the name in its eight columns, the rest blank.
std::string shown(const std::string& entry) { return entry + std::string(8 - entry.size(), ' '); }

// Expects the list to hold these entries from the top row on, the top one highlighted.
void expectlist(const e2e::Dump& dump, const std::vector<std::string>& entries) {
  std::vector<std::string> expected;
  for (const std::string& entry : entries) expected.push_back(shown(entry));
  expected.resize(7, std::string(8, ' '));
  EXPECT_EQ(listrows(dump), expected);
  for (size_t n = 0; n < entries.size(); ++n)
    for (int col = 36; col < 36 + static_cast<int>(entries[n].size()); ++col)
      EXPECT_EQ(dump.attribute(col, 22 + static_cast<int>(n)), n == 0 ? kWhiteOnGrey : kWhiteOnLightBlue)
          << col << "," << 22 + n;
  for (int row = 22 + static_cast<int>(entries.size()); row <= 28; ++row)
    for (int col = 36; col <= 43; ++col)
      EXPECT_EQ(dump.attribute(col, row), kWhiteOnLightBlue) << col << "," << row;
}

// "CURRENT FONT: NAME" on row 2, in the given colours.
void expectstatus(const e2e::Dump& dump, const std::string& name, uint8_t attribute) {
  const std::string status = "CURRENT FONT: " + name;
  const std::string row = dump.text(1, 80, 2);
  const auto at = row.find(status);
  ASSERT_NE(at, std::string::npos) << row;
  EXPECT_EQ(dump.attribute(static_cast<int>(at) + 1, 2), attribute);
  EXPECT_EQ(dump.character(static_cast<int>(at + status.size()) + 1, 2), 176);  // nothing after the name
}

bool pickershown(const e2e::Dump& dump) { return dump.text(33, 45, 19) == "[ OPEN FONT ]"; }

TEST(Picker, OneFileIsListedAndOpened) {
  auto run = e2e::run({.script = kStart + kLoad + "dump picker.bin\n" + kOpen + kPark + "dump opened.bin\n",
                       .files = {{"FONT1.vgx", fontwithpixel(1, 1)}}});
  e2e::Dump picker = run.dump("picker.bin");
  ASSERT_EQ(picker.rows(), 50) << run.err;
  EXPECT_TRUE(pickershown(picker));
  EXPECT_EQ(picker.attribute(33, 19), kWhiteOnLightBlue);
  expectlist(picker, {"FONT1"});
  EXPECT_EQ(picker.character(45, 22), 24);
  EXPECT_EQ(picker.character(45, 28), 25);
  EXPECT_EQ(picker.text(25, 32, 25), "<CANCEL>");
  EXPECT_EQ(picker.text(48, 53, 25), "<OPEN>");
  EXPECT_EQ(picker.character(22, 19), 201);  // the outer double frame
  EXPECT_EQ(picker.character(57, 31), 188);
  EXPECT_EQ(picker.character(35, 21), 218);  // the list's single frame
  EXPECT_EQ(picker.character(44, 29), 217);

  e2e::Dump opened = run.dump("opened.bin");
  EXPECT_FALSE(pickershown(opened));
  expectstatus(opened, "FONT1.vgx", kWhiteOnBlue);
  EXPECT_EQ(opened.character(11, 5), kFull);
  EXPECT_EQ(run.file("files.txt"), "FONT1.vgx\n");  // the list stays behind
}

TEST(Picker, AFolderWhereTheListCannotBeWrittenIsListedAllTheSame) {
  // A folder named files.txt stands where the list would be written.
  auto run = e2e::run({.script = kStart + kLoad + "dump picker.bin\n" + kOpen + kPark + "dump opened.bin\n",
                       .files = {{"FONT1.vgx", fontwithpixel(1, 1)}, {"files.txt/old", "ghost.vgx\n"}}});
  e2e::Dump picker = run.dump("picker.bin");
  ASSERT_EQ(picker.rows(), 50) << run.err;
  EXPECT_TRUE(pickershown(picker));
  expectlist(picker, {"FONT1"});
  expectstatus(run.dump("opened.bin"), "FONT1.vgx", kWhiteOnBlue);
}

TEST(Picker, ArrowsScrollOneEntryAClickWithinTheList) {
  std::map<std::string, std::string> files;
  for (int n = 0; n < 10; ++n) files["F0" + std::to_string(n) + ".vgx"] = fontwithpixel(1 + n % 8, 1 + n);
  auto run =
      e2e::run({.script = kStart + kLoad + kUp + "dump up.bin\n" + clicks(45, 28, 3) + "dump three.bin\n" +
                          clicks(45, 28, 9) + "dump twelve.bin\n" + kUp + kOpen + kPark + "dump opened.bin\n",
                .files = files});
  e2e::Dump up = run.dump("up.bin");
  ASSERT_EQ(up.rows(), 50) << run.err;
  expectlist(up, {"F00", "F01", "F02", "F03", "F04", "F05", "F06"});  // up at the top changes nothing
  expectlist(run.dump("three.bin"), {"F03", "F04", "F05", "F06", "F07", "F08", "F09"});
  expectlist(run.dump("twelve.bin"), {"F09"});  // stops with the tenth on top

  e2e::Dump opened = run.dump("opened.bin");
  expectstatus(opened, "F08.vgx", kWhiteOnBlue);
  EXPECT_EQ(opened.character(11, 13), kFull);  // pixel (1, 9) of F08
}

TEST(Picker, TheWheelScrollsAndAClickBringsAnEntryToTheTop) {
  std::map<std::string, std::string> files;
  for (int n = 0; n < 10; ++n) files["F0" + std::to_string(n) + ".vgx"] = fontwithpixel(1 + n % 8, 1 + n);
  const std::string held = "move 38 23\npress left\nframes 4\nrelease left\nframes 2\n";
  auto run = e2e::run(
      {.script = kStart + kLoad + "wheel down 3\nframes 2\ndump three.bin\nwheel up\nframes 2\ndump two.bin\n" +
                 "wheel down 20\nframes 2\ndump end.bin\n" + click(38, 25) + kPark + "dump empty.bin\n" +
                 "wheel up 20\nframes 2\n" + click(38, 24) + kPark + "dump clicked.bin\n" + click(38, 22) + kPark +
                 "dump top.bin\n" + held + kPark + "dump held.bin\n" + kOpen + kPark + "dump opened.bin\n",
       .files = files});
  e2e::Dump three = run.dump("three.bin");
  ASSERT_EQ(three.rows(), 50) << run.err;
  expectlist(three, {"F03", "F04", "F05", "F06", "F07", "F08", "F09"});
  expectlist(run.dump("two.bin"), {"F02", "F03", "F04", "F05", "F06", "F07", "F08"});
  expectlist(run.dump("end.bin"), {"F09"});
  expectlist(run.dump("empty.bin"), {"F09"});  // a click on a row without an entry
  expectlist(run.dump("clicked.bin"), {"F02", "F03", "F04", "F05", "F06", "F07", "F08"});
  expectlist(run.dump("top.bin"), {"F02", "F03", "F04", "F05", "F06", "F07", "F08"});
  expectlist(run.dump("held.bin"), {"F03", "F04", "F05", "F06", "F07", "F08", "F09"});  // once per press
  expectstatus(run.dump("opened.bin"), "F03.vgx", kWhiteOnBlue);
}

TEST(Picker, OnlyTheFirst99OfManyFilesCanBeChosen) {
  std::map<std::string, std::string> files;
  for (int n = 0; n < 120; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "N%03d.vgx", n);
    files[name] = fontwithpixel(1, 1);
  }
  auto run = e2e::run({.script = kStart + kLoad + clicks(45, 28, 110) + "dump end.bin\n" + kOpen + kPark +
                                 "dump opened.bin\n",
                       .files = files});
  e2e::Dump end = run.dump("end.bin");
  ASSERT_EQ(end.rows(), 50) << run.err;
  expectlist(end, {"N098"});
  expectstatus(run.dump("opened.bin"), "N098.vgx", kWhiteOnBlue);
}

TEST(Picker, CancelKeepsTheFontAndItsName) {
  auto run =
      e2e::run({.args = {"/l:KEEP.vgx"},
                .script = kStart + kLoad + kDown + "dump picker.bin\n" + kCancel + kPark + "dump after.bin\n",
                .files = {{"KEEP.vgx", fontwithpixel(1, 1)}, {"OTHER.vgx", fontwithpixel(8, 16)}}});
  e2e::Dump picker = run.dump("picker.bin");
  ASSERT_EQ(picker.rows(), 50) << run.err;
  expectlist(picker, {"OTHER"});

  e2e::Dump after = run.dump("after.bin");
  EXPECT_FALSE(pickershown(after));
  expectstatus(after, "KEEP.vgx", kWhiteOnBlue);
  EXPECT_EQ(after.character(11, 5), kFull);
  EXPECT_NE(after.character(18, 20), kFull);
}

TEST(Picker, EscEndsTheProgram) {
  // With a pixel drawn first LOAD asks, PROCEED goes on, and Esc writes the unsaved font to
  // its rescue file.
  for (bool draw : {false, true}) {
    SCOPED_TRACE(draw);
    auto run = e2e::run({.script = kStart + (draw ? click(11, 5) + kLoad + kProceed : kLoad) +
                                   "dump picker.bin\nkey esc\nframes 2\ndump after.bin\n",
                         .files = {{"FONT1.vgx", fontwithpixel(8, 1)}}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(pickershown(run.dump("picker.bin")));
    EXPECT_FALSE(run.has("after.bin"));
    EXPECT_TRUE(run.has("files.txt"));
    EXPECT_EQ(run.has("untitled-rescue.vgx"), draw);
    if (draw) {
      EXPECT_EQ(run.file("untitled-rescue.vgx"), fontwithpixel(1, 1));
    }
    EXPECT_EQ(run.file("FONT1.vgx"), fontwithpixel(8, 1));
  }
}

TEST(Picker, NamesAreListedCutToTheListAndOpenedWhole) {
  struct Case {
    std::string file;
    std::string entry;
  };
  const Case cases[] = {
      {"my font.vgx", "my font"},
      {"averylongname.vgx", "averylon"},
      {"12345678.vgx", "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto run = e2e::run({.script = kStart + kLoad + "dump picker.bin\n" + kOpen + kPark + "dump opened.bin\n",
                         .files = {{c.file, fontwithpixel(2, 2)}}});
    e2e::Dump picker = run.dump("picker.bin");
    ASSERT_EQ(picker.rows(), 50) << run.err;
    expectlist(picker, {c.entry});
    EXPECT_EQ(picker.character(44, 22), 179);  // the list's frame is not written over

    e2e::Dump opened = run.dump("opened.bin");
    expectstatus(opened, c.file, kWhiteOnBlue);
    EXPECT_EQ(opened.character(12, 6), kFull);
  }
}

TEST(Picker, NameTooLongForTheFontIsLeftOut) {
  const std::string toolong = std::string(70, 'x') + ".vgx";
  auto run = e2e::run({.script = kStart + kLoad + "dump picker.bin\n",
                       .files = {{toolong, fontwithpixel(1, 1)}, {"short.vgx", fontwithpixel(1, 1)}}});
  e2e::Dump picker = run.dump("picker.bin");
  ASSERT_EQ(picker.rows(), 50) << run.err;
  expectlist(picker, {"short"});
}

TEST(Picker, NoFontFileShowsNoPickerAndKeepsTheFont) {
  // With a pixel drawn first LOAD asks, and after PROCEED still nothing is read.
  for (bool draw : {false, true}) {
    SCOPED_TRACE(draw);
    auto run = e2e::run({.script = kStart + (draw ? click(11, 5) + kLoad + kProceed : kLoad) + "frames 1\n" +
                                   kPark + "dump after.bin\n",
                         .files = {{"notes.txt", "no font here\n"}, {"font.vgx.bak", fontwithpixel(1, 1)}}});
    e2e::Dump after = run.dump("after.bin");
    ASSERT_EQ(after.rows(), 50) << run.err;
    EXPECT_FALSE(pickershown(after));
    expectstatus(after, "[untitled]", draw ? kWhiteOnRed : kWhiteOnBlue);
    EXPECT_EQ(after.character(11, 5), draw ? kFull : ' ');
    EXPECT_TRUE(run.has("files.txt"));
    EXPECT_EQ(run.file("files.txt"), "");
  }
}

}  // namespace
