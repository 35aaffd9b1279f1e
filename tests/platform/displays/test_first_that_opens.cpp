// The display that is one of two: it opens the first where that opens, else the second, and
// every hook after that reaches the display that opened, and only that one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/displays/display.h"

namespace {

using platform::Display;

// What each display was told, by its name.
std::vector<std::string> told;

// Writes each call it gets into the shared list `told` as "name: what". Both displays write to the
// same list, so comparing it whole checks the order of calls, their arguments, which display got
// them, and that no other call was made.
class Recording : public Display {
 public:
  Recording(std::string name, bool opens) : name_(std::move(name)), opens_(opens) {}
  bool open(std::string& why) override {
    note("open");
    // Set even when opening succeeds, so only the return value tells whether the display opened.
    why = name_ + " cannot open";
    return opens_;
  }
  void close() override { note("close"); }
  void on_poll() override { note("poll"); }
  void on_present() override { note("present"); }
  void on_pause(int ms) override { note("pause " + std::to_string(ms)); }
  void on_wait_key() override { note("wait key"); }
  void on_mouse_read() override { note("mouse read"); }
  void on_pointer_set(int x, int y) override {
    note("pointer " + std::to_string(x) + "," + std::to_string(y));
  }
  void on_cell_ahead(int offset, uint8_t character, uint8_t attribute) override {
    // to_string takes the bytes as numbers: character 219 is noted as "219", not as the character
    // itself.
    note("cell " + std::to_string(offset) + " " + std::to_string(character) + " " +
         std::to_string(attribute));
  }
  uint64_t now_ms() override {
    note("now");
    // A fixed time that call_every_hook expects back, which shows that the result is passed on and
    // not just the call.
    return 1234;
  }
  void on_user_font() override { note("user font"); }
  void on_mode_set() override { note("mode set"); }
  bool on_reset() override {
    note("reset");
    return false;
  }
  void on_title(const std::string& title) override { note("title " + title); }

 private:
  void note(const std::string& what) { told.push_back(name_ + ": " + what); }
  std::string name_;
  bool opens_;
};

std::unique_ptr<Display> opening_first() { return std::make_unique<Recording>("first", true); }
// Shares the name "first" with the display that opens, so its failed attempt is noted as "first:
// open" too.
std::unique_ptr<Display> failing_first() { return std::make_unique<Recording>("first", false); }
std::unique_ptr<Display> second() { return std::make_unique<Recording>("second", true); }

// Every hook once, as the program calls them.
void call_every_hook(Display& display) {
  display.on_poll();
  display.on_present();
  display.on_pause(40);
  display.on_wait_key();
  display.on_mouse_read();
  display.on_pointer_set(3, 4);
  // Three different values, so arguments passed on in the wrong order would change the note "cell
  // 164 219 15".
  display.on_cell_ahead(164, 219, 15);
  EXPECT_EQ(display.now_ms(), 1234u);
  display.on_user_font();
  display.on_mode_set();
  EXPECT_FALSE(display.on_reset());
  display.on_title("font.psf");
  display.close();
}

// The notes that call_every_hook must leave for one display. Texts, arguments and order have to
// match the calls there, so a change to one needs the same change to the other.
std::vector<std::string> every_hook_of(const std::string& name) {
  std::vector<std::string> hooks;
  for (const char* what :
       {"poll", "present", "pause 40", "wait key", "mouse read", "pointer 3,4", "cell 164 219 15", "now",
        "user font", "mode set", "reset", "title font.psf", "close"})
    hooks.push_back(name + ": " + what);
  return hooks;
}

TEST(FirstThatOpens, TheFirstThatOpensTakesEveryHook) {
  // The list outlives each test; without this, notes from an earlier test would break the
  // comparison.
  told.clear();
  auto display = platform::make_first_that_opens(opening_first, second);
  std::string why;
  ASSERT_TRUE(display->open(why));
  call_every_hook(*display);
  // There is no "second: open" here: once the first opens, the second must not even be tried.
  std::vector<std::string> expected{"first: open"};
  for (const std::string& hook : every_hook_of("first")) expected.push_back(hook);
  EXPECT_EQ(told, expected);
}

TEST(FirstThatOpens, WhereTheFirstCannotOpenTheSecondTakesEveryHook) {
  told.clear();
  auto display = platform::make_first_that_opens(failing_first, second);
  std::string why;
  ASSERT_TRUE(display->open(why));
  call_every_hook(*display);
  // The first display's failed open is its only note, so it must get no later hook, not even
  // close.
  std::vector<std::string> expected{"first: open", "second: open"};
  for (const std::string& hook : every_hook_of("second")) expected.push_back(hook);
  EXPECT_EQ(told, expected);
}

}  // namespace
