// The font preview (SEE SET) on the emulated adapter: what it shows while it waits, how a click
// or a key ends it, and what it does instead when it must not or cannot show the saved font.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/platform.h"
#include "support/cells.h"
#include "support/fake_display.h"
#include "tui/tui.h"

namespace {

namespace fs = std::filesystem;
using platform::adapter;

// Lets the preview wait for a number of polls after its 1000 ms pause, records what the
// adapter showed then, and ends the wait with a key or the left button.
class PreviewDisplay : public testing_support::FakeDisplay {
 public:
  void on_pause(int ms) override {
    FakeDisplay::on_pause(ms);
    pauses.push_back(ms);
    if (ms == 1000) waiting = true;
  }
  // Polls before the 1000 ms pause are not counted, since waiting is tested first. The next 49 do
  // nothing and the 50th acts; clearing waiting makes that happen once, so polls_waited stays at
  // 50. A smaller count means the preview ended before this display sent its input.
  void on_poll() override {
    FakeDisplay::on_poll();
    if (!waiting || ++polls_waited < 50) return;
    waiting = false;
    // The copies are taken before the input is handed over, because the editor goes back to 80x50
    // and clears the screen once the preview ends.
    mode = adapter().mode;
    std::memcpy(text, adapter().text, sizeof text);
    std::memcpy(font, adapter().font[0], sizeof font);
    if (key != 0) platform::input().keys.push_char(key);
    if (button) platform::input().buttons = 1;
  }

  uint8_t key = 0;
  bool button = false;
  bool waiting = false;
  int polls_waited = 0;
  std::vector<int> pauses;
  platform::Mode mode = platform::Mode::text80x50;
  uint8_t text[platform::kTextBytes]{};
  uint8_t font[256 * platform::kGlyphStride]{};
};

uint8_t page1[tui::kPageBytes], page2[tui::kPageBytes], page3[tui::kPageBytes];

uint8_t character(const uint8_t* text, int col, int row) { return testing_support::Cells{text}.character(col, row); }
uint8_t attribute(const uint8_t* text, int col, int row) { return testing_support::Cells{text}.attribute(col, row); }

// Takes the row before the columns, unlike character and attribute. Both end columns count: 34 to
// 44 gives the 11 characters of "[ SEE SET ]".
std::string line(const uint8_t* text, int row, int from, int to) { return testing_support::Cells{text}.text(from, to, row); }

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_unique<PreviewDisplay>();
    // The raw pointer must be taken before the move; it is how the tests go on reaching the
    // installed display.
    shown = display_.get();
    platform::install_display(std::move(display_));
    font::reset();
    tui::reset();
    platform::input() = platform::Input{};
    editor::screen1 = page1;
    editor::screen2 = page2;
    editor::screen3 = page3;
    old_ = fs::current_path();
    // The tests use bare file names, so they run inside a folder of their own; the process id
    // keeps parallel runs apart.
    dir_ = fs::temp_directory_path() / ("preview-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    platform::set_mode_80x50();
    tui::togglebit(0);
  }
  void TearDown() override {
    // Leave the folder before deleting it, so that the process does not stay in a directory that
    // is gone.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // A saved 16-row font whose only lit pixels are row 1 of glyph 255 (columns 1 and 8).
  static void savedfont(const char* name) {
    std::vector<char> bytes(4096, 0);
    // Glyph 255 starts at byte 255 * 16 = 4080, so a load that stops early would miss it.
    bytes[255 * 16] = static_cast<char>(0x81);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the editor opens the file.
    std::ofstream(name, std::ios::binary).write(bytes.data(), 4096);
    std::strcpy(font::state.filename, name);
    font::state.changed = 0;
  }

  std::unique_ptr<PreviewDisplay> display_;
  PreviewDisplay* shown = nullptr;
  fs::path old_, dir_;
};

TEST_F(Preview, ShowsTheSavedSetInTextModeThreeUntilAKeyWhichStaysWaiting) {
  savedfont("font.vgx");
  font::state.table[7][1][1] = 1;  // the glyph table is not what is shown
  shown->key = 'q';
  editor::seeset();

  ASSERT_EQ(shown->polls_waited, 50);
  EXPECT_EQ(shown->mode, platform::Mode::text3);
  for (int n = 0; n <= 255; ++n) {
    // Code 0 lands in column 33, row 5 and code 255 in column 48, row 20: the corners of the block
    // that the next loop skips.
    int col = 33 + n % 16, row = 5 + n / 16;
    ASSERT_EQ(character(shown->text, col, row), n) << n;
    ASSERT_EQ(attribute(shown->text, col, row), 0x0F) << n;
  }
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      if (col >= 33 && col <= 48 && row >= 5 && row <= 20) continue;
      ASSERT_EQ(character(shown->text, col, row), 32) << col << "," << row;
      ASSERT_EQ(attribute(shown->text, col, row), 0x07) << col << "," << row;
    }
  EXPECT_EQ(shown->font[255 * platform::kGlyphStride], 0x81);
  // The pixel set above exists in the glyph table only; had the table been loaded, this byte would
  // be 0x80.
  EXPECT_EQ(shown->font[7 * platform::kGlyphStride], 0);
  for (int r = 1; r < 16; ++r) EXPECT_EQ(shown->font[255 * platform::kGlyphStride + r], 0) << r;

  EXPECT_EQ(shown->pauses, (std::vector<int>{1000, 350}));
  EXPECT_EQ(adapter().mode, platform::Mode::text80x50);
  EXPECT_FALSE(adapter().blink);
  EXPECT_EQ(character(adapter().text, 33, 5), 32);  // the screen was cleared
  ASSERT_TRUE(platform::key_waiting());
  EXPECT_EQ(platform::read_key(), 'q');
  EXPECT_STREQ(font::state.filename, "font.vgx");
  EXPECT_EQ(font::state.changed, 0);
}

TEST_F(Preview, TheLeftButtonEndsIt) {
  savedfont("font.vgx");
  shown->button = true;
  editor::seeset();
  EXPECT_EQ(shown->polls_waited, 50);
  EXPECT_EQ(tui::io.lb, 1);  // the tests after the tool see the button that ended the preview
  EXPECT_FALSE(platform::key_waiting());
  EXPECT_EQ(adapter().mode, platform::Mode::text80x50);
  EXPECT_EQ(shown->pauses, (std::vector<int>{1000, 350}));
}

TEST_F(Preview, RefusesWithUnsavedChangesOrWithoutAFile) {
  // One pass for each reason to refuse: first a named file with changes, then an untitled font
  // without any.
  for (bool untitled : {false, true}) {
    SCOPED_TRACE(untitled);
    savedfont("font.vgx");
    if (untitled) std::strcpy(font::state.filename, font::kUntitled);
    else font::state.changed = 1;
    int16_t changed = font::state.changed;
    shown->pauses.clear();
    // The press must be in place before the call: PreviewDisplay sends input only after a 1000 ms
    // pause, and this path makes none.
    testing_support::set_mouse_cell(40, 27, 1);  // on OKAY, pressed
    editor::seeset();
    EXPECT_EQ(adapter().mode, platform::Mode::text80x50);
    EXPECT_EQ(shown->pauses, (std::vector<int>{40}));  // only OKAY's hit test: no preview ran
    EXPECT_EQ(font::state.changed, changed);
    EXPECT_EQ(line(adapter().text, 22, 34, 44), "[ SEE SET ]");
    EXPECT_EQ(line(adapter().text, 25, 21, 57), "You must save current set to view it!");
    EXPECT_EQ(attribute(adapter().text, 34, 22), 0x9F);
  }
}

TEST_F(Preview, AFileThatCannotBeReadAnyMoreSendsTheUserBackToSave) {
  struct Case {
    const char* what;
    std::size_t bytes;  // 0: no file at all
    bool folder;
  };
  // The sizes 1000 and 5000 lie on either side of the 4096 bytes that a 16-row font takes.
  for (Case c : {Case{"gone", 0, false}, Case{"folder", 0, true}, Case{"short", 1000, false},
                 Case{"long", 5000, false}}) {
    SCOPED_TRACE(c.what);
    savedfont("font.vgx");
    fs::remove("font.vgx");
    if (c.folder) fs::create_directory("font.vgx");
    if (c.bytes) std::ofstream("font.vgx", std::ios::binary) << std::string(c.bytes, 'x');
    platform::set_mode_80x50();
    testing_support::set_mouse_cell(40, 27, 1);
    editor::seeset();

    EXPECT_EQ(adapter().mode, platform::Mode::text80x50);
    EXPECT_FALSE(adapter().blink);
    EXPECT_EQ(line(adapter().text, 22, 34, 44), "[ SEE SET ]");
    EXPECT_EQ(line(adapter().text, 24, 36, 43), "font.vgx");
    EXPECT_EQ(line(adapter().text, 25, 31, 48), "could not be read!");
    EXPECT_EQ(attribute(adapter().text, 31, 25), 0x4F);
    // savedfont set this to 0, so the 1 comes from seeset: the file no longer holds the font,
    // while the name is kept.
    EXPECT_EQ(font::state.changed, 1);
    EXPECT_STREQ(font::state.filename, "font.vgx");
    // remove_all also deals with the folder case; a folder left under this name would keep the
    // next savedfont from writing its file.
    fs::remove_all("font.vgx");
  }
}

TEST_F(Preview, AfterAFileThatCannotBeReadUndoNeverCallsTheFontSaved) {
  savedfont("font.vgx");
  // The history starts here with changed at 0, and the failed preview then raises it to 1. The
  // undo below takes back the pixel drawn afterwards, but must not bring back the 0 recorded here.
  editor::newhistory();  // as loaded
  fs::remove("font.vgx");
  testing_support::set_mouse_cell(40, 27, 1);
  editor::seeset();
  ASSERT_EQ(font::state.changed, 1);
  editor::changing(editor::kGridSource);
  font::state.table[3][1][1] = 1;
  editor::endchange();
  editor::undo();
  EXPECT_EQ(font::state.table[3][1][1], 0);
  EXPECT_EQ(font::state.changed, 1) << "the font as read is on disk no more";
}

}  // namespace
