// Fonts into a Linux virtual console, seen through the kernel calls that would be made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/displays/terminal/console_font.h"

namespace {

using platform::Adapter;
using platform::Mode;
using platform::terminal::ConsoleFont;
using platform::terminal::ConsoleKernel;

// One font_op() as it was asked. The glyph bytes are copied, since the operation's data pointer
// belongs to the caller and need not outlive the call.
struct Call {
  unsigned op, width, height, charcount;
  std::vector<uint8_t> data;
};

// Kept outside the kernel object, which the ConsoleFont owns and destroys. A test declares its
// Record before the font, so that the reference held by the kernel stays valid.
struct Record {
  int asked = 0;
  std::vector<Call> calls;
  std::vector<std::vector<unipair>> unimaps;
};

// Accepts every font operation and map it is given, but has no map to hand out. It fills in
// nothing for a read, so tests that need a font given back use ConsoleKernelFake instead.
class RecordingKernel : public ConsoleKernel {
 public:
  RecordingKernel(bool console, Record& record) : console_(console), record_(record) {}
  bool is_console() override {
    ++record_.asked;
    return console_;
  }
  bool font_op(console_font_op& op) override {
    Call call{op.op, op.width, op.height, op.charcount, {}};
    // Each glyph takes 32 bytes at this width, whatever its height: 256 glyphs make 8192 bytes. A
    // null pointer leaves the copy empty, which is how the test of the default font recognises it.
    if (op.data) call.data.assign(op.data, op.data + op.charcount * 32);
    record_.calls.push_back(call);
    return true;
  }
  bool get_unimap(std::vector<unipair>&) override { return false; }
  bool set_unimap(const std::vector<unipair>& pairs) override {
    record_.unimaps.push_back(pairs);
    return true;
  }

 private:
  bool console_;
  Record& record_;
};

// The font takes ownership of the kernel; the record stays with the caller and must outlive the
// font.
ConsoleFont console_font(bool console, Record& record) {
  return ConsoleFont(std::make_unique<RecordingKernel>(console, record));
}

// The bytes step by 7 modulo 256, so a glyph misplaced by fewer than eight places is noticed:
// glyph 0 begins with 3, glyph 1 with 32 * 7 + 3 = 227. The pattern repeats after 256 bytes, which
// is eight glyphs.
std::unique_ptr<Adapter> adapter_with_font() {
  auto adapter = std::make_unique<Adapter>();
  for (int n = 0; n < 256 * platform::kGlyphStride; ++n)
    adapter->font[0][n] = static_cast<uint8_t>(n * 7 + 3);
  adapter->mode = Mode::text3;
  return adapter;
}

TEST(ConsoleFont, LoadGivesBlockZeroToTheConsole) {
  Record record;
  ConsoleFont font = console_font(true, record);
  auto adapter = adapter_with_font();
  font.load(*adapter, 14);
  ASSERT_EQ(record.calls.size(), 1u);
  const Call& call = record.calls[0];
  EXPECT_EQ(call.op, static_cast<unsigned>(KD_FONT_OP_SET));
  EXPECT_EQ(call.width, 8u);
  EXPECT_EQ(call.height, 14u);
  EXPECT_EQ(call.charcount, 256u);
  // Asserted before the comparison, so that memcmp() cannot read past the recorded bytes. The
  // whole block is passed, all 32 rows of a glyph, although the height says 14.
  ASSERT_EQ(call.data.size(), sizeof adapter->font[0]);
  EXPECT_EQ(std::memcmp(call.data.data(), adapter->font[0], call.data.size()), 0);

  // The characters the terminal sends must land on their code's glyph.
  ASSERT_EQ(record.unimaps.size(), 1u);
  // Gives the glyph of the first pair for the character, or -1 when the map lacks it, which no
  // expected position equals.
  auto position = [&](unsigned short unicode) {
    for (const unipair& pair : record.unimaps[0])
      if (pair.unicode == unicode) return static_cast<int>(pair.fontpos);
    return -1;
  };
  EXPECT_EQ(record.unimaps[0].size(), 255u);
  EXPECT_EQ(position(0x263A), 1);  // ☺
  EXPECT_EQ(position(u'A'), 65);
  EXPECT_EQ(position(0x2591), 176);  // ░
  EXPECT_EQ(position(0x2588), 219);  // █
  EXPECT_EQ(position(0x00A0), 255);
}

// This font is never opened, so no user's font has been read and the kernel's default is what a
// mode set gives back. Three calls are expected: the load, the first return to 80x50, and text
// mode 3.
TEST(ConsoleFont, ModeSetsGiveTheDefaultBack) {
  Record record;
  ConsoleFont font = console_font(true, record);
  auto adapter = adapter_with_font();

  adapter->mode = Mode::text80x50;
  font.mode_set(*adapter);  // nothing was loaded: the console keeps its font
  EXPECT_TRUE(record.calls.empty());

  font.load(*adapter, 8);
  font.mode_set(*adapter);  // back to the editing screen after the preview
  // With the font already given back, a second return to the same mode must add no call.
  font.mode_set(*adapter);
  adapter->mode = Mode::text3;
  font.mode_set(*adapter);  // text mode 3 ("/r", the end of the program) always

  ASSERT_EQ(record.calls.size(), 3u);
  EXPECT_EQ(record.calls[0].op, static_cast<unsigned>(KD_FONT_OP_SET));
  EXPECT_EQ(record.calls[1].op, static_cast<unsigned>(KD_FONT_OP_SET_DEFAULT));
  EXPECT_TRUE(record.calls[1].data.empty()) << "the kernel's own default font";
  EXPECT_EQ(record.calls[2].op, static_cast<unsigned>(KD_FONT_OP_SET_DEFAULT));
  EXPECT_EQ(record.unimaps.size(), 3u) << "each font comes with its map";
}

TEST(ConsoleFont, NothingWhenTheTerminalIsNoConsole) {
  Record record;
  ConsoleFont font = console_font(false, record);
  auto adapter = adapter_with_font();
  font.load(*adapter, 16);
  font.mode_set(*adapter);
  adapter->mode = Mode::text80x50;
  font.mode_set(*adapter);
  EXPECT_TRUE(record.calls.empty());
  EXPECT_TRUE(record.unimaps.empty());
  // One question for three calls: the answer is remembered, not asked for again at each load or
  // mode set.
  EXPECT_EQ(record.asked, 1);
}

// A console that keeps what it was given: its font (size and glyphs) and its map, as the
// kernel would hand them out again, and the operations in the order they came.
struct Console {
  unsigned width = 8, height = 16, charcount = 512;
  std::vector<unsigned char> glyphs;  // 32 rows a glyph
  std::vector<unipair> map;
  bool is_default = false;
  bool refuse_default = false;  // the VGA text console has no default font to give back
  bool refuse_get = false;
  std::vector<unsigned> ops;
  int keyboard = K_UNICODE;  // KDGKBMODE's answer
  std::string sent;          // the control sequences written to it
};

class ConsoleKernelFake : public ConsoleKernel {
 public:
  explicit ConsoleKernelFake(Console& console) : c_(console) {}
  bool is_console() override { return true; }
  bool font_op(console_font_op& op) override {
    c_.ops.push_back(op.op);
    switch (op.op) {
      case KD_FONT_OP_GET:
        if (c_.refuse_get || op.width < c_.width || op.height < c_.height || op.charcount < c_.charcount)
          return false;
        op.width = c_.width;
        op.height = c_.height;
        op.charcount = c_.charcount;
        std::copy(c_.glyphs.begin(), c_.glyphs.end(), op.data);
        return true;
      case KD_FONT_OP_SET:
        c_.width = op.width;
        c_.height = op.height;
        c_.charcount = op.charcount;
        c_.glyphs.assign(op.data, op.data + op.charcount * 32 * ((op.width + 7) / 8));
        c_.is_default = false;
        return true;
      case KD_FONT_OP_SET_DEFAULT:
        if (c_.refuse_default) return false;
        c_.is_default = true;
        return true;
    }
    return false;
  }
  bool get_unimap(std::vector<unipair>& pairs) override {
    pairs = c_.map;
    return true;
  }
  bool set_unimap(const std::vector<unipair>& pairs) override {
    c_.map = pairs;
    return true;
  }
  int keyboard_mode() override { return c_.keyboard; }
  void send(const char* sequence) override { c_.sent += sequence; }

 private:
  Console& c_;
};

// Compares in order, so the same pairs rearranged count as different. The sizes come first because
// std::equal() here takes the second range to be as long as the first.
bool same_map(const std::vector<unipair>& a, const std::vector<unipair>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const unipair& x, const unipair& y) {
           return x.unicode == y.unicode && x.fontpos == y.fontpos;
         });
}

// A user's font of 512 glyphs 8 x 16 whose map gives a glyph to every character the display
// sends, or (full = false) one that lacks the symbols of codes 1 to 31, as Lat15 fonts do.
Console user_console(bool full) {
  Console console;
  console.glyphs.resize(512 * 32);
  for (std::size_t n = 0; n < console.glyphs.size(); ++n)
    console.glyphs[n] = static_cast<unsigned char>(n * 13 + 5);
  // The characters lie in the upper half of the font, code 65 at glyph 321. Restoring only the
  // first 256 glyphs would lose every one of them.
  for (int code = full ? 1 : 32; code <= 255; ++code)
    console.map.push_back(
        unipair{static_cast<unsigned short>(platform::cp437_to_unicode(static_cast<uint8_t>(code))),
                static_cast<unsigned short>(code + 256)});
  console.map.push_back(unipair{0x20AC, 300});  // € beside them
  return console;
}

// The console keeps 32 bytes a glyph, the ROM font 8, so glyph 65 is compared from byte 2080 with
// byte 520. The sizes are checked first, which also keeps the comparison within the glyphs; rows 8
// to 31 are not looked at.
bool shows_editor_font(const Console& console) {
  if (console.width != 8 || console.height != 8 || console.charcount != 256) return false;
  const uint8_t* rom = platform::rom_font(8);
  for (int code = 0; code < 256; ++code)
    if (std::memcmp(console.glyphs.data() + code * 32, rom + code * 8, 8) != 0) return false;
  return same_map(console.map, platform::terminal::cp437_unimap());
}

TEST(ConsoleFont, TheEditorsOwnFontWhereTheConsoleCannotShowTheScreen) {
  // Either reason is enough for the editor's font: too few rows, or a map that lacks characters.
  // Whichever font runs, close() must leave the console as open() found it.
  struct Case {
    int rows;
    bool full_map;
    bool editor_font;
  } cases[] = {
      {48, true, true},   // 1024 x 768 with an 8 x 16 font
      {25, true, true},   // the VGA text console
      {50, true, false},  // room enough, every character there
      {96, false, true},  // room enough, but diamonds for the symbols
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, full map " << c.full_map);
    Console console = user_console(c.full_map);
    // A copy, because the fake changes the console itself through its reference.
    const Console before = console;
    ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
    EXPECT_TRUE(font.open(c.rows));
    EXPECT_EQ(shows_editor_font(console), c.editor_font);
    if (!c.editor_font) {
      EXPECT_EQ(console.glyphs, before.glyphs);
    }
    font.close();
    EXPECT_EQ(console.width, before.width);
    EXPECT_EQ(console.height, before.height);
    EXPECT_EQ(console.charcount, before.charcount);
    EXPECT_EQ(console.glyphs, before.glyphs);
    EXPECT_TRUE(same_map(console.map, before.map));
  }
}

// Two states have to be told apart: the font running after open(), which a mode set brings back
// after a preview, and the user's font, which close() brings back. 30 rows make them differ; with
// 60 they are the same.
TEST(ConsoleFont, ThePreviewGivesBackTheRunningFontAndTheEndTheUsers) {
  for (bool editor_font : {true, false}) {
    SCOPED_TRACE(editor_font ? "the editor's font" : "the user's font");
    Console console = user_console(true);
    const Console before = console;
    ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
    auto adapter = adapter_with_font();
    font.open(editor_font ? 30 : 60);
    const Console running = console;

    adapter->mode = Mode::text3;
    // Unlike a font that was never opened, which answers text mode 3 with the kernel's default, an
    // opened one leaves the console alone here.
    font.mode_set(*adapter);  // the preview begins in text mode 3: the console keeps its font
    EXPECT_EQ(console.glyphs, running.glyphs);
    ASSERT_TRUE(font.load(*adapter, 16));
    EXPECT_EQ(console.height, 16u);
    adapter->mode = Mode::text80x50;
    font.mode_set(*adapter);  // back to the editing screen
    EXPECT_FALSE(console.is_default) << "not the kernel's font";
    EXPECT_EQ(console.height, running.height);
    EXPECT_EQ(console.glyphs, running.glyphs);
    EXPECT_TRUE(same_map(console.map, running.map));

    // A second preview ended by a signal: the display closes with the preview's font in.
    font.load(*adapter, 14);
    // No mode set comes between, so close() must itself replace the preview's 14 rows with the
    // user's 16, not with the editor's font that was running.
    font.close();
    EXPECT_EQ(console.height, before.height);
    EXPECT_EQ(console.glyphs, before.glyphs);
    EXPECT_TRUE(same_map(console.map, before.map));
    EXPECT_FALSE(console.is_default);
  }
}

TEST(ConsoleFont, TheUsersFontIsReadBeforeAnythingIsLoaded) {
  Console console = user_console(false);
  ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
  // Few rows and a lacking map both call for the editor's font. The read must come first: once a
  // font is set, the user's glyphs are gone from the console.
  font.open(25);
  ASSERT_GE(console.ops.size(), 2u);
  EXPECT_EQ(console.ops[0], static_cast<unsigned>(KD_FONT_OP_GET));
  EXPECT_EQ(console.ops[1], static_cast<unsigned>(KD_FONT_OP_SET));
}

TEST(ConsoleFont, AFontThatCannotBeReadStaysAsItIs) {
  Console console = user_console(false);
  console.refuse_get = true;
  const Console before = console;
  ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
  auto adapter = adapter_with_font();
  // The same 25 rows and lacking map would bring in the editor's font if the user's could be read.
  font.open(25);
  EXPECT_EQ(console.glyphs, before.glyphs) << "what cannot be given back is not replaced";
  font.load(*adapter, 16);
  font.mode_set(*adapter);
  EXPECT_TRUE(console.is_default) << "after a preview, only the kernel's font is there to give back";
  // Only what close() does is to be counted. The default is already back and no user's font was
  // saved, so it has nothing to do.
  console.ops.clear();
  font.close();
  EXPECT_TRUE(console.ops.empty());
}

// Runs of the editor that share consoles: each kernel is one run on one console, with the
// file of kept fonts in a folder of the test's own and the runs alive as `alive` says.
struct Runs {
  std::string file;
  std::set<unsigned> alive;
};

class SharingKernel : public ConsoleKernelFake {
 public:
  SharingKernel(Console& console, Runs& runs, unsigned id, std::string tty)
      : ConsoleKernelFake(console), runs_(runs), id_(id), tty_(std::move(tty)) {
    runs_.alive.insert(id);
  }
  std::string kept_fonts_file() override { return runs_.file; }
  std::string console_name() override { return tty_; }
  unsigned run_id() override { return id_; }
  bool alive(unsigned id) override { return runs_.alive.count(id) != 0; }

 private:
  Runs& runs_;
  unsigned id_;
  std::string tty_;
};

class SharedConsole : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("kept-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    runs_.file = (folder_ / "console-fonts").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::unique_ptr<ConsoleFont> run(Console& console, unsigned id, const char* tty = "/dev/tty1") {
    return std::make_unique<ConsoleFont>(std::make_unique<SharingKernel>(console, runs_, id, tty));
  }

  std::filesystem::path folder_;
  Runs runs_;
};

bool same_font(const Console& a, const Console& b) {
  return a.width == b.width && a.height == b.height && a.glyphs == b.glyphs && same_map(a.map, b.map);
}

// Two editors on the VGA text console, whose one font serves both: the user's font comes back
// only when the last of them ends, whichever it is, and a preview's end in the second gives
// it the editor's font, not the user's.
TEST_F(SharedConsole, TheLastRunToEndGivesTheUsersFontBack) {
  for (bool first_ends_first : {true, false}) {
    SCOPED_TRACE(first_ends_first ? "the first ends first" : "the second ends first");
    Console console = user_console(true);
    const Console users = console;
    auto first = run(console, 101, "/dev/tty1");
    auto second = run(console, 102, "/dev/tty2");
    first->open(25);
    ASSERT_TRUE(shows_editor_font(console));
    second->open(50);
    auto adapter = adapter_with_font();
    second->load(*adapter, 16);
    adapter->mode = Mode::text80x50;
    second->mode_set(*adapter);
    EXPECT_TRUE(shows_editor_font(console)) << "the preview's end gives the editor's font back";

    (first_ends_first ? first : second)->close();
    runs_.alive.erase(first_ends_first ? 101 : 102);
    EXPECT_TRUE(shows_editor_font(console)) << "the other run still has it";
    (first_ends_first ? second : first)->close();
    EXPECT_TRUE(same_font(console, users));
  }
  EXPECT_EQ(std::filesystem::status(runs_.file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A run that crashed leaves the editor's font and its record: the next run gives the user's
// font back at its end, unless the user has loaded a font since, which is then the user's.
TEST_F(SharedConsole, ARecordLeftByACrashIsTrustedOnlyUnderTheEditorsFont) {
  for (bool loaded_since : {false, true}) {
    SCOPED_TRACE(loaded_since ? "a font loaded since" : "the editor's font left");
    std::filesystem::remove(runs_.file);
    Console console = user_console(true);
    const Console users = console;
    auto crashed = run(console, 201);
    crashed->open(25);
    runs_.alive.erase(201);  // killed: it never closes
    Console since = user_console(false);
    if (loaded_since) {
      console.glyphs = since.glyphs;
      console.map = since.map;
      console.width = 8;
      console.height = 16;
      console.charcount = 512;
    }
    auto next = run(console, 202);
    next->open(25);
    EXPECT_TRUE(shows_editor_font(console));
    next->close();
    EXPECT_TRUE(same_font(console, loaded_since ? since : users));
  }
}

// The real calls on a run killed outright: until its parent reaps it, its process is a zombie
// that kill still answers for, and a run that counted it alive would leave the user's font
// for it.
TEST(ConsoleKernel, ARunEndedButNotYetReapedIsNotAlive) {
  const std::unique_ptr<ConsoleKernel> kernel = platform::terminal::make_console_kernel();
  EXPECT_TRUE(kernel->alive(kernel->run_id()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  // Waits for the child's end and leaves it unreaped.
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(kernel->alive(static_cast<unsigned>(child)));
  waitpid(child, nullptr, 0);
}

TEST(ConsoleFont, TheFileOfKeptFontsReadsBackAndRefusesWhatIsNoneOfIt) {
  using platform::terminal::KeptRecord;
  std::vector<KeptRecord> records(2);
  records[0].console = "/dev/tty1";
  records[0].font = {8, 16, 2, std::vector<unsigned char>(2 * 32, 0x5A), {{0x263A, 1}, {0x0410, 0}}};
  records[0].runs = {7, 9};
  records[1].console = "/dev/tty2";
  records[1].font = {12, 24, 1, std::vector<unsigned char>(64, 3), {}};
  const std::vector<uint8_t> bytes = platform::terminal::kept_bytes(records);
  const std::vector<KeptRecord> back = platform::terminal::kept_records(bytes);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].console, "/dev/tty1");
  EXPECT_EQ(back[0].font.data, records[0].font.data);
  EXPECT_TRUE(same_map(back[0].font.map, records[0].font.map));
  EXPECT_EQ(back[0].runs, records[0].runs);
  EXPECT_EQ(back[1].font.width, 12u);
  EXPECT_EQ(back[1].font.data.size(), 64u);

  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1), longer = bytes, marked = bytes;
  longer.push_back(0);
  marked[0] ^= 1;
  std::vector<KeptRecord> short_glyphs = records;
  short_glyphs[0].font.data.pop_back();
  for (const std::vector<uint8_t>& bad : {cut, longer, marked, platform::terminal::kept_bytes(short_glyphs)})
    EXPECT_TRUE(platform::terminal::kept_records(bad).empty());
}

// A console in its 8-bit mode (its keyboard in K_XLATE, as unicode_stop leaves the two) runs
// in UTF-8 while the display is open, and gets its 8-bit mode back at the end, whatever
// became of the fonts; a UTF-8 console, or one whose mode cannot be read, is sent nothing.
TEST(ConsoleFont, AnEightBitConsoleRunsInUtf8) {
  struct Case {
    int keyboard;
    bool readable_font;
    const char* at_open;
    const char* at_close;
  } cases[] = {
      {K_XLATE, true, "\033%G", "\033%G\033%@"},
      {K_XLATE, false, "\033%G", "\033%G\033%@"},
      {K_UNICODE, true, "", ""},
      {-1, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keyboard mode " << c.keyboard << ", font read " << c.readable_font);
    Console console = user_console(true);
    console.keyboard = c.keyboard;
    console.refuse_get = !c.readable_font;
    ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
    ASSERT_TRUE(font.open(25));
    EXPECT_EQ(console.sent, c.at_open);
    font.close();
    EXPECT_EQ(console.sent, c.at_close);
    font.close();
    EXPECT_EQ(console.sent, c.at_close) << "once only";
  }
}

// "/t:" (no display open) gives the console the font's own characters; while the display is
// open, which sends the cells as code page 437's characters, a load keeps code page 437's map.
TEST(ConsoleFont, AFontLoadedWithoutTheDisplayBringsItsOwnMap) {
  const platform::GlyphChar koi8[] = {{0xC1, 0x0430}, {0xE1, 0x0410}, {0x41, u'A'}, {0x42, 0x1F600}};
  Console console = user_console(true);
  auto adapter = adapter_with_font();
  {
    ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
    ASSERT_TRUE(font.load(*adapter, 16, koi8));
    const std::vector<unipair> expected = {{0x0430, 0xC1}, {0x0410, 0xE1}, {u'A', 0x41}};
    EXPECT_TRUE(same_map(console.map, expected)) << "the character past 16 bits is left out";
  }
  {
    ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
    font.open(60);
    ASSERT_TRUE(font.load(*adapter, 16, koi8));
    EXPECT_TRUE(same_map(console.map, platform::terminal::cp437_unimap()));
    font.close();
  }
}

TEST(ConsoleFont, ResetGivesTheDefaultOrSaysItCannot) {
  Console console = user_console(false);
  ConsoleFont font(std::make_unique<ConsoleKernelFake>(console));
  EXPECT_TRUE(font.reset());
  EXPECT_TRUE(console.is_default);
  // The kernel's own map for its default font: code page 437's 256 characters and its 47
  // stand-ins, as a console has it at boot.
  EXPECT_EQ(console.map.size(), 303u);
  auto maps = [&](unsigned short unicode, unsigned short fontpos) {
    return std::any_of(console.map.begin(), console.map.end(),
                       [&](const unipair& p) { return p.unicode == unicode && p.fontpos == fontpos; });
  };
  for (int code = 0; code < 256; ++code)
    EXPECT_TRUE(maps(static_cast<unsigned short>(platform::cp437_to_unicode(static_cast<uint8_t>(code))),
                     static_cast<unsigned short>(code)))
        << code;
  EXPECT_TRUE(maps(0x00C0, 'A'));   // À
  EXPECT_TRUE(maps(0x25C6, 4));     // ◆ on ♦
  EXPECT_TRUE(maps(0xFFFD, 0xFE));  // � on ■

  Console vga = user_console(false);
  vga.refuse_default = true;
  ConsoleFont refused(std::make_unique<ConsoleKernelFake>(vga));
  EXPECT_FALSE(refused.reset());

  Record record;
  ConsoleFont no_console = console_font(false, record);
  EXPECT_TRUE(no_console.reset()) << "nothing to give back outside a console";
  EXPECT_TRUE(record.calls.empty());
}

// A single lacking character is enough to fail. The five are taken from different parts of the
// code page: codes 1, 177, 224, 24 and 201.
TEST(ConsoleFont, CoverageOfTheDisplaysCharacters) {
  using platform::terminal::covers_display;
  std::vector<unipair> map = platform::terminal::cp437_unimap();
  EXPECT_TRUE(covers_display(map));
  for (unsigned short missing :
       {0x263Au /* ☺ */, 0x2592u /* ▒ */, 0x03B1u /* α */, 0x2191u /* ↑ */, 0x2554u /* ╔ */}) {
    std::vector<unipair> lacking;
    for (const unipair& pair : map)
      if (pair.unicode != missing) lacking.push_back(pair);
    EXPECT_FALSE(covers_display(lacking)) << std::hex << missing;
  }
}

}  // namespace
