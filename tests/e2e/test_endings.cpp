// Every end of the program with unsaved changes but QUIT -> PROCEED writes the rescue file
// first, and says so in its status when that cannot be done.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

const std::string kDraw = "frames 2\n" + click(11, 5);  // pixel (1, 1) of glyph 0
const std::string kSave = click(18, 46);
const std::string kSeeSet = click(45, 14);
const std::string kHelp = click(58, 46);

// The font the edits of kDraw make: column 1 of row 1 of glyph 0.
std::string drawnfont() {
  std::string font(4096, '\0');
  font[0] = static_cast<char>(0x80);
  return font;
}

TEST(Endings, EscOnThePreviewsReadErrorKeepsTheFontThatOnlyMemoryHolds) {
  // The saved file is overwritten behind the editor's back (by the script's dump of the
  // screen: 8000 bytes, no font), so the preview cannot read it.
  auto run = e2e::run(
      {.args = {"/l:f"},
       .script = kDraw + kSave + "frames 2\ndump f.vgx\n" + kSeeSet + "dump error.bin\nkey esc\nframes 2\n",
       .files = {{"f.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.dump("error.bin").text(31, 48, 25), "could not be read!");
  EXPECT_TRUE(run.file("f-rescue.vgx") == drawnfont()) << run.err;
}

TEST(Endings, NoMemoryForTheHelpTextKeepsTheFontAndShowsOnTheScreen) {
  // Six blocks at start-up, the seventh is the help text's.
  auto run = e2e::run({.args = {"/l:f"},
                       .script = kDraw + kHelp + "frames 2\ndump waiting.bin\nkey x\nframes 2\n",
                       .files = {{"f.vgx", std::string(4096, '\0')}, {"mirtavon.txt", "help\n"}},
                       .env = {{"MIRTAVON_FAIL_ALLOC", "7"}}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "No mem");
  EXPECT_TRUE(run.file("f-rescue.vgx") == drawnfont()) << run.err;
  e2e::Dump waiting = run.dump("waiting.bin");
  bool shown = false;
  for (int row = 1; row <= waiting.rows() && !shown; ++row)
    shown = waiting.text(1, 80, row).find("No mem") != std::string::npos;
  EXPECT_TRUE(shown) << "the message is not on the screen while the program waits for the key";
}

TEST(Endings, EscEndsWithStatusOneWhenTheRescueFileCannotBeWritten) {
  // A save into a folder that does not exist fails; Esc on the error ends the program, every
  // name the rescue file could take in the current folder is taken, and the state and
  // temporary folders are under a file, so that none can be made.
  e2e::Setup setup{
      .script = kDraw + "click 30 46\nframes 1\ntype no/font\nkey enter\nframes 3\nkey esc\nframes 3\n",
      .env = {{"HOME", "{run}/font-rescue.vgx"}, {"TMPDIR", "{run}/font-rescue.vgx"}}};
  setup.files["font-rescue.vgx"] = "taken";
  for (int n = 2; n <= 100; ++n) setup.files["font-rescue-" + std::to_string(n) + ".vgx"] = "taken";
  auto run = e2e::run(setup);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;
  EXPECT_EQ(run.file("font-rescue.vgx"), "taken");
}

}  // namespace
