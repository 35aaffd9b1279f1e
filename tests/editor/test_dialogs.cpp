// The modal dialogs, driven pass by pass: each time a dialog presents its page the test
// display applies the next step (a pointer move, a button, a key), which the dialog sees in
// its next pass; the line input takes its keys one at a time while it waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/oscalls.h"
#include "platform/platform.h"
#include "support/cells.h"
#include "support/fake_display.h"
#include "support/filebytes.h"
#include "tui/tui.h"

using testing_support::Cells;

namespace {

using testing_support::set_mouse_cell;

constexpr uint16_t kLeft = 1, kRight = 2, kBoth = 3;

class DialogDisplay : public testing_support::FakeDisplay {
 public:
  void on_present() override {
    FakeDisplay::on_present();
    // A step applied at one present is seen by the pass after it, which presents once more
    // before it tests its buttons; a dialog that presents again after that is still up.
    if (steps.empty()) {
      if (++presents_after_last == 2) {
        ended = true;
        if (fallback) fallback();
      }
      return;
    }
    auto step = steps.front();
    steps.pop_front();
    step();
  }
  void on_wait_key() override {
    FakeDisplay::on_wait_key();
    if (keys.empty()) {
      ADD_FAILURE() << "the prompt waited for a key after the last one";
      platform::input().keys.push_char(13);
      return;
    }
    platform::input().keys.push_char(keys.front());
    keys.pop_front();
  }

  std::deque<std::function<void()>> steps;
  // Ends a dialog that is still up after the last step; `ended` tells that it was needed.
  std::function<void()> fallback;
  std::deque<uint8_t> keys;
  bool ended = false;
  int presents_after_last = 0;
};

std::function<void()> pointer(int col, int row, uint16_t buttons) {
  return [=] { set_mouse_cell(col, row, buttons); };
}
std::function<void()> key(uint8_t code) {
  return [=] { platform::input().keys.push_char(code); };
}
std::function<void()> nothing() {
  return [] {};
}


class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font::reset();
    tui::reset();
    auto owned = std::make_unique<DialogDisplay>();
    display = owned.get();
    platform::install_display(std::move(owned));
    // quit releases the pages, so they are blocks of the platform's as at start-up.
    release();
    for (uint8_t** page : {&editor::screen1, &editor::screen2, &editor::screen3})
      *page = static_cast<uint8_t*>(platform::allocate(tui::kPageBytes));
    page1 = editor::screen1;
    page3 = editor::screen3;
    // The editing screen as a frame had composed it: 'e' on 1Fh everywhere.
    for (int n = 0; n < tui::kPageBytes; n += 2) {
      page1[n] = 'e';
      page1[n + 1] = 0x1F;
    }
    std::memset(page3, 0, tui::kPageBytes);
    set_mouse_cell(5, 5, 0);
  }

  // Runs a confirmation with the steps; returns its result.
  int confirm(int (*dialog)(), std::deque<std::function<void()>> steps) {
    display->steps = std::move(steps);
    display->fallback = pointer(41, 27, kLeft);
    return dialog();
  }

  void TearDown() override { release(); }

  static void release() {
    for (uint8_t** page : {&editor::screen1, &editor::screen2, &editor::screen3}) {
      platform::release(*page);
      *page = nullptr;
    }
  }

  DialogDisplay* display = nullptr;
  uint8_t* page1 = nullptr;
  uint8_t* page3 = nullptr;
};

TEST_F(DialogTest, ConfirmationButtonsCoverExactlyTheirWords) {
  struct Case {
    int col;
    int expected;  // -1: nothing happens
  };
  const Case cases[] = {{29, -1}, {30, 1}, {38, 1}, {39, -1}, {40, -1}, {41, 0}, {47, 0}, {48, -1}};
  for (int (*dialog)() : {editor::killfont, editor::hurtfont}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("column " + std::to_string(c.col));
      SetUp();
      // Pass 1 shows the dialog; passes 2..4 see the left button down on the column.
      int result = confirm(dialog, {pointer(c.col, 27, kLeft), nothing(), nothing()});
      if (c.expected < 0) {
        EXPECT_TRUE(display->ended) << "the dialog returned";
        EXPECT_EQ(result, 0);  // the ABORT that ended it
      } else {
        EXPECT_FALSE(display->ended);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(display->presents, 2);
        EXPECT_EQ(display->paused_ms, 190);
      }
    }
  }
}

TEST_F(DialogTest, ConfirmationIgnoresOtherButtonsAndEsc) {
  const std::deque<std::function<void()>> ignored[] = {
      {pointer(35, 27, kRight), nothing()},
      {pointer(35, 27, kBoth), nothing()},
      {pointer(35, 28, kLeft), nothing()},
      {pointer(35, 27, 0), key(27), nothing(), key(27), nothing()},
  };
  for (const auto& steps : ignored) {
    SetUp();
    EXPECT_EQ(confirm(editor::killfont, steps), 0);
    EXPECT_TRUE(display->ended) << "the dialog returned before the last step";
  }
}

TEST_F(DialogTest, SpaceClicksTheButtonUnderThePointer) {
  EXPECT_EQ(confirm(editor::hurtfont, {pointer(41, 27, 0), key(' ')}), 0);
  EXPECT_FALSE(display->ended);
  SetUp();
  EXPECT_EQ(confirm(editor::killfont, {pointer(38, 27, 0), key(' ')}), 1);
  EXPECT_FALSE(display->ended);
}

TEST_F(DialogTest, KillfontDrawsItsFrameOverTheEditingScreen) {
  ASSERT_EQ(confirm(editor::killfont, {pointer(38, 27, kLeft)}), 1);
  EXPECT_EQ(Cells{page3}.picture(7, 22, 72, 28),
            "e╔═══════════════════════[ CHANGES MADE ]═══════════════════════╗e\n"
            "e║                                                              ║e\n"
            "e║               Are you sure you wish to destroy               ║e\n"
            "e║                  the font currently loaded?                  ║e\n"
            "e║                                                              ║e\n"
            "e║                     <PROCEED>  <ABORT>                       ║e\n"
            "e╚══════════════════════════════════════════════════════════════╝e\n");
  for (int col = 8; col <= 71; ++col) EXPECT_EQ(Cells{page3}.attribute(col, 22), 0x9F) << "column " << col;
  EXPECT_EQ(Cells{page3}.attribute(40, 25), 0x9F);
  EXPECT_EQ(Cells{page3}.attribute(72, 28), 0x1F);  // no shadow
  EXPECT_EQ(Cells{page3}.text(1, 80, 29), std::string(80, 'e'));
  // The page shown is screen3, with the pointer on top, and screen1 is as it was.
  EXPECT_EQ(Cells{page3}.attribute(38, 27), 0xF0);
  EXPECT_EQ(std::memcmp(tui::textmemory(), page3, tui::kPageBytes), 0);
  EXPECT_EQ(Cells{page1}.text(1, 80, 22), std::string(80, 'e'));
}

TEST_F(DialogTest, HurtfontTexts) {
  confirm(editor::hurtfont, {pointer(38, 27, kLeft)});
  EXPECT_EQ(Cells{page3}.picture(30, 22, 48, 22), "════[ WARNING ]════\n");
  EXPECT_EQ(Cells{page3}.text(24, 55, 24), "This action will change the font");
  EXPECT_EQ(Cells{page3}.text(32, 48, 25), " significantly.  ");
}

TEST_F(DialogTest, MessageReturnsOnOkayWithoutAPauseOfItsOwn) {
  struct Case {
    int col;
    bool okay;
  };
  const Case cases[] = {{36, false}, {37, true}, {42, true}, {43, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col));
    SetUp();
    display->steps = {pointer(c.col, 27, kLeft), nothing()};
    display->fallback = pointer(40, 27, kLeft);
    editor::msgdialog("[ SEE SET ]", nullptr, "You must save current set to view it!", 9);
    EXPECT_EQ(display->ended, !c.okay);
    if (c.okay) {
      EXPECT_EQ(display->paused_ms, 40);
    }
  }
  // Space over OKAY.
  SetUp();
  display->steps = {pointer(40, 27, 0), key(' ')};
  display->fallback = pointer(40, 27, kLeft);
  editor::msgdialog("[ SEE SET ]", nullptr, "You must save current set to view it!", 9);
  EXPECT_FALSE(display->ended);
}

TEST_F(DialogTest, SavingErrorShowsTheNameOnRedWithoutALineOneItDoesNotHave) {
  display->steps = {pointer(40, 27, kLeft)};
  editor::msgdialog("[ SAVING ERROR ]", "abcdefgh.vgx", "is an invalid filename!", 4);
  EXPECT_EQ(Cells{page3}.picture(30, 22, 49, 22), "══[ SAVING ERROR ]══\n");
  EXPECT_EQ(Cells{page3}.text(33, 46, 24), " abcdefgh.vgx ");
  EXPECT_EQ(Cells{page3}.text(27, 51, 25), " is an invalid filename! ");
  EXPECT_EQ(Cells{page3}.text(26, 50, 27), "           <OKAY>        ");
  EXPECT_EQ(Cells{page3}.attribute(34, 24), 0x4F);
  EXPECT_EQ(Cells{page3}.attribute(9, 23), 0x4F);

  SetUp();
  display->steps = {pointer(40, 27, kLeft)};
  editor::msgdialog("[ SEE SET ]", nullptr, "You must save current set to view it!", 9);
  EXPECT_EQ(Cells{page3}.text(34, 44, 22), "[ SEE SET ]");
  EXPECT_EQ(Cells{page3}.text(9, 70, 24), std::string(62, ' '));
  EXPECT_EQ(Cells{page3}.text(21, 57, 25), "You must save current set to view it!");
}

// A save that fails for a reason other than its name says that reason, in the system's words,
// under the name; a name that cannot be made is still "an invalid filename".
TEST_F(DialogTest, TheSavingErrorSaysWhatHappened) {
  namespace os = platform::os;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dialogs-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* what;
    void (*inject)();
    const char* file;
    const char* line2;
  };
  const Case cases[] = {
      {"disk full",
       [] {
         os::calls.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       },
       "font.vgx", "No space left on device"},
      {"read-only file system",
       [] {
         os::calls.openat = [](int, const char*, int, mode_t) {
           errno = EROFS;
           return -1;
         };
       },
       "font.vgx", "Read-only file system"},
      {"folder without write permission",
       [] {
         os::calls.openat = [](int, const char*, int, mode_t) {
           errno = EACCES;
           return -1;
         };
       },
       "font.vgx", "Permission denied"},
      {"a folder that is not there", [] {}, "none/font.vgx", "is an invalid filename!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string name = (dir / c.file).string();
    std::strcpy(font::state.filename, name.c_str());
    font::state.changed = 1;
    display->steps = {pointer(40, 27, kLeft)};
    c.inject();
    editor::save();
    os::calls = os::real;
    EXPECT_FALSE(display->ended);
    EXPECT_EQ(Cells{page3}.text(32, 47, 22), "[ SAVING ERROR ]");
    const std::string row24 = Cells{page3}.text(9, 70, 24), row25 = Cells{page3}.text(9, 70, 25);
    EXPECT_NE(row24.find(name), std::string::npos) << row24;
    EXPECT_NE(row25.find(std::string(" ") + c.line2 + " "), std::string::npos) << row25;
    EXPECT_EQ(font::state.changed, 1);
  }
  std::filesystem::remove_all(dir);
}

// A font that had its file under its name is never told the name is invalid: when the file or
// its folder has gone since it was read or saved (or goes during the save), the saving error
// says what the system said.
TEST_F(DialogTest, ASaveWhoseFileOrFolderHasGoneSaysTheSystemsWords) {
  namespace os = platform::os;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dialogs-gone-" + std::to_string(getpid()));
  struct Way {
    const char* what;
    void (*had)();      // with the font's file there, under filename
    bool removefolder;  // after that, its folder is removed
  };
  const Way ways[] = {
      {"read by LOAD", [] { ASSERT_EQ(editor::load(), 1); }, true},
      {"read from the command line",
       [] {
         std::string name = font::state.filename, program = "mirtavon", option = "/l:" + name;
         char* argv[] = {program.data(), option.data(), nullptr};
         editor::getargs(2, argv);
         ASSERT_EQ(font::state.filename, name);
       },
       true},
      {"saved under it",
       [] {
         fs::remove(font::state.filename);
         font::state.changed = 1;
         editor::save();
         ASSERT_EQ(font::state.changed, 0);
       },
       true},
      {"deleted during the save",
       [] {
         os::calls.access = [](const char* path, int mode) {
           fs::remove(path);
           return os::real.access(path, mode);
         };
       },
       false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    SetUp();
    editor::knownfile.clear();
    fs::create_directories(dir / "fonts");
    const std::string name = (dir / "fonts" / "font.vgx").string();
    testing_support::put(name, std::string(4096, '\0'));
    std::strcpy(font::state.filename, name.c_str());
    way.had();
    if (way.removefolder) fs::remove_all(dir / "fonts");
    font::state.changed = 1;
    display->steps = {pointer(40, 27, kLeft)};
    editor::save();
    os::calls = os::real;
    EXPECT_EQ(Cells{page3}.text(32, 47, 22), "[ SAVING ERROR ]");
    const std::string row25 = Cells{page3}.text(9, 70, 25);
    EXPECT_NE(row25.find(" No such file or directory "), std::string::npos) << row25;
    EXPECT_EQ(font::state.changed, 1);
  }
  fs::remove_all(dir);
}

TEST_F(DialogTest, EscInTheMessageEndsTheProgram) {
  EXPECT_EXIT(
      {
        display->steps = {key(27)};
        editor::msgdialog("[ SEE SET ]", nullptr, "You must save current set to view it!", 9);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DialogTest, SaveAsPromptShowsItsFieldBeforeTheFirstKey) {
  display->keys = {13};
  EXPECT_EQ(editor::saveasprompt(), 0);
  EXPECT_EQ(display->presents, 1);
  const uint8_t* screen = tui::textmemory();
  EXPECT_EQ(Cells{screen}.text(34, 44, 22), "[ SAVE AS ]");
  EXPECT_EQ(Cells{screen}.text(27, 52, 24), " Enter file name (.vgx) : ");
  EXPECT_EQ(Cells{screen}.text(32, 48, 25), "            .vgx ");
  EXPECT_EQ(Cells{screen}.attribute(32, 25), 0x9F);
  for (int col = 33; col <= 47; ++col) EXPECT_EQ(Cells{screen}.attribute(col, 25), 0x2F) << "column " << col;
  EXPECT_EQ(Cells{screen}.attribute(48, 25), 0x9F);
  EXPECT_EQ(Cells{screen}.text(9, 70, 27), std::string(62, ' '));  // no buttons
  EXPECT_STREQ(font::state.filename, "[untitled]");
}

TEST_F(DialogTest, SaveAsPromptMakesTheNameTheFilename) {
  struct Case {
    const char* typed;
    int expected;
    const char* filename;
    const char* field;  // columns 33..47 of row 25 afterwards
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", 1, "ABCDEFGH.vgx", "ABCDEFGH   .vgx"},
      {"name.x", 1, "name.x.vgx", "name.x     .vgx"},
      {"abc.vgx", 1, "abc.vgx.vgx", "abc.vgx    .vgx"},
      {"", 0, "old.vgx", "           .vgx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    std::strcpy(font::state.filename, "old.vgx");
    display->keys.assign(c.typed, c.typed + std::strlen(c.typed));
    display->keys.push_back(13);
    EXPECT_EQ(editor::saveasprompt(), c.expected);
    EXPECT_STREQ(font::state.filename, c.filename);
    EXPECT_TRUE(display->keys.empty());
    EXPECT_EQ(Cells{tui::textmemory()}.text(33, 47, 25), c.field);
  }
}

}  // namespace
