// Strokes on the edit grid: the pointer's positions that arrive between two frames,
// with a button held, are joined by straight lines, so that a stroke drawn faster than the
// frames comes out whole; one stroke is one step of the history.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// The top eight rows of the grid as a picture: '#' a set pixel, '.' a clear one.
std::string top_of_grid(const e2e::Dump& dump) {
  // Screen cell (11, 5) is the glyph's top left pixel, so column 11 + x and row 5 + y show pixel
  // (x, y) counted from 0. A glyph of 16 rows has more below; they are not in the picture.
  std::string out;
  for (int row = 5; row <= 12; ++row) {
    for (int col = 11; col <= 18; ++col) out += dump.character(col, row) == kFull ? '#' : '.';
    // Each row ends in a newline, the last one too, so an expected picture needs it after its
    // eighth row as well.
    out += '\n';
  }
  return out;
}

// A stroke: the button pressed at the first cell, moved through the others before the program
// reads the mouse, then released after the frames have seen it.
std::string stroke(const std::string& button, std::initializer_list<std::pair<int, int>> cells) {
  std::string script;
  bool first = true;
  for (auto [col, row] : cells) {
    script += "move " + std::to_string(col) + " " + std::to_string(row) + "\n";
    // The press must follow the first move, or the stroke would begin wherever the pointer was
    // before. For {11, 5}, {14, 8} the script is move 11 5, press, move 14 8, with no frame
    // between them.
    if (first) script += "press " + button + "\n";
    first = false;
  }
  return script + "frames 2\nrelease " + button + "\nframes 2\n";
}

// The cases built by stroke() queue all their positions at once; those written out by hand place
// frames, waits and the release themselves, because that timing is what they test.
TEST(Strokes, PositionsBetweenTwoFramesAreJoinedByLines) {
  struct Case {
    const char* name;
    std::string script, grid;
  };
  // A line has one pixel for each step along its longer side. From (11, 5) to (12, 12) column 11
  // holds rows 5 to 8 and column 12 rows 9 to 12; from (12, 12) to (18, 10) the six columns climb
  // two rows, giving 2, 3 and 2 pixels on rows 12, 11 and 10.
  const Case cases[] = {
      {"left: a diagonal, then along a row", stroke("left", {{11, 5}, {14, 8}, {18, 8}}),
       "#.......\n"
       ".#......\n"
       "..#.....\n"
       "...#####\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"a steep line and a shallow one", stroke("left", {{11, 5}, {12, 12}, {18, 10}}),
       "#.......\n"
       "#.......\n"
       "#.......\n"
       "#.......\n"
       ".#......\n"
       ".#....##\n"
       ".#.###..\n"
       ".##.....\n"},
      {"right clears along its line",
       stroke("left", {{11, 8}, {18, 8}}) + stroke("right", {{12, 8}, {17, 8}}),
       "........\n"
       "........\n"
       "........\n"
       "#......#\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"leaving the grid breaks the line, coming back starts a new one",
       stroke("left", {{11, 5}, {11, 7}, {30, 7}, {30, 10}, {18, 10}, {16, 12}}),
       "#.......\n"
       "#.......\n"
       "#.......\n"
       "........\n"
       "........\n"
       ".......#\n"
       "......#.\n"
       ".....#..\n"},
      {"a stroke over several frames joins from the position the last frame read",
       "move 11 5\npress left\nframes 2\nmove 13 5\nmove 13 7\nframes 2\nmove 11 9\nframes 2\n"
       "release left\nframes 2\n",
       "###.....\n"
       "..#.....\n"
       "..#.....\n"
       ".#......\n"
       "#.......\n"
       "........\n"
       "........\n"
       "........\n"},
      {"moves that arrive in the hit test's pause, after the frame's first read",
       "move 11 5\npress left\nframes 1\nwait 1\nmove 14 5\nmove 14 8\nframes 2\nrelease left\nframes 2\n",
       "####....\n"
       "...#....\n"
       "...#....\n"
       "...#....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"the moves before a release are drawn to its end",
       "move 11 5\npress left\nframes 2\nmove 11 8\nmove 14 8\nrelease left\nframes 2\n",
       "#.......\n"
       "#.......\n"
       "#.......\n"
       "####....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"moves with no button held draw nothing", "move 11 5\nmove 18 12\nframes 2\n",
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
  };
  for (const Case& c : cases) {
    // A run for each case, so no pixels carry over from the one before.
    auto run = e2e::run({.script = "frames 2\n" + c.script + kPark + "dump d.bin\n"});
    e2e::Dump dump = run.dump("d.bin");
    // A missing or wrong-sized screen ends the whole test here, while a picture that differs lets
    // the remaining cases run.
    ASSERT_EQ(dump.rows(), 50) << c.name << ": " << run.err;
    EXPECT_EQ(top_of_grid(dump), c.grid) << c.name;
  }
}

// A button held still on the grid leaves no trail, and still draws under the pointer each
// frame: into the glyph that PgDn turns to as well.
TEST(Strokes, AButtonHeldStillDrawsIntoTheGlyphPgDnTurnsTo) {
  auto run = e2e::run({.script = "frames 2\nmove 13 7\npress left\nframes 2\nkey pgdn\nframes 2\n"
                                 "release left\nframes 2\n" +
                                 kPark + "dump d.bin\n"});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;
  EXPECT_EQ(dump.character(13, 7), kFull);  // glyph 1, now current
  EXPECT_EQ(gridpixels(dump), 1);
  EXPECT_NE(dump.attribute(60, 5), kGreyOnBlue) << "glyph 0 is empty";
}

TEST(Strokes, OneUndoTakesBackTheWholeStrokeAndNoMore) {
  const std::string undo = "key ctrl-z\nframes 2\n";
  auto run = e2e::run({.script = "frames 2\n" + stroke("left", {{11, 5}, {18, 5}}) +
                                 stroke("left", {{11, 7}, {18, 12}}) + kPark + "dump two.bin\n" + undo +
                                 kPark + "dump one.bin\n" + undo + kPark + "dump none.bin\n"});
  e2e::Dump two = run.dump("two.bin"), one = run.dump("one.bin"), none = run.dump("none.bin");
  // The last dump is the one checked, since the script only gets to it after the other two.
  ASSERT_EQ(none.rows(), 50) << run.err;
  // Eight pixels along row 5 and eight more from (11, 7) to (18, 12), one in each column; the
  // strokes share no cell.
  EXPECT_EQ(gridpixels(two), 16);
  EXPECT_EQ(top_of_grid(one),
            "########\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n");
  // Counted over the grid, not just its top eight rows.
  EXPECT_EQ(gridpixels(none), 0);
}

// A fast stroke released at once: moves 8 ms apart, the release right after the last one, so
// that a later read of the same frame sees the release before the stroke has drawn the last
// move. However fast it ends, it is one step.
TEST(Strokes, AStrokeReleasedAtOnceIsOneStep) {
  std::string script = "frames 2\nmove 11 5\npress left\n";
  for (int col = 12; col <= 18; ++col) script += "wait 8\nmove " + std::to_string(col) + " 5\n";
  script += "release left\nframes 3\n" + kPark + "dump drawn.bin\nkey ctrl-z\nframes 2\n" + kPark +
            "dump undone.bin\n";
  auto run = e2e::run({.script = script});
  e2e::Dump drawn = run.dump("drawn.bin"), undone = run.dump("undone.bin");
  ASSERT_EQ(undone.rows(), 50) << run.err;
  EXPECT_EQ(top_of_grid(drawn).substr(0, 9), "########\n");
  EXPECT_EQ(gridpixels(drawn), 8);
  EXPECT_EQ(gridpixels(undone), 0);
}

}  // namespace
