// The X11 window's keys: a press with its modifier state into the key the program gets, or
// the text it types, over a small keyboard mapping like the server's.
#include <gtest/gtest.h>

#include "platform/displays/host_window.h"
#include "platform/displays/xcb/keyboard.h"

namespace {

using platform::xcb::KeyboardMap;
using platform::xcb::read_press;

constexpr uint16_t kShift = 1, kLock = 2, kCtrl = 4, kAlt = 8, kNumLock = 16;

// Keycodes 10.. with two keysyms each (the first column, and the one Shift or NumLock gives).
KeyboardMap small_map() {
  KeyboardMap map;
  map.min_keycode = 10;
  map.per_keycode = 6;
  map.level3_mask = 128;
  // Columns: the first group's two levels, the second group's, then the third and fourth levels.
  map.syms = {
      'a',       0,      0, 0, 0,    0,      // 10: a, no second column (Shift gives the capital)
      0xff95,    0xffb7, 0, 0, 0,    0,      // 11: KP_Home, KP_7
      0xff0d,    0,      0, 0, 0,    0,      // 12: Return
      '1',       '!',    0, 0, 0xb9, 0,      // 13: AltGr gives superscript one, not ASCII
      0xffc8,    0,      0, 0, 0,    0,      // 14: F11
      0xff9f,    0xffae, 0, 0, 0,    0,      // 15: KP_Delete, KP_Decimal
      0xff52,    0,      0, 0, 0,    0,      // 16: Up
      0xfe20,    0,      0, 0, 0,    0,      // 17: ISO_Left_Tab
      'q',       'Q',    0, 0, '@',  0x7d9,  // 18: AltGr q types @, as on a German keyboard
      0x6cf,     0x6ef,  0, 0, 0,    0,      // 19: Cyrillic_o, Cyrillic_O, as on a Russian layout
      0x100044f, 0,      0, 0, 0,    0,      // 20: U+044F as a Unicode keysym
      0xfe50,    0,      0, 0, 0,    0,      // 21: dead_grave
  };
  return map;
}

struct Case {
  const char* name;
  uint8_t keycode;
  uint16_t state;
  int ascii;  // -1: the press gives no key
  int scan;
  const char* text;  // the codes typed when the press gives no key
};

const Case kCases[] = {
    {"a", 10, 0, -1, 0, "a"},
    {"shift a", 10, kShift, -1, 0, "A"},
    {"caps lock a", 10, kLock, -1, 0, "A"},
    {"caps lock shift a", 10, kLock | kShift, -1, 0, "a"},
    {"ctrl a", 10, kCtrl, 1, 0, ""},
    {"ctrl alt a types", 10, kCtrl | kAlt, -1, 0, "a"},
    {"shift 1", 13, kShift, -1, 0, "!"},
    {"caps lock leaves digits", 13, kLock, -1, 0, "1"},
    {"keypad 7 without num lock is home", 11, 0, 0, 71, ""},
    {"keypad 7 with num lock types", 11, kNumLock, -1, 0, "7"},
    {"shift with num lock: neither key nor digit, as in the SDL2 window", 11, kNumLock | kShift, -1, 0, ""},
    {"keypad delete", 15, 0, 0, 83, ""},
    {"keypad decimal", 15, kNumLock, -1, 0, "."},
    {"enter", 12, 0, 13, 0, ""},
    {"up", 16, kShift, 0, 72, ""},
    {"shift tab", 17, kShift, 9, 0, ""},
    {"altgr q", 18, 128, -1, 0, "@"},
    {"altgr on a key without a third level", 10, 128, -1, 0, "a"},
    {"altgr 1 types nothing outside ASCII", 13, 128, -1, 0, ""},
    {"unmapped keycode", 40, 0, -1, 0, ""},
    {"below the first keycode", 3, 0, -1, 0, ""},
};

TEST(XcbKeys, PressGivesOneKeyOrItsText) {
  const KeyboardMap map = small_map();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto pressed = read_press(map, c.keycode, c.state);
    const auto key = platform::host::key_for_press(pressed.press);
    if (c.ascii < 0) {
      EXPECT_FALSE(key.has_value());
      EXPECT_EQ(platform::host::codes_for_text(pressed.text.c_str(), pressed.press.mods), c.text);
    } else {
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->ascii, c.ascii);
      EXPECT_EQ(key->scan, c.scan);
    }
  }
}

// The letters of a layout beyond ASCII type their characters, as the key queue takes text;
// a dead key types nothing.
TEST(XcbKeys, LettersBeyondAsciiTypeTheirCharacters) {
  const KeyboardMap map = small_map();
  struct Typed {
    uint8_t keycode;
    uint16_t state;
    const char* text;
  };
  for (const Typed& t : {Typed{19, 0, "\xD0\xBE"}, Typed{19, kShift, "\xD0\x9E"}, Typed{20, 0, "\xD1\x8F"},
                         Typed{21, 0, ""}, Typed{13, 128, "\xC2\xB9"}}) {
    SCOPED_TRACE(t.keycode);
    const auto pressed = read_press(map, t.keycode, t.state);
    EXPECT_FALSE(platform::host::key_for_press(pressed.press).has_value());
    EXPECT_EQ(platform::host::typed_text(pressed.text.c_str(), pressed.press.mods), t.text);
  }
}

TEST(XcbKeys, FullscreenKeysAreTheWindows) {
  const KeyboardMap map = small_map();
  EXPECT_TRUE(platform::host::toggles_fullscreen(read_press(map, 14, 0).press));
  EXPECT_TRUE(platform::host::toggles_fullscreen(read_press(map, 12, kAlt).press));
  EXPECT_FALSE(platform::host::toggles_fullscreen(read_press(map, 12, 0).press));
  EXPECT_FALSE(platform::host::toggles_fullscreen(read_press(map, 12, kCtrl).press));
}

// The masks of NumLock and Alt come from the modifier mapping: Alt on Mod4 here.
TEST(XcbKeys, AltIsWhereTheModifierMappingPutsIt) {
  KeyboardMap map = small_map();
  map.alt_mask = 64;
  EXPECT_TRUE(platform::host::toggles_fullscreen(read_press(map, 12, 64).press));
  EXPECT_FALSE(platform::host::toggles_fullscreen(read_press(map, 12, kAlt).press));
}

}  // namespace
