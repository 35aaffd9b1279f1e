// The help viewer run headless: the window over the background page, scrolling by a line and
// by a page within the file, long lines cut and continued, the installed copy when the
// directory has none, an empty file, keys that do not work the arrows, BACK and Esc, and "No mem".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// Scripts are put together from these pieces: kHelp opens the viewer from the editing screen, the
// clicks below work its controls, and `dump` lines write the screen to files that are compared
// after the run. kHelp has to come first, as the other positions mean the viewer's controls only
// while it is open.
const std::string kHelp = "frames 2\n" + click(58, 46);
const std::string kBack = click(4, 50);
// The four arrows share column 71: the line arrows sit beside the first and last text rows, 12 and
// 41, and the page arrows two rows further in, 14 and 39.
const std::string kLineDown = click(71, 41);
const std::string kLineUp = click(71, 12);
const std::string kPageDown = click(71, 39);
const std::string kPageUp = click(71, 14);

// "line 1" to "line N", each with its line end.
std::string numberedlines(int count) {
  // Numbering starts at 1, so the number read on row 12 of a dump is the scroll position itself. A
  // count of 0 gives an empty file.
  std::string text;
  for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

// Fills a row to the window's 60 columns: "abc" gets 57 spaces. The text must be no longer than
// 60, since the unsigned subtraction would wrap and the string constructor throw.
std::string padded(const std::string& text) { return text + std::string(60 - text.size(), ' '); }

// The 30 rows of the window's text, columns 10..69 of rows 12..41.
std::vector<std::string> window(const e2e::Dump& dump) {
  std::vector<std::string> rows;
  for (int row = 12; row <= 41; ++row) rows.push_back(dump.text(10, 69, row));
  return rows;
}

// The window as it shows lines first..last of numberedlines, blank below.
std::vector<std::string> showing(int first, int last) {
  std::vector<std::string> rows;
  // Stopping at first + 30 keeps the resize below from ever cutting a row: it only adds blank
  // ones. showing(71, 100) is 30 full rows, showing(1, 10) is ten and then 20 blank.
  for (int n = first; n <= last && n < first + 30; ++n) rows.push_back(padded("line " + std::to_string(n)));
  rows.resize(30, std::string(60, ' '));
  return rows;
}

// The nine characters of the title on row 5 tell the viewer from the editing screen, whatever text
// the window holds.
bool viewershown(const e2e::Dump& dump) { return dump.text(35, 43, 5) == "HELP FILE"; }

// Ten lines fit in the 30 rows, so there is nowhere to scroll to: after all four arrows the window
// must equal the one first opened. One run makes the three dumps, so BACK is tried after the
// arrows.
TEST(Help, ShortFileShowsWholeAndTheArrowsChangeNothing) {
  auto run = e2e::run({.script = kHelp + kPark + "dump open.bin\n" + kLineDown + kLineUp + kPageDown +
                                 kPageUp + kPark + "dump arrows.bin\n" + kBack + kPark + "dump back.bin\n",
                       .files = {{"mirtavon.txt", numberedlines(10)}}});
  e2e::Dump open = run.dump("open.bin");
  // Checked before any cell is read: without a full dump the comparisons below would mean nothing,
  // and the program's error output says more.
  ASSERT_EQ(open.rows(), 50) << run.err;
  EXPECT_TRUE(viewershown(open));
  EXPECT_EQ(window(open), showing(1, 10));
  for (int row = 12; row <= 41; ++row)
    for (int col = 10; col <= 69; ++col)
      EXPECT_EQ(open.attribute(col, row), kWhiteOnBlue) << col << "," << row;
  EXPECT_EQ(open.text(1, 8, 50), "< BACK >");
  // The frame with its shadow, the arrows, and the background page around it.
  EXPECT_EQ(open.character(9, 11), 218);
  // In the PC character set 218 and 217 are the top left and bottom right corners of a single-line
  // frame, and 24 and 25 the up and down arrows. Column 73 is just right of the frame, where the
  // shadow falls.
  EXPECT_EQ(open.character(72, 42), 217);
  EXPECT_EQ(open.attribute(73, 30), 0x08);
  EXPECT_EQ(open.character(71, 12), 24);
  EXPECT_EQ(open.attribute(71, 12), kWhiteOnBlue);
  EXPECT_EQ(open.character(71, 14), 24);
  EXPECT_EQ(open.attribute(71, 14), kCyanOnBlue);
  EXPECT_EQ(open.character(71, 39), 25);
  EXPECT_EQ(open.attribute(71, 39), kCyanOnBlue);
  EXPECT_EQ(open.character(71, 41), 25);
  EXPECT_EQ(open.attribute(71, 41), kWhiteOnBlue);
  EXPECT_EQ(open.character(40, 2), kShade);  // no status line: the editing screen is not behind
  EXPECT_EQ(open.attribute(40, 2), kBackground);
  EXPECT_EQ(open.character(11, 5), kShade);  // nor the grid
  EXPECT_EQ(open.character(61, 9), kShade);  // nor the map

  EXPECT_EQ(window(run.dump("arrows.bin")), showing(1, 10));

  e2e::Dump back = run.dump("back.bin");
  EXPECT_FALSE(viewershown(back));
  // The status line is back, so BACK returned to the editing screen and did not merely take the
  // title away.
  EXPECT_EQ(back.text(27, 50, 2), "CURRENT FONT: [untitled]");
}

TEST(Help, HundredLinesScrollWithinTheFile) {
  struct Case {
    const char* name;
    std::string clicks;
    int top;  // the line on row 12
  };
  // With 100 lines and 30 rows the last possible top line is 71, and a page is 30 lines. After 50
  // lines down the top is 51: a page down would give 81 and is held at 71, a page up gives 21.
  // After 20 down the top is 21, and a page up stops at 1.
  const Case cases[] = {
      {"a line down 70 times", clicks(71, 41, 70), 71},
      {"a line down 71 times", clicks(71, 41, 71), 71},
      {"a page down from 50", clicks(71, 41, 50) + kPageDown, 71},
      {"a page down from 0", kPageDown, 31},
      {"a page up from 20", clicks(71, 41, 20) + kPageUp, 1},
      {"a page up from 50", clicks(71, 41, 50) + kPageUp, 21},
      {"a line up after 3 down", clicks(71, 41, 3) + kLineUp, 3},
      {"a line up at the top", kLineUp, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh run for each case, so no scroll position carries over from the one before.
    auto run = e2e::run({.script = kHelp + c.clicks + kPark + "dump d.bin\n",
                         .files = {{"mirtavon.txt", numberedlines(100)}}});
    e2e::Dump dump = run.dump("d.bin");
    ASSERT_EQ(dump.rows(), 50) << run.err;
    EXPECT_EQ(window(dump), showing(c.top, 100));
  }
}

TEST(Help, PageKeysHomeEndAndTheWheelScroll) {
  const std::string kPgDn = "key pgdn\nframes 3\n";
  struct Case {
    const char* name;
    std::string keys;
    int top;  // the line on row 12
  };
  const Case cases[] = {
      {"Page Down", kPgDn, 31},
      {"Page Down three times stops at the end", kPgDn + kPgDn + kPgDn, 71},
      {"Page Up after two Page Downs", kPgDn + kPgDn + "key pgup\nframes 3\n", 31},
      {"Page Up at the top", "key pgup\nframes 3\n", 1},
      {"End", "key end\nframes 3\n", 71},
      {"Home after End", "key end\nframes 3\nkey home\nframes 3\n", 1},
      // The codes of those keys' second bytes, typed as plain characters, do nothing here.
      {"Q and O", "key Q\nframes 2\nkey O\nframes 2\n", 1},
      {"I and G after End", "key end\nframes 3\nkey I\nframes 2\nkey G\nframes 2\n", 71},
      {"the wheel toward the user", "wheel down 2\nframes 2\n", 7},
      {"the wheel down and back up", "wheel down 5\nframes 2\nwheel up 2\nframes 2\n", 10},
      {"the wheel stops at the end", "wheel down 40\nframes 2\n", 71},
      {"the wheel stops at the top", "wheel down\nframes 2\nwheel up 9\nframes 2\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.script = kHelp + kPark + c.keys + kPark + "dump d.bin\n",
                         .files = {{"mirtavon.txt", numberedlines(100)}}});
    e2e::Dump dump = run.dump("d.bin");
    ASSERT_EQ(dump.rows(), 50) << run.err;
    EXPECT_EQ(window(dump), showing(c.top, 100));
  }
}

// F1 arrives on a PC as a zero byte and then 59, which is also the code of a semicolon. The
// semicolon goes first, while the viewer is still closed, so that opening it by mistake would
// show.
TEST(Help, F1OpensTheViewerAndASemicolonDoesNot) {
  auto run = e2e::run({.script = "frames 2\nkey ;\nframes 3\ndump semicolon.bin\nkey f1\nframes 3\n" + kPark +
                                 "dump f1.bin\n" + kBack + kPark + "dump back.bin\n",
                       .files = {{"mirtavon.txt", numberedlines(10)}}});
  ASSERT_EQ(run.dump("back.bin").rows(), 50) << run.err;
  EXPECT_FALSE(viewershown(run.dump("semicolon.bin")));
  EXPECT_TRUE(viewershown(run.dump("f1.bin")));
  EXPECT_EQ(window(run.dump("f1.bin")), showing(1, 10));
  EXPECT_FALSE(viewershown(run.dump("back.bin")));
}

// BACK and Esc both leave the viewer for the editing screen, scrolled or not.
TEST(Help, BackAndEscLeaveTheViewer) {
  struct Case {
    const char* name;
    std::string leave;
  };
  const Case cases[] = {
      {"BACK", kBack},
      {"Esc", "key esc\nframes 3\n"},
      {"Esc after a Page Down", "key pgdn\nframes 3\nkey esc\nframes 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.script = kHelp + kPark + c.leave + kPark + "dump d.bin\n",
                         .files = {{"mirtavon.txt", numberedlines(100)}}});
    e2e::Dump dump = run.dump("d.bin");
    ASSERT_EQ(dump.rows(), 50) << run.err;
    EXPECT_FALSE(viewershown(dump));
    EXPECT_EQ(dump.text(27, 50, 2), "CURRENT FONT: [untitled]");
  }
}

// A row takes up to 80 characters of a line and shows the first 60. The 75-character line loses
// its B's and needs no second row; the 100-character one loses its D's, characters 61 to 80, and
// its E's go on in the next row.
TEST(Help, LongLinesAreCutAndContinuedAndTheLastLineShows) {
  const std::string text = std::string(60, 'A') + std::string(15, 'B') + "\n" +  // 75 characters
                           std::string(60, 'C') + std::string(20, 'D') + std::string(20, 'E') + "\n" +  // 100
                           "abc\n" + "tail";  // no line end
  auto run = e2e::run({.script = kHelp + kPark + "dump d.bin\n", .files = {{"mirtavon.txt", text}}});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;
  std::vector<std::string> expected = {std::string(60, 'A'), std::string(60, 'C'),
                                       padded(std::string(20, 'E')), padded("abc"), padded("tail")};
  expected.resize(30, std::string(60, ' '));
  EXPECT_EQ(window(dump), expected);
  // Column 70 lies between the text and the arrows; the first B would land here if the row were
  // not cut.
  EXPECT_EQ(dump.character(70, 12), ' ');  // nothing beyond the 60th column
}

TEST(Help, TheInstalledTextNamesEveryKeyAndMouseAction) {
  std::ifstream installed(std::filesystem::path(MIRTAVON_BINARY).parent_path() / "mirtavon.txt");
  std::string text((std::istreambuf_iterator<char>(installed)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  for (const char* name : {"Arrow keys", "Space", "Backspace", "Page Down", "Page Up", "Home", "End", "Ctrl+Z",
                           "Ctrl+Y", "Ctrl+S", "F1", "Esc", "Enter", "Left button", "Right button", "wheel",
                           "a click on a name"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  // Walks the text line by line. A last line without a line end is measured up to the end of the
  // text, after which start passes the size and the loop stops.
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    EXPECT_LE(end - start, 60u) << "cut in the window: " << text.substr(start, end - start);
  }
}

TEST(Help, MissingFileShowsTheCopyInstalledWithTheProgram) {
  std::ifstream installed(std::filesystem::path(MIRTAVON_BINARY).parent_path() / "mirtavon.txt");
  std::vector<std::string> expected;
  std::string line;
  // The cut to 60 mirrors what the window does and keeps within the limit of padded. The size is
  // tested first, so reading stops after the 30 rows that can show.
  while (expected.size() < 30 && std::getline(installed, line))
    expected.push_back(padded(line.substr(0, 60)));
  ASSERT_EQ(expected.size(), 30u) << "the help text beside the program";
  EXPECT_EQ(expected[0], padded("MIRTAVON - A FONT EDITOR FOR VGA TEXT MODE"));

  // No files are given, so the run's directory has no mirtavon.txt.
  auto run = e2e::run({.script = kHelp + kPark + "dump d.bin\n"});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;
  EXPECT_EQ(window(dump), expected);

  // A folder of that name here is no help text either.
  auto folder = e2e::run({.script = kHelp + kPark + "dump d.bin\n", .files = {{"mirtavon.txt/x", ""}}});
  EXPECT_EQ(window(folder.dump("d.bin")), expected);
}

// An empty file counts as present: the window stays blank and does not fall back on the installed
// copy. The down arrows are clicked with no line to go to, and BACK must still work after them.
TEST(Help, EmptyFileOpensAnEmptyWindow) {
  auto run = e2e::run({.script = kHelp + kPark + "dump open.bin\n" + kLineDown + kPageDown + kBack + kPark +
                                 "dump back.bin\n",
                       .files = {{"mirtavon.txt", ""}}});
  e2e::Dump open = run.dump("open.bin");
  ASSERT_EQ(open.rows(), 50) << run.err;
  EXPECT_TRUE(viewershown(open));
  EXPECT_EQ(window(open), std::vector<std::string>(30, std::string(60, ' ')));
  // "No mem" would appear on standard output, so this shows that a text of no bytes is not taken
  // for a failed allocation.
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(viewershown(run.dump("back.bin")));
}

TEST(Help, SpaceDoesNotWorkTheArrowsOrBack) {
  std::string script = kHelp;
  for (auto [col, row] : std::vector<std::pair<int, int>>{{71, 41}, {71, 39}, {4, 50}})
    script += "move " + std::to_string(col) + " " + std::to_string(row) + "\nframes 1\nkey space\nframes 3\n";
  // The arrow keys still move the pointer.
  script += "move 70 41\nframes 1\nkey right\nframes 4\ndump d.bin\n";
  auto run = e2e::run({.script = script, .files = {{"mirtavon.txt", numberedlines(100)}}});
  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50) << run.err;
  EXPECT_TRUE(viewershown(dump));
  EXPECT_EQ(dump.text(10, 69, 12), padded("line 1"));
  // One step right from column 70 puts the pointer on the arrow's cell. It changes the attribute
  // there and leaves the character, 25, as it was.
  EXPECT_EQ(dump.attribute(71, 41), kPointer);
  EXPECT_EQ(dump.character(71, 41), 25);
}

TEST(Help, NoMemoryForTheTextEndsAfterAKey) {
  auto run = e2e::run({.script = kHelp + "frames 2\ndump waiting.bin\nkey x\nframes 2\ndump after.bin\n",
                       .files = {{"mirtavon.txt", numberedlines(10)}},
                       .env = {{"MIRTAVON_FAIL_ALLOC", "7"}}});
  // Status 0 means the program ended by itself; a script that runs out gives 3.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "No mem");
  // The program waited for the key: the screen was still there, and nothing ran after it.
  EXPECT_EQ(run.dump("waiting.bin").rows(), 50);
  EXPECT_FALSE(run.has("after.bin"));
}

}  // namespace

namespace {

// Only the first 256 KiB of the file are read: far more than a manual, and its lines stay
// cheap whatever the file holds.
TEST(Help, OnlyTheStartOfAHugeFileIsRead) {
  // 3276 lines of 80 bytes are 262080 bytes, and the 64 of the LAST line bring that to 262144,
  // exactly 256 KiB. BEYOND is thus the first text past the limit.
  std::string text;
  for (int n = 0; n < 3276; ++n) text += std::string(79, 'a') + "\n";  // 80 bytes each
  text += "LAST" + std::string(59, ' ') + "\n";                        // ends at byte 262144
  text += "BEYOND\n";
  // The part read makes 3277 rows, so the last top line is 3248. 115 pages of 30 lines are 3450,
  // more than enough to reach it.
  auto run = e2e::run({.script = kHelp + clicks(71, 39, 115) + kPark + "dump end.bin\n",
                       .files = {{"mirtavon.txt", text}}});
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump end = run.dump("end.bin");
  // Had BEYOND been read, it would take row 41 and push LAST up to row 40.
  EXPECT_EQ(end.text(10, 13, 41), "LAST");  // the last of the 30 rows
  EXPECT_EQ(end.text(10, 13, 40), "aaaa");
  for (int row = 12; row <= 41; ++row) EXPECT_EQ(end.text(10, 69, row).find("BEYOND"), std::string::npos) << row;
}

}  // namespace
