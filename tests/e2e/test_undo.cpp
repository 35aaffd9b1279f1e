// Undo and redo run headless: what one step is (a stroke over many frames, one press of space
// or backspace, one press of a tool button however long it is held, NEW and a height change
// once confirmed, the tools that change many glyphs), runs that change nothing, the redo side
// dropped by a new change, LOAD and /l: starting afresh, and the status line and QUIT
// following what was last saved.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

const std::string kUndo = "key ctrl-z\nframes 2\n" + kPark;
const std::string kRedo = "key ctrl-y\nframes 2\n" + kPark;
const std::string kProceed = click(31, 27);

int mapcol(int c) { return 60 + c % 16; }
int maprow(int c) { return 5 + c / 16; }
std::string pick(int c) { return click(mapcol(c), maprow(c)); }
std::string selectchar(int c) { return click(mapcol(c), maprow(c), "right"); }

// A font of 16 rows: glyphs 0..127 and the letters drawn, each row a pattern of its own;
// glyphs 128..255 other than those empty.
std::string patternedfont() {
  std::string bytes(4096, '\0');
  for (int glyph = 0; glyph < 128; ++glyph)
    for (int row = 0; row < 16; ++row) bytes[glyph * 16 + row] = static_cast<char>(glyph * 13 + row * 7 + 1);
  return bytes;
}

// Glyph pixel (x, y) of the grid as the dump shows it.
bool pixel(const e2e::Dump& dump, int x, int y) { return dump.character(10 + x, 4 + y) == kFull; }

// Every row of two screens but the status line.
void expectsamebutstatus(const e2e::Dump& a, const e2e::Dump& b) {
  ASSERT_EQ(a.rows(), b.rows());
  for (int row = 1; row <= a.rows(); ++row) {
    if (row == 2) continue;
    EXPECT_EQ(a.text(1, 80, row), b.text(1, 80, row)) << "row " << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(a.attribute(col, row), b.attribute(col, row)) << col << "," << row;
  }
}

bool statusis(const e2e::Dump& dump, uint8_t attribute) { return dump.attribute(39, 2) == attribute; }

TEST(Undo, EachKindOfChangeIsOneStepTakenBackAndDoneAgainWhole) {
  struct Case {
    const char* name;
    std::string setup;                    // before the "before" screen; nothing here is a step
    std::string change;                   // one step
    uint8_t undonestatus = kWhiteOnBlue;  // the font as loaded, unless the setup changed it
  };
  const Case cases[] = {
      {"a stroke over many frames", "",
       "move 11 5\npress left\nframes 3\nmove 12 6\nframes 3\nmove 13 7\nframes 2\nrelease left\nframes 2\n"},
      {"a right-button stroke", "",
       "move 15 5\npress right\nframes 2\nmove 15 9\nframes 2\nrelease right\nframes 2\n"},
      {"one press of space", "", "move 11 5\nkey space\nframes 2\n"},
      {"SHIFT right held for many frames", "", "move 38 5\npress left\nframes 4\nrelease left\nframes 2\n"},
      {"INVERT", "", click(30, 17)},
      {"BIOS -> CHAR on the targets", pick(66) + selectchar(67), click(46, 5)},
      {"BIOS -> FONT", "", click(46, 8)},
      {"BIOS -> EMPTY", "", click(46, 11)},
      {"PST ALL", pick(65) + click(30, 20) + pick(66), click(38, 20)},
      {"PST OVR", pick(65) + click(30, 20) + pick(66), click(46, 20)},
      {"UPPER 2 LOWER", pick(97), click(38, 17)},
      {"NEW", "", click(8, 46)},
      {"NEW after PROCEED", click(16, 5), click(8, 46) + kProceed, kWhiteOnRed},
      {"height 8 after PROCEED", "", click(29, 28) + kProceed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.args = {"/l:a.vgx"},
                         .script = "frames 2\n" + c.setup + kPark + "dump before.bin\n" + c.change + kPark +
                                   "dump after.bin\n" + kUndo + "dump undone.bin\n" + kRedo +
                                   "dump redone.bin\n" + kUndo + "dump again.bin\n",
                         .files = {{"a.vgx", patternedfont()}}});
    e2e::Dump before = run.dump("before.bin"), after = run.dump("after.bin");
    ASSERT_EQ(before.rows(), 50) << run.err;
    ASSERT_EQ(run.dump("again.bin").rows(), 50) << run.err;
    EXPECT_NE(before.bytes, after.bytes) << "the change shows nothing";
    EXPECT_TRUE(statusis(after, kWhiteOnRed));
    expectsamebutstatus(run.dump("undone.bin"), before);
    EXPECT_TRUE(statusis(run.dump("undone.bin"), c.undonestatus));
    EXPECT_EQ(run.dump("redone.bin").bytes, after.bytes);
    EXPECT_EQ(run.dump("again.bin").bytes, run.dump("undone.bin").bytes);
  }
}

TEST(Undo, EachPressOfSpaceOrBackspaceIsAStepOfItsOwn) {
  // Row 1 of glyph 0 is 0x01 in the file: pixel 8 set.
  auto run = e2e::run({.args = {"/l:a.vgx"},
                       .script = "frames 2\nmove 11 5\nkey space\nframes 2\nkey space\nframes 2\nmove 12 5\n"
                                 "key space\nframes 2\nmove 18 5\nkey backspace\nframes 2\n" +
                                 kUndo + "dump one.bin\n" + kUndo + "dump two.bin\n" + kUndo +
                                 "dump three.bin\n" + kUndo + "dump four.bin\n",
                       .files = {{"a.vgx", patternedfont()}}});
  struct Want {
    const char* dump;
    bool x1, x2, x8;
  };
  const Want wants[] = {
      {"one.bin", true, true, true},
      {"two.bin", true, false, true},
      {"three.bin", false, false, true},  // the second space on a set pixel changed nothing: no step
      {"four.bin", false, false, true},
  };
  for (const Want& w : wants) {
    e2e::Dump dump = run.dump(w.dump);
    ASSERT_EQ(dump.rows(), 50) << w.dump << run.err;
    EXPECT_EQ(pixel(dump, 1, 1), w.x1) << w.dump;
    EXPECT_EQ(pixel(dump, 2, 1), w.x2) << w.dump;
    EXPECT_EQ(pixel(dump, 8, 1), w.x8) << w.dump;
  }
  EXPECT_TRUE(statusis(run.dump("three.bin"), kWhiteOnBlue));
}

TEST(Undo, RunsThatChangeNothingAreNoStepsAndANewChangeDropsTheRedoSide) {
  auto run = e2e::run({
      .script = "frames 2\n" + click(11, 5) +  // the one step
                click(30, 20) +                // COPY: marks the font changed, no step
                click(30, 14) +                // CLEAR CHAR ...
                click(30, 14) +                // ... and again on a clear glyph: no step
                click(11, 5) + kUndo + "dump cleared.bin\n" + kUndo + "dump empty.bin\n" + kRedo +
                "dump redone.bin\n" + kUndo + click(12, 5) + kRedo + "dump dropped.bin\n",
  });
  e2e::Dump cleared = run.dump("cleared.bin"), empty = run.dump("empty.bin");
  ASSERT_EQ(empty.rows(), 50) << run.err;
  EXPECT_FALSE(pixel(cleared, 1, 1)) << "the undo of the second click gives the cleared glyph";
  EXPECT_TRUE(statusis(cleared, kWhiteOnBlue)) << "an empty font is the font of the start";
  EXPECT_TRUE(pixel(empty, 1, 1)) << "the undo of CLEAR CHAR";
  EXPECT_TRUE(statusis(empty, kWhiteOnRed));
  e2e::Dump redone = run.dump("redone.bin");
  EXPECT_FALSE(pixel(redone, 1, 1));
  e2e::Dump dropped = run.dump("dropped.bin");
  EXPECT_TRUE(pixel(dropped, 1, 1));
  EXPECT_TRUE(pixel(dropped, 2, 1)) << "Ctrl+Y after a new change does nothing";
}

TEST(Undo, OpeningAFontStartsAfresh) {
  std::string other(4096, '\0');
  other[0] = static_cast<char>(0xFF);
  auto run = e2e::run({.args = {"/l:a.vgx"},
                       .script = "frames 2\n" + kPark + "dump opened.bin\n" + kUndo + "dump undone.bin\n" +
                                 click(14, 8) + click(46, 46) + kProceed +  // LOAD, discarding the pixel
                                 "frames 2\n" + click(45, 28) + click(50, 25) + kPark + "dump loaded.bin\n" +
                                 kUndo + "dump undoneload.bin\n",
                       .files = {{"a.vgx", patternedfont()}, {"b.vgx", other}}});
  e2e::Dump opened = run.dump("opened.bin");
  ASSERT_EQ(opened.rows(), 50) << run.err;
  EXPECT_EQ(run.dump("undone.bin").bytes, opened.bytes) << "the font as /l: read it cannot be undone";
  e2e::Dump loaded = run.dump("loaded.bin");
  ASSERT_NE(loaded.text(27, 50, 2).find("b.vgx"), std::string::npos) << loaded.text(1, 80, 2);
  EXPECT_EQ(run.dump("undoneload.bin").bytes, loaded.bytes) << "nor the font LOAD read";
}

TEST(Undo, StatusLineAndQuitFollowWhatWasLastSaved) {
  auto run = e2e::run({.args = {"/l:a.vgx"},
                       .script = "frames 2\n" + click(11, 5) + "key ctrl-s\nframes 2\n" + kPark +
                                 "dump saved.bin\n" + click(12, 5) + kUndo + "dump atsaved.bin\n" + kUndo +
                                 "dump beforesave.bin\n" + click(70, 46) + "frames 2\ndump asks.bin\n" +
                                 click(43, 27) +  // QUIT, ABORT
                                 kRedo + click(70, 46) + "frames 2\n",
                       .files = {{"a.vgx", patternedfont()}}});
  EXPECT_EQ(run.status, 0) << "QUIT with the font as saved ends without a question\n" << run.err;
  EXPECT_TRUE(statusis(run.dump("saved.bin"), kWhiteOnBlue));
  EXPECT_TRUE(statusis(run.dump("atsaved.bin"), kWhiteOnBlue));
  EXPECT_TRUE(statusis(run.dump("beforesave.bin"), kWhiteOnRed));
  EXPECT_EQ(run.dump("asks.bin").text(32, 47, 22), "[ CHANGES MADE ]");
  std::string file = run.file("a.vgx");
  ASSERT_EQ(file.size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x81) << "Ctrl+S saved the pixel drawn before it";
}

}  // namespace
