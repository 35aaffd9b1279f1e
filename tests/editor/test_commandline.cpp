// The command line's "/l:" paths, which read fonts and let the editor start. The paths that end
// the program are run end to end (tests/e2e/test_commandline.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/oscalls.h"
#include "support/fake_display.h"

namespace {

namespace fs = std::filesystem;

class Commandline : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::install_fake_display();
    font::reset();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("commandline-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // A font file of `height` rows whose only lit pixel is column 1 of row 1 of glyph `code`.
  static void writefont(const std::string& name, int height, int code) {
    std::vector<char> bytes(256 * height, 0);
    bytes[code * height] = static_cast<char>(0x80);
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static void getargs(std::vector<std::string> args) {
    args.insert(args.begin(), "mirtavon");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    editor::getargs(static_cast<int>(argv.size()), argv.data());
  }

  fs::path old_, dir_;
};

TEST_F(Commandline, TheNameIsTakenFromTheFourthCharacterWithVgxWhenItHasNoDot) {
  struct Case {
    const char* argument;
    const char* file;
  };
  for (Case c : {Case{"/l:abc", "abc.vgx"}, Case{"/l:abc.fnt", "abc.fnt"}, Case{"/l:..\\abc", "..\\abc"},
                 Case{"x/l:abc", ":abc.vgx"}}) {
    SCOPED_TRACE(c.argument);
    font::reset();
    writefont(c.file, 14, 65);
    getargs({c.argument});
    EXPECT_STREQ(font::state.filename, c.file);
    EXPECT_EQ(font::state.fontsize, 14);
    EXPECT_EQ(font::state.table[65][1][1], 1);
    EXPECT_EQ(font::state.changed, 0);
    fs::remove(c.file);
  }
}

TEST_F(Commandline, SeveralFontsAreReadInTurnAndTheLastStays) {
  writefont("a.vgx", 8, 1);
  writefont("b.vgx", 16, 2);
  font::state.changed = 1;
  getargs({"/l:a", "/l:b"});
  EXPECT_STREQ(font::state.filename, "b.vgx");
  EXPECT_EQ(font::state.fontsize, 16);
  EXPECT_EQ(font::state.table[1][1][1], 0);  // a's glyph is gone
  EXPECT_EQ(font::state.table[2][1][1], 1);
  EXPECT_EQ(font::state.changed, 0);
}

TEST_F(Commandline, ANameThatDoesNotExistStartsAnEmptyFontUnderIt) {
  writefont("eight.vgx", 8, 3);
  getargs({"/l:eight", "/l:new"});
  EXPECT_STREQ(font::state.filename, "new.vgx");
  EXPECT_EQ(font::state.fontsize, 16);
  EXPECT_EQ(font::state.table[3][1][1], 0);
  EXPECT_EQ(font::state.changed, 0);
  EXPECT_FALSE(fs::exists("new.vgx"));  // SAVE creates it
}

// Switches the program does not know are ignored; other arguments name fonts (test_options.cpp).
TEST_F(Commandline, UnknownSwitchesAreIgnored) {
  writefont("x.vgx", 8, 4);
  getargs({"/R", "/T:x", "/L:x", "/?x", "/t", "/l"});
  EXPECT_STREQ(font::state.filename, font::kUntitled);
  EXPECT_EQ(font::state.fontsize, 16);
  EXPECT_EQ(font::state.table[4][1][1], 0);
}

TEST_F(Commandline, ANameOfSixtyFourCharactersFits) {
  std::string name(60, 'n');
  getargs({"/l:" + name});
  EXPECT_EQ(std::string(font::state.filename), name + ".vgx");
}

// A font that is there but cannot be read is neither missing nor no font: both options say
// what the system said and end with 1.
TEST_F(Commandline, AFontWithoutReadPermissionSaysSo) {
  writefont("locked.vgx", 16, 1);
  for (const char* option : {"/l:", "/t:"}) {
    SCOPED_TRACE(option);
    EXPECT_EXIT(
        {
          platform::os::calls.open = [](const char*, int, mode_t) {
            errno = EACCES;
            return -1;
          };
          getargs({std::string(option) + "locked"});
        },
        ::testing::ExitedWithCode(1), "^Cannot open: locked.vgx: Permission denied\n$");
  }
}

}  // namespace
