// The modal dialogs through the editing screen: the confirmations of QUIT and of the height
// radios, the save-as prompt with its field and the file it leads to, and the one-button
// messages, which Esc ends the program from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// The dialog box: double frame on columns 8..71, rows 22..28, blank inside, no shadow.
void expectframe(const e2e::Dump& dump, uint8_t attribute) {
  // The numbers are code page 437's double-line characters: 201, 187, 200 and 188 are the corners,
  // 205 the horizontal line and 186 the vertical one.
  EXPECT_EQ(dump.character(8, 22), 201);
  EXPECT_EQ(dump.character(71, 22), 187);
  EXPECT_EQ(dump.character(8, 28), 200);
  EXPECT_EQ(dump.character(71, 28), 188);
  EXPECT_EQ(dump.character(9, 28), 205);
  EXPECT_EQ(dump.character(8, 25), 186);
  EXPECT_EQ(dump.character(71, 25), 186);
  EXPECT_EQ(dump.attribute(8, 22), attribute);
  EXPECT_EQ(dump.attribute(71, 28), attribute);
  // Columns 9 to 70 are the 62 between the sides. Row 23 serves as the blank sample because the
  // dialogs' texts start on row 24 or below.
  expecttext(dump, 9, 23, std::string(62, ' '), attribute);
}

// The button row is 25 characters and is drawn from column 26, which puts <PROCEED> on columns 30
// to 38 and <ABORT> on 41 to 47. The clicks and pointer moves in the scripts rely on these
// columns.
std::string proceedabort() { return "    <PROCEED>  <ABORT>   "; }

// The status line's text, "CURRENT FONT: " and the name, wherever it is centred on row 2.
std::string status(const e2e::Dump& dump) {
  std::string row = dump.text(1, 80, 2);
  auto at = row.find("CURRENT FONT: ");
  // Without the label the whole row is returned, so a failed comparison prints what was there
  // instead.
  if (at == std::string::npos) return row;
  // Character 176 is the shading that fills the row after the name, so the last other character
  // ends the name. The label is 14 characters long: for "abc.vgx" the end is at + 20, and the
  // length is 20 - 13 = 7.
  auto end = row.find_last_not_of(static_cast<char>(176));
  return row.substr(at + 14, end - at - 13);
}

// Looks only at the top level of the run's folder, not into folders below it, and compares the
// ending with its case.
bool hasfontfile(const e2e::Run& run) {
  for (const auto& entry : std::filesystem::directory_iterator(run.dir()))
    if (entry.path().extension() == ".vgx") return true;
  return false;
}

TEST(Dialogs, QuitWithUnsavedChangesAsksAndOnlyItsButtonsAnswer) {
  // The pointer is put on QUIT before the first dump, so that it is in the same cell in both dumps
  // and the comparison around the box needs no exception for it. The clicks at 39, 40 and 29 fall
  // in the gap between the buttons and just left of PROCEED, the nearest columns that must not
  // answer.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"  // a pixel: unsaved changes
                           "move 70 46\n"
                           "frames 2\n"
                           "dump before.bin\n"
                           "press left\n"  // QUIT
                           "frames 1\n"
                           "release left\n"
                           "frames 1\n"
                           "dump ask.bin\n"
                           "key esc\n"
                           "frames 3\n"
                           "click 39 27\n"
                           "click 40 27\n"
                           "click 29 27\n"
                           "click 38 27 right\n"
                           "frames 2\n"
                           "dump still.bin\n"
                           "click 41 27\n"  // ABORT
                           "frames 2\n"
                           "dump editing.bin\n"
                           "click 70 46\n"   // QUIT again
                           "click 38 27\n"   // PROCEED, its last column
                           "frames 2\n"
                           "dump never.bin\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The last dump is reached only if the program is still running after PROCEED, so its absence
  // shows that the program ended there.
  EXPECT_FALSE(run.has("never.bin"));

  e2e::Dump ask = run.dump("ask.bin");
  EXPECT_EQ(ask.picture(8, 22, 71, 28),
            "╔═══════════════════════[ CHANGES MADE ]═══════════════════════╗\n"
            "║                                                              ║\n"
            "║               Are you sure you wish to destroy               ║\n"
            "║                  the font currently loaded?                  ║\n"
            "║                                                              ║\n"
            "║                     <PROCEED>  <ABORT>                       ║\n"
            "╚══════════════════════════════════════════════════════════════╝\n");
  expectframe(ask, kWhiteOnLightBlue);
  expecttext(ask, 32, 22, "[ CHANGES MADE ]", kWhiteOnLightBlue);
  expecttext(ask, 24, 24, "Are you sure you wish to destroy", kWhiteOnLightBlue);
  expecttext(ask, 24, 25, "   the font currently loaded?   ", kWhiteOnLightBlue);
  expecttext(ask, 26, 27, proceedabort(), kWhiteOnLightBlue);
  // The title's 16 characters fill columns 32 to 47; the frame's line must go on directly at
  // either side of it.
  EXPECT_EQ(ask.character(31, 22), 205);
  EXPECT_EQ(ask.character(48, 22), 205);

  // Around the box the editing screen stays as the frame had composed it (row 1, the
  // pointer position, is drawn only at the end of a frame).
  e2e::Dump before = run.dump("before.bin");
  // The box's own cells are skipped and all others on rows 2 to 50 must match in character and
  // attribute. The assertions are fatal, so a shifted screen gives one failure with its column and
  // row instead of thousands.
  for (int row = 2; row <= 50; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (row >= 22 && row <= 28 && col >= 8 && col <= 71) continue;
      ASSERT_EQ(ask.character(col, row), before.character(col, row)) << col << ", " << row;
      ASSERT_EQ(ask.attribute(col, row), before.attribute(col, row)) << col << ", " << row;
    }
  }
  EXPECT_EQ(ask.attribute(70, 46), 0xF0);  // the pointer, on top

  // Esc, clicks beside the buttons and a right click on PROCEED leave the question up.
  e2e::Dump still = run.dump("still.bin");
  expecttext(still, 32, 22, "[ CHANGES MADE ]", kWhiteOnLightBlue);
  EXPECT_EQ(still.text(26, 50, 27), proceedabort());

  // ABORT goes on editing with the drawn pixel.
  e2e::Dump editing = run.dump("editing.bin");
  EXPECT_NE(editing.text(32, 47, 22), "[ CHANGES MADE ]");
  // Character 219, the full block, is a set pixel in the editing grid.
  EXPECT_EQ(editing.character(11, 5), 219);
}

// The click is the one that brings up the question when a pixel has been drawn. Here it must end
// the program at once: a question left open would let the script reach its last dump.
TEST(Dialogs, QuitWithoutChangesAsksNothing) {
  auto run = e2e::run({.script = "frames 1\nclick 70 46\nframes 2\ndump never.bin\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.has("never.bin"));
}

// Ctrl+Q is QUIT from the keyboard: at once without changes; with them the same question,
// ABORT going on editing and PROCEED ending without keeping anything.
TEST(Dialogs, CtrlQQuitsAsTheButtonDoes) {
  auto plain = e2e::run({.script = "frames 1\nkey ctrl-q\nframes 2\ndump never.bin\n"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(plain.has("never.bin"));

  auto changed =
      e2e::run({.script = "frames 1\n" + click(11, 5) +
                          "key ctrl-q\nframes 2\ndump ask.bin\n"
                          "move 41 27\nkey space\nframes 2\ndump editing.bin\n"
                          "key ctrl-q\nframes 2\nmove 38 27\nkey space\nframes 2\ndump never.bin\n"});
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_FALSE(changed.has("never.bin"));
  expecttext(changed.dump("ask.bin"), 32, 22, "[ CHANGES MADE ]", kWhiteOnLightBlue);
  e2e::Dump editing = changed.dump("editing.bin");
  EXPECT_NE(editing.text(32, 47, 22), "[ CHANGES MADE ]");
  EXPECT_EQ(editing.character(11, 5), kFull);
  EXPECT_FALSE(hasfontfile(changed));  // the user chose to end: no rescue file
}

TEST(Dialogs, HeightRadiosWarnAndChangeTheHeightOnlyAfterProceed) {
  // Pixel row n of the grid is on screen row n + 4, so rows 12 and 20 are the last pixel rows of
  // an 8-row and a 16-row glyph. One pixel in each tells later which part of the glyph the change
  // of height kept. The space key answers with the button under the pointer, hence the move before
  // each one.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 12\n"  // pixel row 8
                           "click 11 20\n"  // pixel row 16
                           "click 29 28\n"  // 8*8
                           "dump warning.bin\n"
                           "move 41 27\n"
                           "key space\n"  // ABORT
                           "frames 2\n"
                           "dump aborted.bin\n"
                           "click 29 28\n"
                           "move 38 27\n"
                           "key space\n"  // PROCEED
                           "frames 3\n"  // the dialog's pass, its frame, and the frame showing the change
                           "dump eight.bin\n"
                           "click 46 28\n"  // 8*16
                           "move 30 27\n"
                           "key space\n"
                           "frames 3\n"
                           "dump sixteen.bin\n"});
  EXPECT_EQ(run.status, 3) << run.err;  // still editing when the script ends

  e2e::Dump warning = run.dump("warning.bin");
  expectframe(warning, kWhiteOnLightBlue);
  expecttext(warning, 34, 22, "[ WARNING ]", kWhiteOnLightBlue);
  expecttext(warning, 24, 24, "This action will change the font", kWhiteOnLightBlue);
  expecttext(warning, 33, 25, "significantly.", kWhiteOnLightBlue);
  expecttext(warning, 26, 27, proceedabort(), kWhiteOnLightBlue);

  e2e::Dump aborted = run.dump("aborted.bin");
  // The grid's bottom left corner, character 192, is on screen row 5 plus the height: 21 for 16
  // rows and 13 for 8.
  EXPECT_EQ(aborted.character(10, 21), 192);  // the grid box still ends on row 21
  // Character 254 marks the chosen radio, so 8*16 is still chosen after ABORT, and the pixel on
  // row 16 is still set.
  EXPECT_EQ(aborted.character(46, 28), 254);
  EXPECT_EQ(aborted.character(11, 20), 219);

  e2e::Dump eight = run.dump("eight.bin");
  EXPECT_EQ(eight.character(10, 13), 192);  // the grid box ends on row 13
  EXPECT_EQ(eight.character(29, 28), 254);
  // The mark has to leave the old radio as well as appear on the new one.
  EXPECT_EQ(eight.character(46, 28), ' ');
  EXPECT_EQ(eight.character(11, 12), 219);

  // Back at 16 rows, the row beyond 8 was cleared by the change to 8 and row 8 was kept.
  e2e::Dump sixteen = run.dump("sixteen.bin");
  EXPECT_EQ(sixteen.character(10, 21), 192);
  EXPECT_EQ(sixteen.character(46, 28), 254);
  EXPECT_EQ(sixteen.character(11, 12), 219);
  // The pixel must stay gone: going back to 16 rows gives empty rows and does not bring back what
  // the smaller height cut off.
  EXPECT_NE(sixteen.character(11, 20), 219);
}

TEST(Dialogs, SaveAsPromptTakesEightCharactersAndSavesUnderThem) {
  // Ten letters are typed so that the last two have to be dropped. The QUIT click at the end
  // checks the save a second way, since it ends the program without a question only when nothing
  // is unsaved.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"
                           "click 30 46\n"  // SAVE AS
                           "dump prompt.bin\n"
                           "type ABCDEFGHIJ\n"
                           "frames 1\n"
                           "dump typed.bin\n"
                           "key enter\n"
                           "frames 2\n"
                           "dump saved.bin\n"
                           "click 70 46\n"});  // QUIT: nothing is unsaved now
  EXPECT_EQ(run.status, 0) << run.err;

  e2e::Dump prompt = run.dump("prompt.bin");
  expectframe(prompt, kWhiteOnLightBlue);
  expecttext(prompt, 34, 22, "[ SAVE AS ]", kWhiteOnLightBlue);
  expecttext(prompt, 28, 24, "Enter file name (.vgx) :", kWhiteOnLightBlue);
  // The field is eleven blanks and the ending, 15 characters on columns 33 to 47. The columns on
  // either side, 32 and 48, keep the dialog's colour, which fixes its width.
  expecttext(prompt, 33, 25, "           .vgx", kWhiteOnGreen);
  EXPECT_EQ(prompt.attribute(32, 25), kWhiteOnLightBlue);
  EXPECT_EQ(prompt.attribute(48, 25), kWhiteOnLightBlue);
  expecttext(prompt, 9, 27, std::string(62, ' '), kWhiteOnLightBlue);  // no buttons
  EXPECT_EQ(prompt.attribute(30, 46), kWhiteOnBlue);                   // no pointer

  e2e::Dump typed = run.dump("typed.bin");
  // Eight letters and three blanks still fill the eleven columns, so the ending does not move as
  // the name grows.
  expecttext(typed, 33, 25, "ABCDEFGH   .vgx", kWhiteOnGreen);

  std::string expected(4096, '\0');
  // The click at column 11, row 5 sets the leftmost pixel of the top row of glyph 0, which is the
  // high bit of the first byte. The remaining 4095 bytes stay zero because the font started empty.
  expected[0] = static_cast<char>(0x80);
  ASSERT_TRUE(run.has("ABCDEFGH.vgx"));
  EXPECT_EQ(run.file("ABCDEFGH.vgx"), expected);
  EXPECT_EQ(status(run.dump("saved.bin")), "ABCDEFGH.vgx");
}

TEST(Dialogs, CtrlSSavesAsSaveDoesAskingForANameWhileTheFontHasNone) {
  // The three pixels are neighbours on one row, so the first byte tells which save wrote the file:
  // 80 for the first, C0 for the second, and E0 if the third pixel had been saved too.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"
                           "key ctrl-s\n"
                           "frames 2\n"
                           "dump prompt.bin\n"
                           "type abc\n"
                           "key enter\n"
                           "frames 2\n"
                           "click 12 5\n"
                           "key ctrl-s\n"  // a name now: saved at once
                           "frames 2\n"
                           "dump saved.bin\n"
                           "click 13 5\n"
                           "dump changed.bin\n"});
  expecttext(run.dump("prompt.bin"), 34, 22, "[ SAVE AS ]", kWhiteOnLightBlue);
  ASSERT_TRUE(run.has("abc.vgx")) << run.err;
  std::string expected(4096, '\0');
  // 80 and 40 together: the second save replaced the first file without asking again, and the
  // pixel drawn after it is not in the file.
  expected[0] = static_cast<char>(0xC0);
  EXPECT_EQ(run.file("abc.vgx"), expected);
  EXPECT_EQ(status(run.dump("saved.bin")), "abc.vgx");
  // The status line's colour tells the state: blue once the font is saved, red as soon as another
  // pixel is drawn.
  EXPECT_EQ(run.dump("saved.bin").attribute(40, 2), kWhiteOnBlue);
  EXPECT_EQ(run.dump("changed.bin").attribute(40, 2), kWhiteOnRed);
}

TEST(Dialogs, AnEmptyNameChangesNothing) {
  // Backspace is pressed in a field that is already empty, which must do no harm, and Enter then
  // confirms the empty name.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"
                           "click 18 46\n"  // SAVE of an untitled font asks for a name
                           "dump prompt.bin\n"
                           "key backspace\n"
                           "key enter\n"
                           "frames 2\n"
                           "dump after.bin\n"});
  // Exit code 3 means the script ran out while the program was still running, so the empty name
  // did not end it.
  EXPECT_EQ(run.status, 3) << run.err;
  expecttext(run.dump("prompt.bin"), 34, 22, "[ SAVE AS ]", kWhiteOnLightBlue);
  e2e::Dump after = run.dump("after.bin");
  EXPECT_EQ(status(after), "[untitled]");
  // The red of unsaved changes remains, so the prompt did not count the font as saved.
  EXPECT_EQ(after.attribute(40, 2), 0x4F);  // still changed
  EXPECT_FALSE(hasfontfile(run));
}

TEST(Dialogs, SeeSetMessageAnswersOkayAndEscEndsTheProgramKeepingTheFont) {
  // <OKAY> covers columns 37 to 42, so the clicks at 36 and 43 miss it by one column on either
  // side. The message is then opened a second time, because the first is closed by its button and
  // only the second is left for Esc.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 11 5\n"
                           "click 45 14\n"  // SEE SET, with unsaved changes
                           "dump message.bin\n"
                           "click 36 27\n"
                           "click 43 27\n"
                           "frames 2\n"
                           "dump still.bin\n"
                           "move 40 27\n"
                           "key space\n"  // OKAY
                           "frames 2\n"
                           "dump editing.bin\n"
                           "click 45 14\n"
                           "key esc\n"
                           "frames 2\n"
                           "dump never.bin\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.has("never.bin"));

  e2e::Dump message = run.dump("message.bin");
  expectframe(message, kWhiteOnLightBlue);
  expecttext(message, 34, 22, "[ SEE SET ]", kWhiteOnLightBlue);
  expecttext(message, 9, 24, std::string(62, ' '), kWhiteOnLightBlue);
  expecttext(message, 21, 25, "You must save current set to view it!", kWhiteOnLightBlue);
  expecttext(message, 26, 27, "           <OKAY>        ", kWhiteOnLightBlue);

  // Both near misses left the message up; the pointer on the button and the space key then close
  // it.
  expecttext(run.dump("still.bin"), 34, 22, "[ SEE SET ]", kWhiteOnLightBlue);
  EXPECT_NE(run.dump("editing.bin").text(34, 44, 22), "[ SEE SET ]");

  // The unsaved font was written beside its name before the program ended.
  std::string expected(4096, '\0');
  // The rescue file holds the one drawn pixel, the high bit of the first byte, so Esc on a message
  // loses no work although the font was never given a name.
  expected[0] = static_cast<char>(0x80);
  EXPECT_EQ(run.file("untitled-rescue.vgx"), expected);
}

TEST(Dialogs, EscOnTheSavingErrorEndsTheProgram) {
  // The slash is taken as an ordinary character of the name, so the path leads into a folder the
  // run does not have and the write fails.
  auto run = e2e::run({.script =
                           "frames 1\n"
                           "click 30 46\n"  // SAVE AS
                           "type no/ab\n"   // a folder that does not exist
                           "key enter\n"
                           "frames 1\n"
                           "dump error.bin\n"
                           "key esc\n"
                           "frames 2\n"
                           "dump never.bin\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.has("never.bin"));

  e2e::Dump error = run.dump("error.bin");
  // The error uses the same box in another colour: attribute 4F is bright white on red, where the
  // questions and the other message are on light blue.
  expectframe(error, 0x4F);
  expecttext(error, 32, 22, "[ SAVING ERROR ]", 0x4F);
  // The name is shown with the ending added, as the file would have been called, and not as it was
  // typed.
  expecttext(error, 35, 24, "no/ab.vgx", 0x4F);
  expecttext(error, 28, 25, "is an invalid filename!", 0x4F);
  expecttext(error, 26, 27, "           <OKAY>        ", 0x4F);
}

}  // namespace
