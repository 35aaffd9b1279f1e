// The headless script: reading lines into commands with their errors, and running them as
// the program hands control over, on the virtual clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/displays/display.h"
#include "platform/displays/headless/script.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::Command;
using platform::headless::Op;
using platform::headless::read_script;

// A command as a short text, so that whole scripts compare at a glance.
std::string describe(const Command& c) {
  std::ostringstream out;
  switch (c.op) {
    case Op::move: out << "move " << c.a << ' ' << c.b; break;
    case Op::pixel: out << "pixel " << c.a << ' ' << c.b; break;
    case Op::press: out << "press " << c.a; break;
    case Op::release: out << "release " << c.a; break;
    case Op::wheel: out << "wheel " << c.a; break;
    // The casts make both codes print as numbers whatever integer type they have, so the line "key
    // a" reads "key 97/0" here.
    case Op::key: out << "key " << int(c.key.ascii) << '/' << int(c.key.scan); break;
    case Op::type: out << "type [" << c.text << ']'; break;
    case Op::frames: out << "frames " << c.a; break;
    case Op::wait: out << "wait " << c.a; break;
    case Op::dump: out << "dump " << c.text; break;
    case Op::screen: out << "screen " << c.text; break;
    case Op::png: out << "png " << c.text; break;
    case Op::title: out << "title " << c.text; break;
  }
  return out.str();
}

// One script line can give several commands, so lines are compared through this joined form. The
// separator goes in front of each command but the first, while `all` is still empty.
std::string describe(const std::vector<Command>& commands) {
  std::string all;
  for (const Command& c : commands) all += (all.empty() ? "" : "; ") + describe(c);
  return all;
}

struct GoodLine {
  const char* line;
  const char* commands;
};

// The rows fix the encodings that later tests build on: buttons are 1 left, 2 right and 4 middle,
// wheel steps are negative for up, and a click without a button means left. A click unfolds into
// five commands with a page after the press and another after the release. For type, one blank
// ends the command word and everything after it is text, so "type  two  blanks " keeps its second
// blank, its trailing one and even a leading "#".
const GoodLine kGoodLines[] = {
    {"move 3 4", "move 3 4"},
    {"move -1 99", "move -1 99"},
    {"  pixel\t639   0  ", "pixel 639 0"},
    {"pixel -5 400", "pixel -5 400"},
    {"press left", "press 1"},
    {"press right", "press 2"},
    {"release middle", "release 4"},
    {"click 11 5", "move 11 5; press 1; frames 1; release 1; frames 1"},
    {"click 11 5 right", "move 11 5; press 2; frames 1; release 2; frames 1"},
    {"wheel up", "wheel -1"},
    {"wheel down 3", "wheel 3"},
    {"key a", "key 97/0"},
    {"key #", "key 35/0"},
    {"key ~", "key 126/0"},
    {"type Hello, world", "type [Hello, world]"},
    {"type  two  blanks ", "type [ two  blanks ]"},
    {"type # not a comment", "type [# not a comment]"},
    {"type caf\xc3\xa9 \xd0\xbf\xd1\x80\xd0\xb8", "type [caf\xc3\xa9 \xd0\xbf\xd1\x80\xd0\xb8]"},
    {"frames 0", "frames 0"},
    {"frames 12", "frames 12"},
    {"wait 350", "wait 350"},
    {"dump out.bin", "dump out.bin"},
    {"screen rows.txt", "screen rows.txt"},
    {"png shot.png", "png shot.png"},
    {"title name.txt", "title name.txt"},
};

// Each line is read as a whole script without a newline at its end, so this also covers a last
// line that is not terminated.
TEST(ScriptReader, ReadsEachCommand) {
  for (const GoodLine& good : kGoodLines) {
    auto script = read_script(good.line);
    EXPECT_EQ(script.error, "") << good.line;
    EXPECT_EQ(describe(script.commands), good.commands) << good.line;
  }
}

struct NamedKey {
  const char* name;
  int ascii;
  int scan;
};

// In each row exactly one of the two codes is nonzero: keys with a character have scan 0, the
// others have ascii 0 and a scan code. Ctrl with a letter gives the letter's place in the
// alphabet, so ctrl-z is 26. F1 to F10 run from 59 to 68, but F12 is 134, outside that run.
const NamedKey kNamedKeys[] = {
    {"enter", 13, 0}, {"esc", 27, 0},     {"backspace", 8, 0}, {"tab", 9, 0},     {"space", 32, 0},
    {"up", 0, 72},    {"down", 0, 80},    {"left", 0, 75},     {"right", 0, 77},  {"pgup", 0, 73},
    {"pgdn", 0, 81},  {"home", 0, 71},    {"end", 0, 79},      {"ins", 0, 82},    {"del", 0, 83},
    {"f1", 0, 59},    {"f2", 0, 60},      {"f10", 0, 68},      {"f12", 0, 134},      {"ctrl-a", 1, 0},  {"ctrl-s", 19, 0},
    {"ctrl-z", 26, 0}, {"P", 80, 0},      {"0", 48, 0},
};

TEST(ScriptReader, NamesEveryKey) {
  for (const NamedKey& k : kNamedKeys) {
    auto key = platform::headless::key_named(k.name);
    // An assertion that stops the test, since the lines below dereference the result.
    ASSERT_TRUE(key) << k.name;
    EXPECT_EQ(key->ascii, k.ascii) << k.name;
    EXPECT_EQ(key->scan, k.scan) << k.name;
  }
}

struct BadLine {
  const char* line;
  const char* why;
};

// Command, key and button names must match exactly, including case. A number too large to hold
// gets the same message as a word. Zero is refused for wheel steps, whose range is 1..1000, though
// "frames 0" is a good line. F11 is refused although its neighbours F10 and F12 are keys.
const BadLine kBadLines[] = {
    {"bogus 1 2", "unknown command \"bogus\""},
    {"Move 1 2", "unknown command \"Move\""},
    {"move 3", "move needs a column and a row"},
    {"move 3 4 5", "too many arguments for move"},
    {"move x 4", "\"x\" is not a number"},
    {"pixel 1.5 2", "\"1.5\" is not a number"},
    {"pixel 99999999999 2", "\"99999999999\" is not a number"},
    {"press", "press needs a button (left, right or middle)"},
    {"press up", "unknown button \"up\" (left, right or middle)"},
    {"release left right", "too many arguments for release"},
    {"click 1", "click needs a column and a row"},
    {"click 1 2 top", "unknown button \"top\" (left, right or middle)"},
    {"click 1 2 left 3", "too many arguments for click"},
    {"wheel", "wheel needs up or down"},
    {"wheel left", "unknown wheel direction \"left\" (up or down)"},
    {"wheel up 0", "\"0\" is not a number of steps 1..1000"},
    {"wheel down many", "\"many\" is not a number of steps 1..1000"},
    {"wheel up 1 2", "too many arguments for wheel"},
    {"key", "key needs a key"},
    {"key a b", "too many arguments for key"},
    {"key ab", "unknown key \"ab\""},
    {"key f0", "unknown key \"f0\""},
    {"key f11", "unknown key \"f11\""},
    {"key f13", "unknown key \"f13\""},
    {"key f01", "unknown key \"f01\""},
    {"key ctrl-1", "unknown key \"ctrl-1\""},
    {"key Enter", "unknown key \"Enter\""},
    {"type", "type needs text"},
    {"type caf\xc3", "type takes printable characters only"},        // a torn character
    {"type a\xc2\x85", "type takes printable characters only"},      // a C1 control
    {"type a\xed\xa0\x80", "type takes printable characters only"},  // a surrogate
    {"frames", "frames needs a number of pages"},
    {"frames -1", "\"-1\" is not a number 0 or more"},
    {"wait soon", "\"soon\" is not a number 0 or more"},
    {"wait 1 2", "too many arguments for wait"},
    {"dump", "dump needs a file name"},
    {"png a b", "too many arguments for png"},
    {"title", "title needs a file name"},
};

TEST(ScriptReader, NamesTheBadLineAndWhatIsWrong) {
  for (const BadLine& bad : kBadLines) {
    // Good lines, a comment and a blank line come first: the error still names line 5.
    std::string text = "frames 1\n# comment\n\nkey a\n" + std::string(bad.line) + "\nframes 2\n";
    auto script = read_script(text);
    EXPECT_EQ(script.error, std::string("script line 5: ") + bad.why) << bad.line;
    // One bad line voids the whole script: the good commands read before it, "frames 1" and "key
    // a", are not handed out either, so a script never runs halfway up to its error.
    EXPECT_TRUE(script.commands.empty()) << bad.line;
  }
}

TEST(ScriptReader, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  // The lines end in a mix of CR LF and LF, and the last has no ending at all. A carriage return
  // must not become part of an argument, or "frames 1" would fail as a number.
  auto script = read_script("# start\n\n   \n\t# indented comment\r\nframes 1\r\nclick 2 3\nwait 5");
  ASSERT_EQ(script.error, "");
  EXPECT_EQ(describe(script.commands), "frames 1; move 2 3; press 1; frames 1; release 1; frames 1; wait 5");
  std::vector<int> lines;
  for (const Command& c : script.commands) lines.push_back(c.line);
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 6, 6, 6, 6, 7}));
  // A script without commands is no error to the reader; it is the run that ends, at the display's
  // first call.
  EXPECT_TRUE(read_script("").commands.empty());
  EXPECT_TRUE(read_script("# only a comment\n\n").error.empty());
}

// ---- running a script ----

class ScriptRun : public ::testing::Test {
 protected:
  // The input and the adapter belong to the whole program, so each test starts them afresh.
  // Otherwise keys, buttons, event counts or screen text left by one test would show up in the
  // next.
  void SetUp() override {
    // mkdtemp() writes the name it chose over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/mirtavon-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    platform::input() = platform::Input{};
    platform::adapter() = platform::Adapter{};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the script to a file and makes a display from it. A bad script ends the process right
  // here, so tests of bad scripts call this inside EXPECT_EXIT.
  std::unique_ptr<platform::Display> display(const std::string& script) {
    std::string path = (dir_ / "script").string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // display opens the file.
    std::ofstream(path) << script;
    return platform::make_headless_display(platform::machine(), path.c_str());
  }
  std::string path(const char* name) { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(ScriptRun, ClockFollowsPagesPausesAndIdlePolls) {
  // The long wait keeps the script from being used up, which would end the process in the middle
  // of the test. Other tests end their scripts the same way.
  auto d = display("wait 1000000\n");
  auto polls = [&](int n) {
    for (int k = 0; k < n; ++k) d->on_poll();
  };
  d->on_present();
  d->on_present();
  d->on_present();
  // Three pages are 42.86 ms and the clock shows them rounded up; the fourth, at 57.14 ms, gives
  // 58 below.
  EXPECT_EQ(d->now_ms(), 43u);  // each page to the next 1/70 s
  polls(5);
  EXPECT_EQ(d->now_ms(), 43u);  // the polls of a loop that presents take no time
  d->on_present();
  EXPECT_EQ(d->now_ms(), 58u);
  polls(15);
  EXPECT_EQ(d->now_ms(), 58u);
  polls(1);
  // The sixteenth poll in a row makes the loop count as idle, and all sixteen are then added at
  // once: 58 + 16 = 74. From there each poll adds 1.
  EXPECT_EQ(d->now_ms(), 74u);  // a loop that only polls: 1 ms a poll, counted from its first
  polls(2);
  EXPECT_EQ(d->now_ms(), 76u);
  d->on_pause(40);
  EXPECT_EQ(d->now_ms(), 116u);  // a pause by its length
  polls(3);
  // The pause starts the count of polls again, so these three are free like the first fifteen
  // after a page.
  EXPECT_EQ(d->now_ms(), 116u);
  d->on_present();
  // 116 ms is 8.12 pages, so the next page boundary is the ninth, at 128.57 ms, rounded up to 129.
  EXPECT_EQ(d->now_ms(), 129u);  // the next 1/70 s after 116
}

TEST_F(ScriptRun, SeventyPagesAreOneSecond) {
  auto d = display("wait 1000000\n");
  for (int n = 0; n < 70; ++n) d->on_present();
  // Rounding must not pile up from page to page: adding 15 ms for each would give 1050 here.
  EXPECT_EQ(d->now_ms(), 1000u);
}

TEST_F(ScriptRun, FramesWaitForPagesNotForPollsOrPauses) {
  auto d = display("frames 2\nkey a\nwait 1000000\n");
  d->on_poll();  // starts the script: frames 2 blocks
  d->on_present();
  d->on_poll();
  d->on_pause(500);
  EXPECT_FALSE(platform::input().keys.waiting());
  d->on_present();
  // The key is there as soon as the second page returns; no further poll is needed to move the
  // script on.
  EXPECT_TRUE(platform::input().keys.waiting());
}

TEST_F(ScriptRun, WaitEndsWhenAPauseCrossesIt) {
  auto d = display("wait 100\nkey a\nwait 1000000\n");
  d->on_poll();  // clock 1: waits until 101
  d->on_pause(60);
  d->on_present();
  // The clock is at 72 here: 1 + 60 is 61, and the page moves it to the fifth boundary, 71.43
  // rounded up. The next pause takes it to 132, past 101.
  EXPECT_FALSE(platform::input().keys.waiting());
  d->on_pause(60);
  EXPECT_TRUE(platform::input().keys.waiting());
}

TEST_F(ScriptRun, WaitingForAKeyEndsFramesAndPassesTheWaitsTime) {
  auto d = display("frames 100\nkey a\nwait 500\nkey b\nwait 1000000\n");
  d->on_poll();
  // The program blocks for a key and will present no more pages, so the 99 or so still owed to
  // "frames 100" could never come; the script has to move on to its next key.
  d->on_wait_key();
  EXPECT_EQ(platform::input().keys.read(), 'a');
  uint64_t before = d->now_ms();
  d->on_wait_key();
  EXPECT_EQ(platform::input().keys.read(), 'b');
  // The clock jumps by the whole wait in one call, without any page, poll or pause in between.
  EXPECT_EQ(d->now_ms(), before + 500);
}

TEST_F(ScriptRun, InputCommandsTakeEffectAtOnceAndCountAsEvents) {
  auto d = display(
      "move 1 1\nkey a\n frames 1\n"
      "move 80 50\npress left\npress middle\nframes 1\n"
      "move 0 0\nrelease left\ntype xy\nframes 1\n"
      "move 100 100\nframes 1\n"
      "pixel -5 500\nframes 1\n"
      "pixel 320 -1\nframes 1\n"
      "wait 1000000\n");
  struct Expect {
    int x, y, buttons, keys;
    uint64_t events;
  };
  // The state after each group of commands up to its "frames 1"; events add up over the whole run.
  // Columns and rows count from 1 and point at the middle of an 8 x 8 cell: column 80 is 79 * 8 +
  // 4 = 636. Positions outside are clipped to 0..639 and 0..399. Releasing left from 5 leaves 4,
  // the middle button. "type xy" adds two keys but one event, so the third row goes from 5 to 8.
  const Expect after_each_page[] = {
      {4, 4, 0, 1, 2},      {636, 396, 5, 1, 5}, {0, 0, 4, 3, 8},
      {639, 399, 4, 3, 9},  {0, 399, 4, 3, 10},  {320, 0, 4, 3, 11},
  };
  // Runs the first group and stops at its "frames 1". Each page at the end of the loop then lets
  // the next group run.
  d->on_poll();
  for (const Expect& e : after_each_page) {
    const platform::Input& in = platform::input();
    EXPECT_EQ(in.x, e.x);
    EXPECT_EQ(in.y, e.y);
    EXPECT_EQ(in.buttons, e.buttons);
    EXPECT_EQ(in.keys.buffered(), e.keys);
    EXPECT_EQ(in.events(), e.events);
    d->on_present();
  }
}

TEST_F(ScriptRun, WheelStepsAddUpUntilTheDriverReadsThem) {
  auto d = display("wheel down 2\nwheel up\nframes 1\nwheel up 3\nwait 1000000\n");
  d->on_poll();
  // Taken after the script has queued its steps, so the checks below count only what reading the
  // wheel adds.
  uint64_t events = platform::input().events();
  // Two steps down and one up make 1. Reading takes the sum and leaves 0; a read that finds steps
  // counts as one event, a read that finds none does not.
  EXPECT_EQ(platform::mouse_wheel(), 1);
  EXPECT_EQ(platform::input().events(), events + 1);
  EXPECT_EQ(platform::mouse_wheel(), 0);
  EXPECT_EQ(platform::input().events(), events + 1);
  d->on_present();
  EXPECT_EQ(platform::mouse_wheel(), -3);
}

TEST_F(ScriptRun, ClickHoldsTheButtonForOnePage) {
  auto d = display("click 11 5 right\nwait 1000000\n");
  d->on_poll();
  // Column 11 is 10 * 8 + 4 = 84 and row 5 is 4 * 8 + 4 = 36.
  EXPECT_EQ(platform::input().x, 84);
  EXPECT_EQ(platform::input().y, 36);
  EXPECT_EQ(platform::input().buttons, 2);
  d->on_poll();
  EXPECT_EQ(platform::input().buttons, 2);
  d->on_present();
  EXPECT_EQ(platform::input().buttons, 0);
}

TEST_F(ScriptRun, ScreenFilesFollowTheRowsOfTheMode) {
  platform::adapter().mode = platform::Mode::text3;
  platform::adapter().text[0] = 'A';
  // A row is 80 cells of two bytes, the character first, so this is the last cell of the 25th row,
  // byte 3998 of the 4000 that the dump holds.
  platform::adapter().text[24 * 160 + 79 * 2] = 'Z';
  auto d = display("dump " + path("d.bin") + "\nscreen " + path("s.txt") + "\nwait 1000000\n");
  d->on_poll();
  EXPECT_EQ(fs::file_size(path("d.bin")), 4000u);
  std::ifstream screen(path("s.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(screen, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].substr(0, 1), "A");
  // Looked up from the end of the line, so the check does not depend on how many bytes the cells
  // before it take in the file.
  EXPECT_EQ(lines[24].substr(lines[24].size() - 1), "Z");
}

// The display shows and feeds the machine it was made with, not the program's own.
TEST_F(ScriptRun, TheScriptFeedsAndDumpsTheMachineItWasMadeWith) {
  // Both are declared before the display, so they outlive it; it works on these objects
  // themselves, as the key that arrives in `input` shows.
  platform::Adapter adapter;
  platform::Input input;
  adapter.mode = platform::Mode::text3;
  adapter.text[0] = 'M';
  // A different letter in the program's own adapter, so that a dump of the wrong machine would
  // show P instead of M.
  platform::adapter().text[0] = 'P';
  std::string script = path("script");
  std::ofstream(script) << "key a\nscreen " << path("s.txt") << "\nwait 1000000\n";
  auto d = platform::make_headless_display({adapter, input}, script.c_str());
  d->on_poll();
  EXPECT_EQ(input.keys.buffered(), 1);
  EXPECT_EQ(platform::input().keys.buffered(), 0);
  std::ifstream screen(path("s.txt"));
  std::string first;
  std::getline(screen, first);
  EXPECT_EQ(first.substr(0, 1), "M");
}

using ScriptRunDeath = ScriptRun;

TEST_F(ScriptRunDeath, AUsedUpScriptEndsTheRunAtTheNextCall) {
  auto d = display("key a\n");
  d->on_poll();  // runs the last command; the program may still see the key
  EXPECT_TRUE(platform::input().keys.waiting());
  // EXPECT_EXIT runs the call in a child process, so `d` is unchanged in this one and can be
  // driven to its end a second time below.
  EXPECT_EXIT(d->on_poll(), ::testing::ExitedWithCode(3), "^script ended\n$");
  EXPECT_EXIT(d->on_wait_key(), ::testing::ExitedWithCode(3), "script ended");
  auto empty = display("# nothing to do\n");
  // With no command to run, there is no last one after which the program gets another turn: the
  // very first call ends the run.
  EXPECT_EXIT(empty->on_present(), ::testing::ExitedWithCode(3), "script ended");
}

TEST_F(ScriptRunDeath, AFileThatCannotBeWrittenStopsTheRun) {
  auto d = display("frames 1\ndump " + path("no/such/dir/d.bin") + "\n");
  // The bad path is not noticed when the script is read, nor here, where it stops at "frames 1";
  // the file is first opened when the page lets the dump run.
  d->on_poll();
  EXPECT_EXIT(d->on_present(), ::testing::ExitedWithCode(2), "script line 2: cannot write");
}

TEST_F(ScriptRunDeath, BadOrMissingScriptStopsBeforeAnythingRuns) {
  // Making the display is enough to fail, before any call that would run the good first line. A
  // script with an error exits with 2, one that cannot be read with 1.
  EXPECT_EXIT(display("frames 1\nkey nope\n"), ::testing::ExitedWithCode(2),
              "^script line 2: unknown key \"nope\"\n$");
  EXPECT_EXIT(platform::make_headless_display(platform::machine(), path("missing").c_str()), ::testing::ExitedWithCode(1),
              "cannot read the script");
}

// A file of `bytes` bytes that holds almost nothing on the disk: "#" and then zero bytes, one
// comment line.
std::string sparse_comment(const std::string& path, std::size_t bytes) {
  std::ofstream(path) << "#";
  // Growing the file fills it with zero bytes and no newline, so the comment begun by "#" runs to
  // its end.
  fs::resize_file(path, bytes);
  return path;
}

// Reads the script named `name`, with standard input from `input` when it is given.
void make_display(const std::string& name, const std::string& input) {
  // This replaces the standard input of the whole process, so the function is called only inside
  // EXPECT_EXIT, where just the child is affected.
  if (!input.empty()) dup2(open(input.c_str(), O_RDONLY), 0);
  platform::make_headless_display(platform::machine(), name.c_str());
}

struct Refused {
  const char* source;
  const char* name;   // the script's name: "-", a path, or a name in the test's folder
  const char* input;  // what standard input reads, the same way; "" leaves it as it is
  const char* why;    // the reason after "script: NAME: "
};

// The same device gives two reasons: as a named script it is refused by its kind, while as
// standard input it is read until it passes the bound. Opening a FIFO for reading normally blocks
// until a writer comes, so that row would hang if the kind were not checked without waiting.
const Refused kRefused[] = {
    {"a folder", "sub", "", "Is a directory"},
    {"a FIFO without a writer", "fifo", "", "a FIFO, not a regular file"},
    {"a character device", "/dev/zero", "", "a character device, not a regular file"},
    {"a file over the bound", "big", "", "longer than 16 MiB"},
    {"standard input over the bound", "-", "big", "longer than 16 MiB"},
    {"standard input from a character device", "-", "/dev/zero", "longer than 16 MiB"},
};

TEST_F(ScriptRunDeath, AnythingButARegularFileOfAtMostTheBoundIsRefusedAtOnce) {
  fs::create_directory(dir_ / "sub");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // One byte over the bound, the smallest size that is refused; the next test takes exactly the
  // bound.
  sparse_comment(path("big"), platform::headless::kMaxScriptBytes + 1);
  // Leaves "", "-" and absolute paths as they are and puts other names into the test's folder.
  auto where = [&](const std::string& name) {
    return name.empty() || name[0] == '/' || name == "-" ? name : path(name.c_str());
  };
  for (const Refused& refused : kRefused) {
    const std::string name = where(refused.name);
    const std::string shown = name == "-" ? "standard input" : name;
    EXPECT_EXIT(make_display(name, where(refused.input)), ::testing::ExitedWithCode(2),
                "^script: " + shown + ": " + refused.why + "\n$")
        << refused.source;
  }
}

TEST_F(ScriptRunDeath, AnEmptyFileAndAFileOfExactlyTheBoundAreScripts) {
  std::ofstream(path("empty")).flush();
  sparse_comment(path("full"), platform::headless::kMaxScriptBytes);
  // Exit code 3 with "script ended" shows that the file was accepted and merely held no commands;
  // a refusal would exit with 2.
  for (const char* name : {"empty", "full"})
    EXPECT_EXIT(platform::make_headless_display(platform::machine(), path(name).c_str())->on_poll(), ::testing::ExitedWithCode(3),
                "^script ended\n$")
        << name;
}

}  // namespace
