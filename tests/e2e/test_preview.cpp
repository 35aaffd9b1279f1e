// The font preview (SEE SET) run for real: the saved font in text mode 3 with the 256 codes in
// a 16 x 16 block, the key that ends it left for the main loop, the refusal while the font has
// unsaved changes or no file, and a file that can no longer be read.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// Holds SEE SET (columns 43..49, rows 14..15) down until the preview has begun, lets go during
// its first pause so that the button does not end it, and waits while it shows the set.
const char* const kOpenPreview =
    "move 45 14\n"
    "press left\n"
    "wait 100\n"
    "release left\n"
    "wait 1200\n";

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The 16 x 16 block of the preview in text mode 3, white on black, and nothing else.
void expectset(const e2e::Dump& dump) {
  ASSERT_EQ(dump.rows(), 25);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      bool inblock = col >= 33 && col <= 48 && row >= 5 && row <= 20;
      int code = (row - 5) * 16 + (col - 33);
      ASSERT_EQ(dump.character(col, row), inblock ? code : 32) << col << "," << row;
      ASSERT_EQ(dump.attribute(col, row), inblock ? 0x0F : 0x07) << col << "," << row;
    }
}

// The status line's colour: white on blue when unchanged, white on red when changed.
uint8_t statuscolour(const e2e::Dump& dump, const std::string& name) {
  std::string status = dump.text(1, 80, 2);
  auto at = status.find("CURRENT FONT: " + name);
  if (at == std::string::npos) return 0;
  return dump.attribute(static_cast<int>(at) + 1, 2);
}

TEST(Preview, ShowsTheSavedFontAndLeavesTheEndingKeyToTheEditor) {
  std::string font(4096, '\0');
  font[255 * 16] = static_cast<char>(0x80);  // glyph 255: column 1 of row 1
  font[255 * 16 + 15] = 0x01;                // and column 8 of row 16
  auto run = e2e::run({.args = {"/l:font"},
                       .script = std::string("frames 1\n") + kOpenPreview +
                                 "dump preview.bin\n"
                                 "png preview.png\n"
                                 "key pgdn\n"
                                 "frames 3\n"
                                 "dump after.bin\n",
                       .files = {{"font.vgx", font}}});
  EXPECT_EQ(run.status, 3) << run.err;

  expectset(run.dump("preview.bin"));

  // Code 255 sits in cell (48, 20): pixels from (376, 304), 8 wide and 16 high.
  Picture picture = read_png(run.file("preview.png"));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.at(376, 304), kWhite);
  EXPECT_EQ(picture.at(383, 319), kWhite);
  EXPECT_EQ(picture.at(383, 304), kBlack);
  EXPECT_EQ(picture.at(376, 319), kBlack);
  // Code 65 in cell (34, 9) is empty in this font, not the adapter's own A.
  for (int y = 128; y < 144; ++y)
    for (int x = 264; x < 272; ++x) ASSERT_EQ(picture.at(x, y), kBlack) << x << "," << y;

  // The key is read by the editor: Page Down arrives as 0 and then its code, two frames after
  // the preview's own, and makes code 1 current (black on green in the character map).
  e2e::Dump after = run.dump("after.bin");
  ASSERT_EQ(after.rows(), 50);
  EXPECT_EQ(after.attribute(61, 5), 0x20);
  EXPECT_NE(after.attribute(60, 5), 0x20);
  EXPECT_EQ(statuscolour(after, "font.vgx"), 0x1F);  // the preview changed nothing
}

TEST(Preview, ShowsWhatWasJustSaved) {
  auto run = e2e::run({.args = {"/l:font"},
                       .script = std::string("frames 1\n"
                                             "click 11 5\n"     // pixel (1, 1) of glyph 0
                                             "click 18 46\n") +  // SAVE
                                 kOpenPreview + "png preview.png\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;
  // Code 0 sits in cell (33, 5): pixels from (256, 64).
  Picture picture = read_png(run.file("preview.png"));
  ASSERT_EQ(picture.width, 640);
  EXPECT_EQ(picture.at(256, 64), kWhite);
  EXPECT_EQ(picture.at(257, 64), kBlack);
  EXPECT_EQ(picture.at(256, 65), kBlack);
}

TEST(Preview, RefusesAFontWithUnsavedChangesOrWithoutAFile) {
  struct Case {
    std::vector<std::string> args;
    const char* edits;
    const char* name;
    uint8_t status;
  };
  for (const Case& c : {Case{{}, "", "[untitled]", 0x1F}, Case{{"/l:font"}, "click 11 5\n", "font.vgx", 0x4F}}) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.args = c.args,
                         .script = std::string("frames 1\n") + c.edits +
                                   "click 45 14\n"  // SEE SET
                                   "dump refusal.bin\n"
                                   "click 39 27\n"  // OKAY
                                   "frames 2\n"
                                   "dump after.bin\n",
                         .files = {{"font.vgx", std::string(4096, '\0')}}});
    EXPECT_EQ(run.status, 3) << run.err;

    e2e::Dump refusal = run.dump("refusal.bin");
    ASSERT_EQ(refusal.rows(), 50);  // the display mode did not change
    EXPECT_EQ(refusal.text(34, 44, 22), "[ SEE SET ]");
    EXPECT_EQ(refusal.text(21, 57, 25), "You must save current set to view it!");
    EXPECT_EQ(refusal.attribute(34, 22), 0x9F);
    EXPECT_EQ(refusal.attribute(21, 25), 0x9F);

    e2e::Dump after = run.dump("after.bin");
    ASSERT_EQ(after.rows(), 50);
    EXPECT_EQ(statuscolour(after, c.name), c.status);  // changed is as it was
  }
}

TEST(Preview, AFileThatCannotBeReadSendsTheUserBackToSaveIt) {
  // "/l:" of a name that does not exist opens an empty font under it, unchanged: the preview
  // finds no file, as when a saved file was deleted behind the editor's back.
  auto run = e2e::run({.args = {"/l:new"},
                       .script = std::string("frames 1\n"
                                             "click 45 14\n"  // SEE SET
                                             "dump error.bin\n"
                                             "click 39 27\n"  // OKAY
                                             "frames 2\n"
                                             "dump after.bin\n"
                                             "click 18 46\n"  // SAVE
                                             "frames 1\n") +
                                 kOpenPreview + "dump preview.bin\n"});
  EXPECT_EQ(run.status, 3) << run.err;

  e2e::Dump error = run.dump("error.bin");
  ASSERT_EQ(error.rows(), 50);  // back in the editor's mode
  EXPECT_EQ(error.text(34, 44, 22), "[ SEE SET ]");
  EXPECT_EQ(error.text(36, 42, 24), "new.vgx");
  EXPECT_EQ(error.text(31, 48, 25), "could not be read!");
  EXPECT_EQ(error.attribute(34, 22), 0x4F);
  EXPECT_EQ(error.attribute(36, 24), 0x4F);
  EXPECT_EQ(error.attribute(31, 25), 0x4F);

  // The font counts as changed now, so that it is saved again.
  EXPECT_EQ(statuscolour(run.dump("after.bin"), "new.vgx"), 0x4F);
  EXPECT_EQ(run.file("new.vgx"), std::string(4096, '\0'));
  expectset(run.dump("preview.bin"));
}

}  // namespace

namespace {

TEST(Preview, NoMemoryForTheBlockSaysSoAndLeavesTheFontSaved) {
  // Six blocks at start-up; the seventh is the preview's.
  auto run = e2e::run({.args = {"/l:font"},
                       .script = "frames 1\n" + click(45, 14) + "dump message.bin\n" + click(39, 27) +
                                 "frames 2\ndump after.bin\n",
                       .files = {{"font.vgx", std::string(4096, '\0')}},
                       .env = {{"MIRTAVON_FAIL_ALLOC", "7"}}});
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump message = run.dump("message.bin");
  ASSERT_EQ(message.rows(), 50);
  EXPECT_EQ(message.text(34, 44, 22), "[ SEE SET ]");
  EXPECT_NE(message.text(1, 80, 25).find("Hey what?  There doesn't appear to be enough memory!"), std::string::npos)
      << message.text(1, 80, 25);
  EXPECT_EQ(statuscolour(run.dump("after.bin"), "font.vgx"), kWhiteOnBlue);  // still saved
}

}  // namespace
