// The editing screen run headless: its first frame against the layout, drawing into the current
// and the selected glyphs, the character map, the keys, the glyph height, QUIT, the start-up
// memory failure and the rescue file written when Esc ends the program with unsaved changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {


// The screen cell of character c in the map.
int mapcol(int c) { return 60 + c % 16; }
// Sixteen characters to a row: 65 = 4 * 16 + 1 stands at column 61, row 9, which is where the
// tests click for an 'A', and 255 closes the map at column 75, row 20.
int maprow(int c) { return 5 + c / 16; }

// The status line "CURRENT FONT: [untitled]" in its place, in the given colours.
void expectuntitledstatus(const e2e::Dump& dump, uint8_t attribute) {
  expecttext(dump, 27, 2, "CURRENT FONT: [untitled]", attribute);
  // The text is 24 characters long and fills columns 27 to 50, so shade at 26 and 51 shows that it
  // is neither padded nor followed by the rest of a longer name.
  EXPECT_EQ(dump.character(26, 2), kShade);
  EXPECT_EQ(dump.character(51, 2), kShade);
}

TEST(Editing, FirstFrameFollowsTheLayout) {
  // The dump is taken before any click or key, so it holds the state the program starts in: an
  // untitled, unchanged font of 16 rows with glyph 0 current.
  auto run = e2e::run({.script = kPark + "dump first.bin\n"});
  e2e::Dump dump = run.dump("first.bin");
  // Asserted, not expected: with the wrong number of rows the test ends here and prints the
  // program's error output instead of failing on cell after cell below.
  ASSERT_EQ(dump.rows(), 50) << run.err;

  expectuntitledstatus(dump, kWhiteOnBlue);
  // The height radios: the mark at 8*16 only.
  EXPECT_EQ(dump.picture(26, 24, 51, 30),
            "┌───────────────────────┐░\n"
            "│       FONT SIZE       │░\n"
            "│                       │░\n"
            "│ 8*8     8*14     8*16 │░\n"
            "│ [ ]     [ ]      [■]  │░\n"
            "└───────────────────────┘░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
  // The picture above compares characters alone; the same texts are read again for their colours.
  expecttext(dump, 34, 25, "FONT SIZE", kWhiteOnBlue);
  expecttext(dump, 28, 27, "8*8     8*14     8*16", kWhiteOnBlue);
  // The three marks stand at columns 29, 37 and 46 (28 plus 1, 9 and 18), the cells that the
  // height tests click and read. Code 0xFE is the filled square of the picture.
  expecttext(dump, 28, 28, "[ ]     [ ]      [\xFE] ", kWhiteOnBlue);
  // The character box: code 0 and the blank between the parentheses.
  expecttext(dump, 12, 24, "[CHAR]", kWhiteOnBlue);
  // The text starts one cell in for a code of one digit. Codes of two and three digits start at
  // column 11, so this blank is part of what is checked.
  expecttext(dump, 11, 26, " 0  ( ) ", kWhiteOnBlue);
  EXPECT_EQ(dump.picture(3, 44, 78, 49),
            "┌─────────────────────────────────────────────────────────────────────────┐░\n"
            "│                                                                         │░\n"
            "│ < NEW >    < SAVE >    < SAVE AS >    < LOAD >    < HELP >    < QUIT >  │░\n"
            "│                                                                         │░\n"
            "└─────────────────────────────────────────────────────────────────────────┘░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
  expecttext(dump, 5, 46, "< NEW >    < SAVE >    < SAVE AS >    < LOAD >    < HELP >    < QUIT >",
             kWhiteOnBlue);
  expecttext(dump, 62, 26, "<SELECT ALL>", kWhiteOnBlue);
  expecttext(dump, 60, 28, "<INVERT  SELECT>", kWhiteOnBlue);

  // The character map: 0 is current, every other glyph is empty.
  EXPECT_EQ(dump.character(60, 5), 0);
  EXPECT_EQ(dump.attribute(60, 5), kBlackOnGreen);
  // The loop leaves out 0, whose colours as the current glyph would hide that it is empty too. A
  // map cell holds its own code as its character, so the colour is what tells an empty glyph from
  // a drawn one.
  for (int c = 1; c <= 255; ++c) {
    EXPECT_EQ(dump.character(mapcol(c), maprow(c)), c);
    EXPECT_EQ(dump.attribute(mapcol(c), maprow(c)), kGreyOnBlue) << "character " << c;
  }
  expecttext(dump, 61, 4, "[DOS CHAR SET]", kWhiteOnBlue);

  // The edit grid: its box on columns 10..19, rows 4..21, an empty inside, the shadow.
  EXPECT_EQ(dump.picture(10, 4, 20, 22),
            "┌────────┐░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "│        │░\n"
            "└────────┘░\n"
            "░░░░░░░░░░░\n");
  // The exact codes behind the picture, as code page 437 has them: 218, 191, 192 and 217 are the
  // corners, 179 and 196 the lines.
  EXPECT_EQ(dump.character(10, 4), 218);
  EXPECT_EQ(dump.character(19, 4), 191);
  EXPECT_EQ(dump.character(10, 21), 192);
  EXPECT_EQ(dump.character(19, 21), 217);
  EXPECT_EQ(dump.character(10, 12), 179);
  EXPECT_EQ(dump.character(19, 12), 179);
  EXPECT_EQ(dump.character(15, 4), 196);
  EXPECT_EQ(dump.character(15, 21), 196);
  // Pixel (x, y) of a glyph lies on column 10 + x, row 4 + y, so 8 by 16 pixels take columns 11 to
  // 18 and rows 5 to 20.
  for (int row = 5; row <= 20; ++row)
    for (int col = 11; col <= 18; ++col) {
      EXPECT_EQ(dump.character(col, row), ' ') << col << "," << row;
      EXPECT_EQ(dump.attribute(col, row), kWhiteOnBlue) << col << "," << row;
    }
  // The shadow lies one cell to the right of the box and one below it. It therefore starts at row
  // 5 and at column 11, and the cell under the lower left corner, (10, 22), is still background.
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(dump.attribute(20, row), kShadow) << row;
  for (int col = 11; col <= 20; ++col) EXPECT_EQ(dump.attribute(col, 22), kShadow) << col;
  EXPECT_EQ(dump.attribute(10, 22), kBackground);

  // The tool panel's frame and two of its labels.
  EXPECT_EQ(dump.character(26, 4), 218);
  EXPECT_EQ(dump.character(50, 21), 217);
  expecttext(dump, 28, 6, "SHIFT", kWhiteOnBlue);
  expecttext(dump, 43, 20, "PST OVR", kWhiteOnBlue);

  // The background wherever nothing is drawn.
  for (auto [col, row] : std::vector<std::pair<int, int>>{{1, 50}, {2, 30}, {55, 10}, {79, 3}, {26, 22}}) {
    // Among these cells are the lower left corner of the screen and (26, 22), which lies under the
    // tool panel's corner but left of where its shadow starts.
    EXPECT_EQ(dump.character(col, row), kShade) << col << "," << row;
    EXPECT_EQ(dump.attribute(col, row), kBackground) << col << "," << row;
  }
}

// A click on the grid draws into the current glyph and the selected ones together: with 65 and 66
// selected and 70 current, one click changes three glyphs. The selection must be dropped and 0
// made current before the map is read for the last time, because both states cover the colour that
// tells a drawn glyph from an empty one.
TEST(Editing, ClickDrawsIntoTheCurrentAndEverySelectedGlyph) {
  auto run =
      e2e::run({.script = "frames 2\n" + click(61, 9, "right") + click(62, 9, "right") +  // select 65, 66
                          click(66, 9) + kPark + "dump picked.bin\n" +                    // 70 current
                          click(11, 5) + kPark + "dump drawn.bin\n" +                     // pixel (1, 1)
                          click(64, 27) + click(60, 5) + kPark +  // DESELECT ALL, 0 current
                          "dump after.bin\n" + click(61, 9) + kPark + "dump glyph65.bin\n"});
  e2e::Dump picked = run.dump("picked.bin");
  ASSERT_EQ(picked.rows(), 50) << run.err;
  expecttext(picked, 11, 26, "70  (F)", kWhiteOnBlue);
  // The selection outlasts the left click that makes 70 current.
  EXPECT_EQ(picked.attribute(mapcol(65), maprow(65)), kBlueOnLightCyan);
  EXPECT_EQ(picked.attribute(mapcol(66), maprow(66)), kBlueOnLightCyan);
  EXPECT_EQ(picked.attribute(mapcol(70), maprow(70)), kBlackOnGreen);
  // Glyph 0 was current until the click on 70 and was not selected, so it falls back to the colour
  // of an empty glyph and is no target of the drawing.
  EXPECT_EQ(picked.attribute(mapcol(0), maprow(0)), kGreyOnBlue);
  // Selecting and picking leave the font unchanged; the status line turns red with the first pixel
  // below.
  expectuntitledstatus(picked, kWhiteOnBlue);

  e2e::Dump drawn = run.dump("drawn.bin");
  EXPECT_EQ(drawn.character(11, 5), kFull);
  EXPECT_EQ(drawn.attribute(11, 5), kWhiteOnBlack);
  EXPECT_EQ(gridpixels(drawn), 1);
  expectuntitledstatus(drawn, kWhiteOnRed);
  // Selected and current show their own colours whatever the glyph holds.
  EXPECT_EQ(drawn.attribute(mapcol(65), maprow(65)), kBlueOnLightCyan);
  EXPECT_EQ(drawn.attribute(mapcol(70), maprow(70)), kBlackOnGreen);

  // With nothing selected the three drawn glyphs show white on dark grey, and no other.
  e2e::Dump after = run.dump("after.bin");
  EXPECT_EQ(gridpixels(after), 0);  // glyph 0 was not a target
  for (int c = 0; c <= 255; ++c) {
    // All 256 cells are compared, so a pixel that landed in a wrong glyph would show as a wrong
    // colour here.
    uint8_t expected = c == 0                            ? kBlackOnGreen
                       : (c == 65 || c == 66 || c == 70) ? kWhiteOnDarkGrey
                                                         : kGreyOnBlue;
    EXPECT_EQ(after.attribute(mapcol(c), maprow(c)), expected) << "character " << c;
  }

  e2e::Dump glyph65 = run.dump("glyph65.bin");
  // The map's colour says no more than that a glyph holds something; making 65 current shows that
  // it is this one pixel, in the same place.
  EXPECT_EQ(glyph65.character(11, 5), kFull);
  EXPECT_EQ(gridpixels(glyph65), 1);
}

TEST(Editing, MapPickAndPositionFields) {
  auto run =
      e2e::run({.script = "frames 2\nmove 61 9\nframes 2\ndump overmap.bin\n" + click(61, 9) +
                          "move 13 7\nframes 2\ndump overgrid.bin\n" + kPark + "dump elsewhere.bin\n"});
  e2e::Dump overmap = run.dump("overmap.bin");
  ASSERT_EQ(overmap.rows(), 50) << run.err;
  // The field is twelve cells wide, columns 62 to 73, with the number padded on the right. A code
  // of three digits fits, and a shorter one leaves nothing of a longer one behind.
  expecttext(overmap, 62, 3, "ASCII #:65  ", kWhiteOnBlue);
  expecttext(overmap, 11, 26, " 0  ( ) ", kWhiteOnBlue);  // pointing picks nothing
  EXPECT_EQ(overmap.character(11, 3), kShade);            // no grid field off the grid

  e2e::Dump overgrid = run.dump("overgrid.bin");
  expecttext(overgrid, 11, 26, "65  (A)", kWhiteOnBlue);
  EXPECT_EQ(overgrid.attribute(mapcol(65), maprow(65)), kBlackOnGreen);
  EXPECT_EQ(overgrid.attribute(mapcol(0), maprow(0)), kGreyOnBlue);
  // The pointer at column 13, row 7 is on pixel (13 - 10, 7 - 4) = (3, 3). The blank at the end
  // keeps room for a row of two digits, as in "X:8 Y:16".
  expecttext(overgrid, 11, 3, "X:3 Y:3 ", kWhiteOnBlue);
  EXPECT_EQ(overgrid.character(62, 3), kShade);
  expectuntitledstatus(overgrid, kWhiteOnBlue);  // a pick is no change

  e2e::Dump elsewhere = run.dump("elsewhere.bin");
  // Both fields are read over their full width, padding included, since a blank left behind would
  // differ from the shade.
  EXPECT_EQ(elsewhere.text(11, 18, 3), std::string(8, static_cast<char>(kShade)));
  EXPECT_EQ(elsewhere.text(62, 73, 3), std::string(12, static_cast<char>(kShade)));
}

TEST(Editing, SecondRightClickDeselects) {
  auto run = e2e::run({.script = "frames 2\n" + click(61, 9, "right") + kPark + "dump once.bin\n" +
                                 click(61, 9, "right") + kPark + "dump twice.bin\n"});
  e2e::Dump once = run.dump("once.bin");
  ASSERT_EQ(once.rows(), 50) << run.err;
  EXPECT_EQ(once.attribute(mapcol(65), maprow(65)), kBlueOnLightCyan);
  // A right click selects without making the glyph current.
  EXPECT_EQ(once.attribute(mapcol(0), maprow(0)), kBlackOnGreen);  // the current one stays
  EXPECT_EQ(run.dump("twice.bin").attribute(mapcol(65), maprow(65)), kGreyOnBlue);
}

// The steps run round the 256 codes: one back from 0 is 255, and one on from 255 is 0.
TEST(Editing, PageKeysStepTheCurrentCharacterAndWrap) {
  struct Case {
    std::vector<std::string> keys;
    int letter;
    int col;  // where the character box's text starts
    std::string box;
  };
  const Case cases[] = {
      {{"pgup"}, 255, 11, "255  (\xFF)"},  {{"pgup", "pgup"}, 254, 11, "254  (\xFE)"},
      {{"pgup", "pgdn"}, 0, 12, "0  ( )"}, {{"pgdn"}, 1, 12, "1  (\x01)"},
      {{"Q", "Q"}, 2, 12, "2  (\x02)"},  // the capital Q is Page Down's second code
      {{"I"}, 255, 11, "255  (\xFF)"},
  };
  // Each case is a run of its own and so starts from glyph 0.
  for (const Case& c : cases) {
    std::string script = "frames 2\n";
    for (const std::string& key : c.keys) script += "key " + key + "\nframes 3\n";
    auto run = e2e::run({.script = script + kPark + "dump d.bin\n"});
    e2e::Dump dump = run.dump("d.bin");
    ASSERT_EQ(dump.rows(), 50) << run.err;
    SCOPED_TRACE(c.letter);
    expecttext(dump, c.col, 26, c.box, kWhiteOnBlue);
    EXPECT_EQ(dump.attribute(mapcol(c.letter), maprow(c.letter)), kBlackOnGreen);
    // The old place must lose its highlight, except where the keys lead back to 0.
    if (c.letter != 0) {
      EXPECT_EQ(dump.attribute(mapcol(0), maprow(0)), kGreyOnBlue);
    }
  }
}

TEST(Editing, ArrowKeysMoveThePointerOneCellAPressAndStopAtTheEdges) {
  struct Case {
    int col, row;
    std::vector<std::string> keys;
    int endcol, endrow;
  };
  // The pointer stops at an edge and does not wrap: from (2, 49), two steps left give 1 and 1
  // again, and two steps down give 50 and 50 again.
  const Case cases[] = {
      {40, 30, {"right"}, 41, 30},         {40, 30, {"down", "down"}, 40, 32},
      {40, 30, {"up", "left"}, 39, 29},    {1, 1, {"left", "up"}, 1, 1},
      {80, 50, {"right", "down"}, 80, 50}, {2, 49, {"left", "left", "down", "down"}, 1, 50},
  };
  for (const Case& c : cases) {
    std::string script =
        "frames 2\nmove " + std::to_string(c.col) + " " + std::to_string(c.row) + "\nframes 2\n";
    for (const std::string& key : c.keys) script += "key " + key + "\nframes 3\n";
    // No kPark before this dump, because the pointer's own place is what is being checked.
    auto run = e2e::run({.script = script + "frames 2\ndump d.bin\n"});
    e2e::Dump dump = run.dump("d.bin");
    ASSERT_EQ(dump.rows(), 50) << run.err;
    SCOPED_TRACE(std::to_string(c.endcol) + "," + std::to_string(c.endrow));
    const std::string x = std::to_string(c.endcol), y = std::to_string(c.endrow);
    // The top row shows the pointer's column from cell 1 and its row from cell 4. Just as many
    // cells are read as the number has digits: 41 is read from cells 1 and 2.
    EXPECT_EQ(dump.text(1, static_cast<int>(x.size()), 1), x);
    EXPECT_EQ(dump.text(4, 3 + static_cast<int>(y.size()), 1), y);
    EXPECT_EQ(dump.attribute(c.endcol, c.endrow), kPointer);
    // Counting over all 4000 cells shows that no cell the pointer has left keeps its colour.
    int pointers = 0;
    for (int row = 1; row <= 50; ++row)
      for (int col = 1; col <= 80; ++col) pointers += dump.attribute(col, row) == kPointer;
    EXPECT_EQ(pointers, 1);
  }
}

TEST(Editing, SpaceDrawsAndBackspaceErases) {
  // The keys act on the cell under the pointer. Parking it for the first dump takes it off the
  // grid, so it has to be moved back to (12, 6), pixel (2, 2), before Backspace.
  auto run =
      e2e::run({.script = "frames 2\nmove 12 6\nkey space\nframes 3\n" + kPark + "dump drawn.bin\n" +
                          "move 12 6\nframes 1\nkey backspace\nframes 3\n" + kPark + "dump erased.bin\n"});
  e2e::Dump drawn = run.dump("drawn.bin");
  ASSERT_EQ(drawn.rows(), 50) << run.err;
  EXPECT_EQ(drawn.character(12, 6), kFull);
  EXPECT_EQ(gridpixels(drawn), 1);
  expectuntitledstatus(drawn, kWhiteOnRed);
  EXPECT_EQ(gridpixels(run.dump("erased.bin")), 0);
}

TEST(Editing, BothButtonsHeldDoNothing) {
  // No frame passes between the two presses or between the two releases, so the script does not
  // give the program a frame with one button down.
  std::string script = "frames 2\n";
  // The grid, the map, a tool, a menu button and a selection button.
  for (auto [col, row] : std::vector<std::pair<int, int>>{{11, 5}, {61, 9}, {36, 14}, {6, 46}, {65, 26}})
    script += "move " + std::to_string(col) + " " + std::to_string(row) +
              "\npress left\npress right\nframes 3\nrelease left\nrelease right\nframes 1\n";
  // One dump after all five places is enough, as a pixel, a new current glyph, a selection or an
  // open dialog would still be on the screen.
  auto run = e2e::run({.script = script + kPark + "dump d.bin\n"});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;
  EXPECT_EQ(gridpixels(dump), 0);
  expectuntitledstatus(dump, kWhiteOnBlue);
  expecttext(dump, 12, 26, "0  ( )", kWhiteOnBlue);
  // SELECT ALL would have recoloured these cells; 0 is left out because it is current.
  for (int c = 1; c <= 255; ++c) EXPECT_EQ(dump.attribute(mapcol(c), maprow(c)), kGreyOnBlue) << c;
}

TEST(Editing, HeightEightEndsTheGridOnRow13) {
  // Either change of height, down to 8 and back to 16, has to be confirmed with PROCEED. In
  // between, one click goes to row 12, the last row of the grid at height 8 (4 + 8), and one to
  // row 13, now its frame. The pointer then stays on row 13 to show that the frame counts as off
  // the grid.
  auto run =
      e2e::run({.script = "frames 2\n" + click(29, 28) + "dump warning.bin\n" + click(31, 27) +  // PROCEED
                          click(11, 12) + click(11, 13) + "move 11 13\nframes 2\ndump eight.bin\n" +
                          click(46, 28) + click(31, 27) + kPark + "dump sixteen.bin\n"});
  e2e::Dump warning = run.dump("warning.bin");
  ASSERT_EQ(warning.rows(), 50) << run.err;
  expecttext(warning, 34, 22, "[ WARNING ]", kWhiteOnLightBlue);
  expecttext(warning, 30, 27, "<PROCEED>  <ABORT>", kWhiteOnLightBlue);

  e2e::Dump eight = run.dump("eight.bin");
  EXPECT_EQ(eight.character(10, 13), 192);
  EXPECT_EQ(eight.character(19, 13), 217);
  EXPECT_EQ(eight.character(12, 13), 196);
  for (int col = 11; col <= 20; ++col) EXPECT_EQ(eight.attribute(col, 14), kShadow) << col;
  // Row 16 belonged to the taller grid and must be painted over with the background.
  EXPECT_EQ(eight.character(15, 16), kShade);
  EXPECT_EQ(eight.attribute(15, 16), kBackground);
  EXPECT_EQ(eight.character(29, 28), 254);
  EXPECT_EQ(eight.character(46, 28), ' ');
  EXPECT_EQ(eight.character(11, 12), kFull);                                    // row 8 draws
  EXPECT_EQ(eight.text(11, 18, 3), std::string(8, static_cast<char>(kShade)));  // no field on row 13
  expectuntitledstatus(eight, kWhiteOnRed);

  // Back at height 16 the grid shows row 8 drawn and row 9, clicked at height 8, empty.
  e2e::Dump sixteen = run.dump("sixteen.bin");
  EXPECT_EQ(sixteen.character(46, 28), 254);
  EXPECT_EQ(sixteen.character(10, 21), 192);
  EXPECT_EQ(sixteen.character(11, 12), kFull);
  // The click on the frame must not have gone into the glyph row hidden behind it.
  EXPECT_EQ(sixteen.character(11, 13), ' ');
  EXPECT_EQ(gridpixels(sixteen), 1);
}

TEST(Editing, QuitOnAnUnchangedFontEndsAtOnce) {
  auto run = e2e::run({.script = "frames 2\n" + click(70, 46) + "frames 2\ndump after.bin\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  // A dump asked for after QUIT is not written when the program has already ended, so the missing
  // file proves the end.
  EXPECT_FALSE(run.has("after.bin"));
}

TEST(Editing, QuitWithUnsavedChangesAsksFirst) {
  // ABORT comes first and PROCEED second, so one run shows both that the dialog can be left with
  // the changes kept and that QUIT asks again afterwards.
  auto run = e2e::run({.script = "frames 2\n" + click(11, 5) + click(70, 46) + "dump asked.bin\n" +
                                 click(44, 27) + kPark + "dump aborted.bin\n" +                   // ABORT
                                 click(70, 46) + click(34, 27) + "frames 2\ndump after.bin\n"});  // PROCEED
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.has("after.bin"));
  EXPECT_FALSE(run.has("untitled-rescue.vgx"));  // a confirmed QUIT discards the font

  e2e::Dump asked = run.dump("asked.bin");
  ASSERT_EQ(asked.rows(), 50);
  expecttext(asked, 32, 22, "[ CHANGES MADE ]", kWhiteOnLightBlue);
  expecttext(asked, 30, 27, "<PROCEED>  <ABORT>", kWhiteOnLightBlue);

  e2e::Dump aborted = run.dump("aborted.bin");
  EXPECT_EQ(aborted.character(11, 5), kFull);
  expectuntitledstatus(aborted, kWhiteOnRed);
  // This cell held the first character of the dialog's title.
  EXPECT_EQ(aborted.character(32, 22), kShade);  // the dialog is gone
}

TEST(Editing, SpaceOverQuitOrAHeightRadioDoesNothing) {
  auto run = e2e::run({.script = "frames 2\nmove 70 46\nframes 1\nkey space\nframes 3\n"
                                 "move 29 28\nframes 1\nkey space\nframes 3\ndump radio.bin\n"});
  // Status 3 is the harness's sign here that nothing ended the program; a QUIT taken from the
  // space bar would have given 0.
  EXPECT_EQ(run.status, 3) << run.err;  // the editor was still up when the script ran out
  EXPECT_EQ(run.err, "script ended\n");
  e2e::Dump radio = run.dump("radio.bin");
  ASSERT_EQ(radio.rows(), 50);
  // The warning's title would start in this cell.
  EXPECT_EQ(radio.character(34, 22), kShade);  // no warning
  EXPECT_EQ(radio.character(46, 28), 254);
  expectuntitledstatus(radio, kWhiteOnBlue);
}

TEST(Editing, StartupMemoryFailureSaysSoAndEnds) {
  // The variable makes the n-th allocation fail. Start-up takes six blocks, so the loop lets each
  // of them fail once; the seventh belongs to the help text.
  for (int n = 1; n <= 6; ++n) {
    auto run =
        e2e::run({.script = "frames 2\ndump d.bin\n", .env = {{"MIRTAVON_FAIL_ALLOC", std::to_string(n)}}});
    // The program reports the failure on standard output alone and still ends with status 0,
    // before the script's first dump.
    EXPECT_EQ(run.status, 0) << n;
    EXPECT_EQ(run.out, "Hey what?  There doesn't appear to be enough memory!\n") << n;
    EXPECT_FALSE(run.has("d.bin")) << n;
  }
}

// Esc in the message that SEE SET shows for an untitled font ends the program; a font with
// unsaved changes is written to the first rescue name that is free.
TEST(Editing, EscInAMessageWritesTheRescueFile) {
  // A font of 16 rows is 256 * 16 = 4096 bytes, one byte for a row of a glyph. The highest bit is
  // column 1, so the pixel drawn at (1, 1) makes the first byte 0x80 and leaves the others zero.
  std::string rescued(4096, '\0');
  rescued[0] = static_cast<char>(0x80);  // pixel (1, 1) of glyph 0
  struct Case {
    bool draw;
    std::map<std::string, std::string> files;
    std::string written;  // "" when nothing is to be written
  };
  // In the second case the first name is taken, so the number 2 is added and the older file must
  // stay as it was. In the third nothing was drawn, and Esc ends the program without writing.
  const Case cases[] = {
      {true, {}, "untitled-rescue.vgx"},
      {true, {{"untitled-rescue.vgx", "older"}}, "untitled-rescue-2.vgx"},
      {false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    auto run = e2e::run({.script = "frames 2\n" + (c.draw ? click(11, 5) : "") + click(44, 14) +  // SEE SET
                                   "dump message.bin\nkey esc\nframes 2\ndump after.bin\n",
                         .files = c.files});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.has("after.bin"));
    e2e::Dump message = run.dump("message.bin");
    ASSERT_EQ(message.rows(), 50);
    expecttext(message, 34, 22, "[ SEE SET ]", kWhiteOnLightBlue);
    expecttext(message, 21, 25, "You must save current set to view it!", kWhiteOnLightBlue);

    for (const auto& [name, contents] : c.files) EXPECT_EQ(run.file(name), contents) << name;
    // With no file in the way, a rescue would have taken the first name, so checking that one is
    // enough.
    if (c.written.empty()) {
      EXPECT_FALSE(run.has("untitled-rescue.vgx"));
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.file(c.written), rescued);
    // The name of the rescue file has to appear in the error output, where the user can find it,
    // although the status is 0.
    EXPECT_NE(run.err.find(c.written), std::string::npos) << run.err;
  }
}

}  // namespace
