// The machine's core services: the keyboard buffer, the mouse driver's clipping, font
// memory, the two text modes and the file list that stands in for DIR.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"
#include "support/fake_display.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyQueue;

// ---- the keyboard buffer ----

std::vector<int> drain(KeyQueue& keys) {
  std::vector<int> codes;
  while (keys.waiting()) codes.push_back(keys.read());
  return codes;
}

TEST(KeyQueue, ExtendedKeyGivesZeroThenItsScanCode) {
  KeyQueue keys;
  keys.push_extended(72);
  keys.push_char('a');
  EXPECT_TRUE(keys.waiting());
  EXPECT_TRUE(keys.waiting());  // testing does not take the key
  EXPECT_EQ(keys.buffered(), 2);
  EXPECT_EQ(keys.read(), 0);
  EXPECT_TRUE(keys.waiting());  // the scan code is owed
  EXPECT_EQ(keys.read(), 72);
  EXPECT_EQ(keys.read(), 'a');
  EXPECT_FALSE(keys.waiting());
  EXPECT_EQ(keys.read(), 0);
}

TEST(KeyQueue, FlushDropsBufferedKeysButDeliversTheOwedScanCode) {
  KeyQueue keys;
  keys.push_extended(80);
  keys.push_char('x');
  keys.push_extended(75);
  EXPECT_EQ(keys.read(), 0);
  keys.flush();
  EXPECT_EQ(drain(keys), (std::vector<int>{80}));

  keys.push_char('y');
  keys.push_char('z');
  keys.flush();
  EXPECT_FALSE(keys.waiting());
}

TEST(KeyQueue, HoldsSixteenKeysAndDropsTheRest) {
  KeyQueue keys;
  for (int code = 1; code <= 17; ++code) keys.push_char(code);
  EXPECT_EQ(keys.buffered(), KeyQueue::kCapacity);
  std::vector<int> expected;
  for (int code = 1; code <= 16; ++code) expected.push_back(code);
  EXPECT_EQ(drain(keys), expected);

  // Once emptied it holds sixteen again, in order, wherever the ring now starts.
  for (int code = 101; code <= 116; ++code) keys.push_char(code);
  for (int code = 101; code <= 116; ++code) EXPECT_EQ(keys.read(), code);
  EXPECT_FALSE(keys.waiting());
}

// ---- calls that reach a display ----

class Core : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_ = &testing_support::install_fake_display();
    platform::input() = platform::Input{};
    platform::mouse_reset();
  }
  testing_support::FakeDisplay* shown_ = nullptr;
};

TEST_F(Core, KeyWaitingPollsTheDisplayAndLeavesTheKey) {
  platform::input().keys.push_char('q');
  EXPECT_TRUE(platform::key_waiting());
  EXPECT_TRUE(platform::key_waiting());
  EXPECT_EQ(shown_->polls, 2);
  EXPECT_EQ(platform::read_key(), 'q');
  EXPECT_FALSE(platform::key_waiting());
}

TEST_F(Core, SetPositionClipsSignedValuesIntoThePixelSpace) {
  struct Case {
    int16_t x, y;
    uint16_t want_x, want_y;
  };
  const Case cases[] = {
      {7, 7, 7, 7},          {-1, -1, 0, 0},        {-32768, -8, 0, 0},   {640, 400, 639, 399},
      {32767, 32767, 639, 399}, {639, 0, 639, 0},   {-4, 399, 0, 399},    {647, 7, 639, 7},
  };
  for (const Case& c : cases) {
    platform::mouse_set_position(c.x, c.y);
    platform::MouseState state = platform::mouse_read();
    EXPECT_EQ(state.x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(state.y, c.want_y) << c.x << "," << c.y;
  }
}

// The trail taken after a read, as (x, y, buttons) triples.
std::vector<std::array<int, 3>> trail_of_read() {
  platform::mouse_read();
  std::vector<std::array<int, 3>> steps;
  for (const platform::MouseState& s : platform::take_mouse_trail()) steps.push_back({s.x, s.y, s.buttons});
  return steps;
}

TEST_F(Core, AReadsTrailGoesFromTheReadBeforeItThroughEveryStepTheHostHandedOver) {
  platform::Input& in = platform::input();
  platform::mouse_set_position(10, 10);
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{10, 10, 0}}));  // nothing came
  in.add_pointer(20, 10);
  in.add_button(1, true);
  in.add_pointer(30, 15);
  in.add_pointer(30, 15);  // no move: no step
  in.add_button(1, false);
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{10, 10, 0}, {20, 10, 0}, {20, 10, 1}, {30, 15, 1},
                                                              {30, 15, 0}}));
  // The next read begins where this one ended; a state set directly is the read's own step.
  in.x = 50;
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{30, 15, 0}, {50, 15, 0}}));
  // Steps are clipped to the ranges as the read is.
  platform::mouse_set_range_x(40, 100);
  in.add_pointer(5, 15);
  in.add_pointer(200, 15);
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{50, 15, 0}, {40, 15, 0}, {100, 15, 0}}));
}

TEST_F(Core, TheTrailRunsThroughEveryReadUntilItIsTakenAndNoLoopLeavesAnOldOne) {
  platform::Input& in = platform::input();
  platform::mouse_set_position(10, 10);
  in.add_pointer(20, 10);
  platform::mouse_read();
  in.add_pointer(30, 10);  // a later read of the same frame, as a hit test makes
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{10, 10, 0}, {20, 10, 0}, {30, 10, 0}}));
  // A loop that presents without taking it: the way before its present is gone.
  in.add_pointer(40, 10);
  platform::mouse_read();
  platform::present();
  in.add_pointer(50, 10);
  platform::mouse_read();
  platform::present();
  in.add_pointer(60, 10);
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{50, 10, 0}, {60, 10, 0}}));
}

TEST_F(Core, APositionSetByTheProgramStartsTheTrailAnewAndALongWayKeepsItsEnd) {
  platform::Input& in = platform::input();
  in.add_pointer(100, 100);
  platform::mouse_set_position(300, 200);  // a jump: the way before it is gone
  in.add_pointer(310, 200);
  EXPECT_EQ(trail_of_read(), (std::vector<std::array<int, 3>>{{300, 200, 0}, {310, 200, 0}}));
  // Three times as many positions as the path holds, each a new one.
  auto place = [](int n) { return std::array<int, 3>{n % 640, 5 + n / 640, 0}; };
  const int moves = 3 * platform::PointerPath::kCapacity;
  for (int n = 0; n < moves; ++n) in.add_pointer(place(n)[0], place(n)[1]);
  const auto steps = trail_of_read();
  EXPECT_EQ(steps.size(), platform::PointerPath::kCapacity + 1u);
  EXPECT_EQ(steps.front(), (std::array<int, 3>{310, 200, 0}));
  EXPECT_EQ(steps[1], place(0));
  EXPECT_EQ(steps.back(), place(moves - 1));
}

TEST_F(Core, LoadUserFontWritesOnlyItsRowsCodesAndBlock) {
  auto& font = platform::adapter().font;
  std::memset(font, 0xAA, sizeof font);
  uint8_t rows[2 * 14];
  for (int n = 0; n < 28; ++n) rows[n] = static_cast<uint8_t>(n + 1);

  platform::load_user_font(rows, 2, 'A', 0, 14);
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < platform::kGlyphStride; ++row) {
      int offset = code * platform::kGlyphStride + row;
      bool loaded = (code == 'A' || code == 'B') && row < 14;
      int want = loaded ? (code - 'A') * 14 + row + 1 : 0xAA;
      ASSERT_EQ(font[0][offset], want) << "code " << code << " row " << row;
    }
  }
  for (int block = 1; block < platform::kFontBlocks; ++block)
    for (int n = 0; n < 256 * platform::kGlyphStride; ++n) ASSERT_EQ(font[block][n], 0xAA);

  // A block other than 0 leaves block 0 alone; codes past 255 are not wrapped to 0.
  platform::load_user_font(rows, 2, 255, 3, 8);
  EXPECT_EQ(font[3][255 * 32 + 7], 8);
  EXPECT_EQ(font[3][0], 0xAA);
  EXPECT_EQ(font[0][255 * 32], 0xAA);
}

bool glyphs_match(const uint8_t* block, const uint8_t* rom, int height) {
  for (int code = 0; code < 256; ++code)
    if (std::memcmp(block + code * platform::kGlyphStride, rom + code * height, height) != 0) return false;
  return true;
}

TEST_F(Core, Mode3BlanksTheTextAndLoadsThe8x16Font) {
  platform::Adapter& a = platform::adapter();
  std::memset(a.text, 0x41, sizeof a.text);
  std::memset(a.font, 0, sizeof a.font);
  a.mode = platform::Mode::text80x50;
  a.cursor_shape = 0x7FFF;
  a.blink = false;

  platform::set_mode3();
  for (int n = 0; n < platform::kTextBytes; n += 2) {
    ASSERT_EQ(a.text[n], 32) << n;
    ASSERT_EQ(a.text[n + 1], 0x07) << n;
  }
  EXPECT_TRUE(glyphs_match(a.font[0], platform::rom_font(16), 16));
  EXPECT_EQ(a.rows(), 25);
  EXPECT_TRUE(a.cursor_visible());
  EXPECT_TRUE(a.blink);
}

TEST_F(Core, Mode80x50KeepsTheTextAndLoadsThe8x8Font) {
  platform::Adapter& a = platform::adapter();
  platform::set_mode3();
  for (int n = 0; n < platform::kTextBytes; ++n) a.text[n] = static_cast<uint8_t>(n * 7);
  uint8_t before[platform::kTextBytes];
  std::memcpy(before, a.text, sizeof before);

  platform::set_mode_80x50();
  EXPECT_EQ(std::memcmp(a.text, before, sizeof before), 0);
  EXPECT_TRUE(glyphs_match(a.font[0], platform::rom_font(8), 8));
  EXPECT_EQ(a.rows(), 50);
  EXPECT_EQ(a.cell_height_px(), 8);
}

// ---- the list of font files ----

class FontFileList : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirtavon-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    home_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static std::string read(const char* name) {
    std::ifstream in(name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path dir_, home_;
};

TEST_F(FontFileList, ListsRegularVgxFilesSortedByName) {
  for (const char* name : {"b.vgx", "a.vgx", "Z.vgx", "notes.txt", "c.vgx.bak", "vgx"}) std::ofstream(name) << "x";
  fs::create_directory("x.vgx");

  ASSERT_TRUE(platform::list_font_files("files.txt"));
  EXPECT_EQ(read("files.txt"), "Z.vgx\na.vgx\nb.vgx\n");

  // The list is written anew each time.
  fs::remove("a.vgx");
  ASSERT_TRUE(platform::list_font_files("files.txt"));
  EXPECT_EQ(read("files.txt"), "Z.vgx\nb.vgx\n");
}

TEST_F(FontFileList, EmptyDirectoryGivesAnEmptyListAndABadNameFails) {
  ASSERT_TRUE(platform::list_font_files("files.txt"));
  EXPECT_EQ(read("files.txt"), "");
  EXPECT_FALSE(platform::list_font_files("no/such/dir/files.txt"));
}

// ---- what the program writes while a display shows the screen ----

// A display that shows the screen where standard output goes (as the terminal does) or not;
// closing it writes a mark of its own to standard output and error.
class Closing : public testing_support::FakeDisplay {
 public:
  explicit Closing(bool on_output) : on_output_(on_output) {}
  void close() override {
    (void)!write(STDOUT_FILENO, "closed|", 7);
    (void)!write(STDERR_FILENO, "closed|", 7);
  }
  bool shows_on_standard_output() const override { return on_output_; }

 private:
  bool on_output_;
};

std::string read_all(int fd) {
  std::string said;
  char buffer[64];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(fd);
  return said;
}

// What the program writes to standard output and error while such a display is open comes
// after the display has closed, or the screen would take it along; on another display at once.
TEST(HeldOutput, WaitsUntilADisplayOnStandardOutputHasClosed) {
  for (bool on_output : {true, false}) {
    SCOPED_TRACE(on_output ? "shown on standard output" : "shown elsewhere");
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
      platform::install_display(std::make_unique<Closing>(on_output));
      platform::write_stdout("out|");
      platform::write_stderr("err|");
      platform::exit_program(0);
    }
    close(out[1]);
    close(err[1]);
    const std::string said_out = read_all(out[0]), said_err = read_all(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(said_out, on_output ? "closed|out|" : "out|closed|");
    EXPECT_EQ(said_err, on_output ? "closed|err|" : "err|closed|");
  }
}

// ---- ending from outside ----

int handler_pipe = -1;
bool tell_parent() { return write(handler_pipe, "handled", 7) == 7; }

// Every signal whose default action ends a process (and that can be caught) ends the program
// through the terminate handler (where the editor writes its rescue file) at the next call
// into the platform, with status 128 + the signal, never by the signal itself.
TEST(EndFromOutside, EverySignalThatWouldEndTheProcessRunsTheHandlerFirst) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                    SIGXFSZ, SIGVTALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signo));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      handler_pipe = fds[1];
      setenv("MIRTAVON_DISPLAY", "terminal", 1);  // chosen, not opened
      platform::start();
      testing_support::install_fake_display();
      platform::before_exit(tell_parent);
      raise(signo);
      platform::pause_ms(1);
      _exit(99);  // the signal was not acted on
    }
    close(fds[1]);
    char said[16] = {};
    ssize_t got = read(fds[0], said, sizeof said);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signo);
    EXPECT_EQ(std::string(said, got > 0 ? got : 0), "handled");
  }
}

// ---- the title ----

// A title reaches a terminal inside its own escape sequence: every control a terminal acts on
// goes, C0, DEL and C1 (U+0080..U+009F: C2h and a byte 80h..9Fh in UTF-8), and every other
// character stays, those whose UTF-8 holds such bytes after their first included.
TEST(Title, WithoutControlsDropsC0DelAndC1AndKeepsEveryOtherCharacter) {
  struct Case {
    const char* what;
    std::string text, kept;
  };
  const Case cases[] = {
      {"C0: a sequence of its own",
       "a\x1b]52;c;aGk=\x07"
       "b",
       "a]52;c;aGk=b"},
      {"DEL",
       "a\x7f"
       "b",
       "ab"},
      {"C1: OSC, ST, NEL, the first and the last",
       "a\xc2\x9d"
       "52;c;aGk=\xc2\x9c"
       "b\xc2\x85\xc2\x80\xc2\x9f"
       "c",
       "a52;c;aGk=bc"},
      {"bytes 80h..9Fh inside other characters", "\xe2\x80\x94 \xc5\x9b \xc3\x80 \xf0\x9f\x98\x80",
       "\xe2\x80\x94 \xc5\x9b \xc3\x80 \xf0\x9f\x98\x80"},
      {"U+00A0 and C2h at the end",
       "a\xc2\xa0"
       "b\xc2",
       "a\xc2\xa0"
       "b\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::without_controls(c.text), c.kept) << c.what;
}

}  // namespace
