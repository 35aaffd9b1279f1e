// How a display hands host input over: what each add_ call counts, what it changes, and
// whether it begins the hold of a live display's Pacer (a change of the buttons).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/displays/pacer.h"
#include "platform/input.h"

namespace {

using platform::Input;
using platform::Key;

// The state after a sequence of calls on an input whose pointer is at (100, 50) with the
// left button down.
struct After {
  // The expected total of events(), not a difference, as each case starts from an input that has
  // counted nothing.
  uint64_t events;
  int x, y;
  uint16_t buttons;
  // The keys left in the buffer, which can be fewer than the keys handed over.
  int wheel, keys;
  bool holding;
};

// The fields are set directly instead of through the add_ calls, so the count is still 0 and no
// hold has begun when a case starts.
Input started() {
  Input in;
  in.x = 100;
  in.y = 50;
  in.buttons = 1;
  return in;
}

TEST(InputProtocol, EachCallCountsWhatChangedAndAButtonChangeBeginsTheHold) {
  struct Case {
    const char* name;
    std::function<void(Input&)> calls;
    After after;
  };
  const Case cases[] = {
      {"a move", [](Input& in) { in.add_pointer(101, 50); }, {1, 101, 50, 1, 0, 0, false}},
      {"a move to where the pointer is",
       [](Input& in) { in.add_pointer(100, 50); },
       {0, 100, 50, 1, 0, 0, false}},
      {"a move outside, clipped", [](Input& in) { in.add_pointer(-7, 900); }, {1, 0, 399, 1, 0, 0, false}},
      {"two moves outside to one edge",
       [](Input& in) {
         in.add_pointer(700, 50);
         in.add_pointer(800, 50);
       },
       {1, 639, 50, 1, 0, 0, false}},
      {"a press", [](Input& in) { in.add_button(2, true); }, {1, 100, 50, 3, 0, 0, true}},
      {"a press of a button already down",
       [](Input& in) { in.add_button(1, true); },
       {0, 100, 50, 1, 0, 0, false}},
      {"a release", [](Input& in) { in.add_button(1, false); }, {1, 100, 50, 0, 0, 0, true}},
      {"a release of a button that is up",
       [](Input& in) { in.add_button(4, false); },
       {0, 100, 50, 1, 0, 0, false}},
      {"no button (an extra host button)",
       [](Input& in) { in.add_button(0, true); },
       {0, 100, 50, 1, 0, 0, false}},
      {"the buttons as a whole, changed", [](Input& in) { in.add_buttons(6); }, {1, 100, 50, 6, 0, 0, true}},
      {"the buttons as a whole, the same",
       [](Input& in) { in.add_buttons(1); },
       {0, 100, 50, 1, 0, 0, false}},
      {"wheel steps add up",
       [](Input& in) {
         in.add_wheel(3);
         in.add_wheel(-1);
       },
       {2, 100, 50, 1, 2, 0, false}},
      {"no wheel step", [](Input& in) { in.add_wheel(0); }, {0, 100, 50, 1, 0, 0, false}},
      {"a key",
       [](Input& in) {
         in.add_key(Key{0, 72});
       },
       {1, 100, 50, 1, 0, 1, false}},
      {"a key into a full buffer, dropped",
       [](Input& in) {
         for (int n = 0; n < platform::KeyQueue::kCapacity + 1; ++n) in.add_key(Key{'a', 0});
       },
       {platform::KeyQueue::kCapacity + 1, 100, 50, 1, 0, platform::KeyQueue::kCapacity, false}},
      {"text, one count for its keys", [](Input& in) { in.add_text("xyz"); }, {1, 100, 50, 1, 0, 3, false}},
      {"empty text", [](Input& in) { in.add_text(""); }, {0, 100, 50, 1, 0, 0, false}},
      {"the program sets the pointer where it is",
       [](Input& in) { in.set_pointer(100, 50); },
       {1, 100, 50, 1, 0, 0, false}},
      {"the program reads the wheel",
       [](Input& in) {
         in.add_wheel(2);
         EXPECT_EQ(in.take_wheel(), 2);
         EXPECT_EQ(in.take_wheel(), 0);
       },
       {2, 100, 50, 1, 0, 0, false}},
      {"the program reads a key",
       [](Input& in) {
         in.add_key(Key{'q', 0});
         EXPECT_EQ(in.read_key(), 'q');
       },
       {2, 100, 50, 1, 0, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in = started();
    c.calls(in);
    const After& want = c.after;
    EXPECT_EQ(in.events(), want.events);
    EXPECT_EQ(in.x, want.x);
    EXPECT_EQ(in.y, want.y);
    EXPECT_EQ(in.buttons, want.buttons);
    EXPECT_EQ(in.wheel, want.wheel);
    EXPECT_EQ(in.keys.buffered(), want.keys);
    EXPECT_EQ(platform::Pacer{}.holding(in.button_changes()), want.holding);
  }
}

TEST(InputProtocol, AQuitCounts) {
  Input in;
  in.add_quit();
  EXPECT_TRUE(in.quit_requested);
  EXPECT_EQ(in.events(), 1u);
}

}  // namespace

// Characters beyond ASCII in typed text are keys only while a screen takes them: each the pair
// 0, 0 with the character beside it, in order among the others, and dropped when it stops
// taking them; ASCII is its codes either way, and a byte of no character is nothing.
TEST(InputProtocol, CharactersBeyondAsciiAreKeysOnlyWhileTaken) {
  struct Read {
    uint8_t code;
    char32_t unicode;
  };
  auto reads = [](Input& in) {
    std::vector<Read> out;
    while (in.keys.waiting()) {
      const uint8_t code = in.read_key();
      out.push_back({code, in.keys.last_unicode()});
    }
    return out;
  };
  auto text = [](const std::vector<Read>& got) {
    std::string shown;
    char one[32];
    for (const Read& r : got) {
      std::snprintf(one, sizeof one, "(%u,%u)", static_cast<unsigned>(r.code),
                    static_cast<unsigned>(r.unicode));
      shown += one;
    }
    return shown;
  };
  Input off;
  off.add_text("x\xd0\xbf\xc3z");  // x, U+043F, a torn character, z
  EXPECT_EQ(text(reads(off)), "(120,0)(122,0)");
  EXPECT_EQ(off.events(), 3u);  // one for the text, one for each read

  Input on;
  on.keys.take_unicode(true);
  on.add_text("x\xd0\xbf\xc3z\xf0\x9f\x98\x80\xc2\x85");  // and U+1F600, then C1's NEL
  EXPECT_EQ(text(reads(on)), "(120,0)(0,1087)(0,1087)(122,0)(0,128512)(0,128512)");

  on.add_text("\xd1\x8fy\xd1\x8f");
  on.keys.take_unicode(false);
  EXPECT_EQ(text(reads(on)), "(121,0)");
}
