// A font with unsaved changes is never lost when the program ends without a question, and a
// long file name shows whole on the status line.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace {

// Draws pixel (1, 1) of glyph 0, then SAVE AS a name in a folder that does not exist, and
// presses Esc on the saving error.
const char* const kFailedSaveThenEsc =
    "click 11 5\nframes 2\nclick 30 46\nframes 1\ntype no/font\nkey enter\nframes 3\n"
    "key esc\nframes 3\n";

TEST(Rescue, EscOnTheSavingErrorKeepsTheFontInTheCurrentFolder) {
  auto run = e2e::run({.script = kFailedSaveThenEsc});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("Unsaved changes written to font-rescue.vgx"), std::string::npos) << run.err;
  std::string rescued = run.file("font-rescue.vgx");
  ASSERT_EQ(rescued.size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(rescued[0]), 0x80);
  EXPECT_EQ(rescued.find_first_not_of('\0', 1), std::string::npos);
}

TEST(Rescue, AnExistingRescueFileIsNeverOverwritten) {
  auto run = e2e::run({.script = kFailedSaveThenEsc, .files = {{"font-rescue.vgx", "keep me"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.file("font-rescue.vgx"), "keep me");
  EXPECT_EQ(run.file("font-rescue-2.vgx").size(), 4096u);
}

TEST(StatusLine, TheLongestFileNameShowsWhole) {
  const std::string name = std::string(60, 'a') + ".vgx";
  auto run = e2e::run({.args = {"/l:" + name}, .script = "frames 2\ndump d.bin\n",
                       .files = {{name, std::string(4096, '\0')}}});
  auto dump = run.dump("d.bin");
  EXPECT_EQ(dump.text(1, 78, 2), "CURRENT FONT: " + name);
  EXPECT_EQ(dump.attribute(1, 2), 0x1F);
}

}  // namespace
