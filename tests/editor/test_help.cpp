// The help viewer reads its text through the file seam: a text that cannot be read here gives
// way to the copy installed with the program, and one that cannot be read at all to the note.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/oscalls.h"
#include "platform/platform.h"
#include "support/fake_display.h"
#include "tui/tui.h"

namespace {

namespace fs = std::filesystem;
namespace os = platform::os;

// The program's own path as the injected readlink reports it: a folder of the test's.
std::string program_path;

// Takes the first line of the window at the first page shown, then clicks BACK.
class HelpDisplay : public testing_support::FakeDisplay {
 public:
  // Runs inside help() each time the viewer presents a page, so the test needs no second thread:
  // the pointer state set here is what the viewer finds afterwards.
  void on_present() override {
    FakeDisplay::on_present();
    if (presents == 1) {
      const uint8_t* text = platform::adapter().text;
      // A row is 160 bytes, two per cell with the character first, so row 12, column 10 is byte 11
      // * 160 + 9 * 2 = 1778.
      for (int col = 10; col < 70; ++col)
        first_line += static_cast<char>(text[(12 - 1) * 160 + (col - 1) * 2]);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
      // is erased.
      first_line.erase(first_line.find_last_not_of(' ') + 1);
    }
    // The button is down after the first present and up after every later one, which makes a
    // single click.
    testing_support::set_mouse_cell(4, 50, presents == 1 ? 1 : 0);
    ASSERT_LT(presents, 20) << "BACK did not end the viewer";
  }
  std::string first_line;
};

class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    font::reset();
    tui::reset();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("help-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "bin");
    // The two copies differ in their text, so the line shown tells which one was read.
    std::ofstream(dir_ / "mirtavon.txt") << "here\n";
    std::ofstream(dir_ / "bin" / "mirtavon.txt") << "installed\n";
    fs::current_path(dir_);
    program_path = (dir_ / "bin" / "mirtavon").string();
    for (uint8_t** page : {&editor::screen1, &editor::screen2, &editor::screen3}) {
      *page = static_cast<uint8_t*>(platform::allocate(tui::kPageBytes));
      std::memset(*page, 0, tui::kPageBytes);
    }
    os::calls = os::real;
    // Like the system call, this cuts the path to the buffer's size, adds no terminating null and
    // returns the length. The lambda captures nothing, as a plain function pointer requires, hence
    // the path at namespace scope.
    os::calls.readlink = [](const char* path, char* target, std::size_t size) -> ssize_t {
      if (std::strcmp(path, "/proc/self/exe") != 0) return os::real.readlink(path, target, size);
      std::size_t n = std::min(size, program_path.size());
      std::memcpy(target, program_path.data(), n);
      return static_cast<ssize_t>(n);
    };
  }
  void TearDown() override {
    os::calls = os::real;
    for (uint8_t** page : {&editor::screen1, &editor::screen2, &editor::screen3}) {
      platform::release(*page);
      *page = nullptr;
    }
    // The working folder is left before it is removed.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static std::string firstline() {
    auto owned = std::make_unique<HelpDisplay>();
    // Ownership moves to the platform on the next line; this pointer is kept to read first_line
    // once help() has returned.
    HelpDisplay* display = owned.get();
    platform::install_display(std::move(owned));
    testing_support::set_mouse_cell(5, 5, 0);
    editor::help();
    return display->first_line;
  }

  fs::path old_, dir_;
};

TEST_F(Help, TheTextComesFromHereThenFromBesideTheProgramThenTheNote) {
  struct Case {
    const char* what;
    void (*inject)();
    const char* shown;
  };
  const Case cases[] = {
      {"the text here", nullptr, "here"},
      {"the text here cannot be opened",
       [] {
         // Only the bare relative name fails; a path with a folder in it still reaches the real
         // open.
         os::calls.open = [](const char* path, int flags, mode_t mode) {
           if (std::strcmp(path, "mirtavon.txt") == 0) {
             errno = EACCES;
             return -1;
           }
           return os::real.open(path, flags, mode);
         };
       },
       "installed"},
      {"no text can be read",
       [] {
         // Every read fails whatever the descriptor, so both copies open but neither gives any
         // text.
         os::calls.read = [](int, void*, std::size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       },
       "mirtavon.txt not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Restoring the real calls drops the previous case's injection, but would also drop the
    // readlink from SetUp, so that one is carried over.
    const auto readlink = os::calls.readlink;
    os::calls = os::real;
    os::calls.readlink = readlink;
    if (c.inject) c.inject();
    EXPECT_EQ(firstline(), c.shown);
  }
}

}  // namespace
