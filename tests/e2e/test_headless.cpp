// The program run headless under a script: bad scripts, scripts that run out, and the files
// the script writes of the screen.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// The number of characters in UTF-8 text.
int characters(const std::string& text) {
  int count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

TEST(Headless, BadScriptLineStopsTheProgramBeforeAnythingRuns) {
  auto run = e2e::run({.script = "dump early.bin\n# a comment\nframes 2\nclick 3\n"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script line 4: click needs a column and a row\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.has("early.bin"));
}

TEST(Headless, UsedUpScriptEndsTheProgram) {
  for (bool on_stdin : {false, true}) {
    auto run = e2e::run({.script = "frames 2\ndump d.bin\n", .script_on_stdin = on_stdin});
    EXPECT_EQ(run.status, 3) << on_stdin;
    EXPECT_EQ(run.err, "script ended\n") << on_stdin;
    EXPECT_EQ(run.file("d.bin").size(), 8000u) << on_stdin;
  }
}

// The preview waits for a click or a key in a loop that polls and presents nothing: `frames`
// ends there as in a wait for a key, so that the script runs on (and here runs out).
TEST(Headless, FramesEndInALoopThatPresentsNothing) {
  auto run = e2e::run({.args = {"/l:p.vgx"},
                       .script = "move 45 14\n"  // SEE SET
                                 "press left\n"
                                 "wait 500\n"
                                 "release left\n"
                                 "frames 1\n"
                                 "dump waiting.bin\n",
                       .files = {{"p.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, "script ended\n");
  EXPECT_EQ(run.dump("waiting.bin").rows(), 25);  // still in the preview
}

TEST(Headless, DumpScreenAndPngShowTheEditingScreen) {
  auto run = e2e::run({.script = "frames 2\ndump d.bin\nscreen s.txt\npng p.png\n"});
  ASSERT_EQ(run.status, 3) << run.err;

  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50);
  EXPECT_EQ(dump.bytes.size(), 8000u);
  EXPECT_EQ(dump.character(1, 50), 176);
  EXPECT_EQ(dump.attribute(1, 50), 0x70);

  for (int row = 1; row <= 50; ++row) EXPECT_EQ(characters(run.screen_row("s.txt", row)), 80) << row;
  EXPECT_EQ(run.screen_row("s.txt", 51), "");
  EXPECT_EQ(run.screen_row("s.txt", 50).substr(0, 3), "\u2591");  // 176, the light shade

  Picture picture = read_png(run.file("p.png"));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  // Cell (1, 50): the light shade, black on light grey, so both colours and no other.
  bool black = false, grey = false;
  for (int y = 392; y < 400; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t colour = picture.at(x, y);
      black |= colour == 0x000000;
      grey |= colour == 0xAAAAAA;
      EXPECT_TRUE(colour == 0x000000 || colour == 0xAAAAAA) << x << "," << y << ": " << std::hex << colour;
    }
  EXPECT_TRUE(black && grey);
}

TEST(Headless, SameScriptGivesTheSameRunEveryTime) {
  const char* script =
      "frames 2\nmove 12 6\npress left\nwait 300\nrelease left\nkey pgdn\n"
      "frames 3\nwait 700\npng p.png\ndump d.bin\n";
  auto first = e2e::run({.script = script});
  auto second = e2e::run({.script = script});
  ASSERT_EQ(first.status, 3) << first.err;
  ASSERT_EQ(second.status, 3) << second.err;
  EXPECT_EQ(first.file("d.bin").size(), 8000u);
  EXPECT_EQ(first.file("d.bin"), second.file("d.bin"));
  EXPECT_FALSE(first.file("p.png").empty());
  EXPECT_EQ(first.file("p.png"), second.file("p.png"));
}

}  // namespace
