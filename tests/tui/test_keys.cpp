// The key step's note of extended keys (the scan code after a 0 against the same code typed)
// and the wheel steps it takes for the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"
#include "support/fake_display.h"
#include "tui/tui.h"

namespace {

using platform::Key;

class KeyStep : public ::testing::Test {
 protected:
  void SetUp() override {
    tui::reset();
    platform::input() = platform::Input{};
    testing_support::install_fake_display();
  }
};

// What each pass of the key step read: the code, and '*' after it for an extended key's scan code.
std::string passes(const std::vector<Key>& keys, int count) {
  std::string seen;
  std::size_t next = 0;
  for (int n = 0; n < count; ++n) {
    // One key typed a pass; an extended key's scan code comes in the pass after its 0.
    if (next < keys.size() && !platform::input().keys.waiting()) platform::input().keys.push(keys[next++]);
    tui::pollkeys();
    seen += std::to_string(tui::io.keyhit) + (tui::io.extended ? "* " : " ");
  }
  return seen;
}

TEST_F(KeyStep, TellsTheScanCodeOfAnExtendedKeyFromTheSameCodeTyped) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int count;
    const char* seen;
  };
  const Case cases[] = {
      {"F1", {{0, 59}}, 3, "0 59* 0 "},
      {"a semicolon", {{';', 0}}, 2, "59 0 "},
      {"Ctrl+Z, and Alt+[ whose scan code is 26", {{26, 0}, {0, 26}}, 3, "26 0 26* "},
      {"two Page Downs", {{0, 81}, {0, 81}}, 4, "0 81* 0 81* "},
      {"Home, then a capital G", {{0, 71}, {'G', 0}}, 3, "0 71* 71 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(passes(c.keys, c.count), c.seen);
  }
}

TEST_F(KeyStep, PressedAsksForTheCodeAndItsKind) {
  platform::input().keys.push_extended(tui::key::kF1);
  tui::pollkeys();
  EXPECT_FALSE(tui::pressed(tui::key::kF1, true));
  tui::pollkeys();
  EXPECT_TRUE(tui::pressed(tui::key::kF1, true));
  EXPECT_FALSE(tui::pressed(tui::key::kF1, false));
  platform::input().keys.push_char(';');
  tui::pollkeys();
  EXPECT_TRUE(tui::pressed(tui::key::kF1, false));
  EXPECT_FALSE(tui::pressed(tui::key::kF1, true));
}

TEST_F(KeyStep, TakesTheWheelStepsOfThePassOnce) {
  platform::input().wheel = 2;
  tui::pollkeys();
  EXPECT_EQ(tui::io.wheel, 2);
  tui::mousestat();  // a point test later in the pass leaves them
  EXPECT_EQ(tui::io.wheel, 2);
  tui::pollkeys();
  EXPECT_EQ(tui::io.wheel, 0);
  platform::input().wheel = -3;
  tui::readkey();
  EXPECT_EQ(tui::io.wheel, -3);
}

}  // namespace
