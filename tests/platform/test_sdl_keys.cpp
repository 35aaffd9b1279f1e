// Host keys into BIOS key codes: each key by exactly one route (press or text), with the codes
// the program's loops test for.
#include <gtest/gtest.h>

#include "platform/sdl/keymap.h"

namespace {

using platform::Key;
using platform::sdl::codes_for_text;
using platform::sdl::key_for_press;

struct PressCase {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  int ascii;  // -1: the press gives no key
  int scan;
};

const PressCase kPresses[] = {
    {"enter", SDLK_RETURN, KMOD_NONE, 13, 0},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, 13, 0},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, 8, 0},
    {"tab", SDLK_TAB, KMOD_NONE, 9, 0},
    {"esc", SDLK_ESCAPE, KMOD_NONE, 27, 0},
    {"ctrl a", SDLK_a, KMOD_LCTRL, 1, 0},
    {"ctrl z", SDLK_z, KMOD_RCTRL, 26, 0},
    {"ctrl shift s", SDLK_s, KMOD_LCTRL | KMOD_LSHIFT, 19, 0},
    {"up", SDLK_UP, KMOD_NONE, 0, 72},
    {"down", SDLK_DOWN, KMOD_NONE, 0, 80},
    {"left", SDLK_LEFT, KMOD_NONE, 0, 75},
    {"right", SDLK_RIGHT, KMOD_NONE, 0, 77},
    {"page up", SDLK_PAGEUP, KMOD_NONE, 0, 73},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
    {"home", SDLK_HOME, KMOD_NONE, 0, 71},
    {"end", SDLK_END, KMOD_NONE, 0, 79},
    {"insert", SDLK_INSERT, KMOD_NONE, 0, 82},
    {"delete", SDLK_DELETE, KMOD_NONE, 0, 83},
    {"shifted arrow", SDLK_DOWN, KMOD_LSHIFT, 0, 80},
    {"f1", SDLK_F1, KMOD_NONE, 0, 59},
    {"f5", SDLK_F5, KMOD_NONE, 0, 63},
    {"f10", SDLK_F10, KMOD_NONE, 0, 68},
    // Keys that type text come through the text event, so their press gives nothing.
    {"letter", SDLK_a, KMOD_NONE, -1, 0},
    {"shifted letter", SDLK_a, KMOD_LSHIFT, -1, 0},
    {"space", SDLK_SPACE, KMOD_NONE, -1, 0},
    {"digit", SDLK_1, KMOD_NONE, -1, 0},
    {"ctrl alt letter (AltGr)", SDLK_q, KMOD_LCTRL | KMOD_RALT, -1, 0},
    {"f11", SDLK_F11, KMOD_NONE, -1, 0},
    {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, -1, 0},
};

TEST(SdlKeys, PressesGiveTheirCodes) {
  for (const auto& c : kPresses) {
    SCOPED_TRACE(c.name);
    std::optional<Key> key = key_for_press(c.sym, c.mod);
    if (c.ascii < 0) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, c.ascii);
    EXPECT_EQ(key->scan, c.scan);
  }
}

struct TextCase {
  const char* name;
  const char* utf8;
  Uint16 mod;
  std::string codes;
};

TEST(SdlKeys, TextGivesPrintableAsciiOnly) {
  const TextCase cases[] = {
      {"letter", "a", KMOD_NONE, "a"},
      {"shifted letter", "A", KMOD_LSHIFT, "A"},
      {"space", " ", KMOD_NONE, " "},
      {"both ends of the range", " ~", KMOD_NONE, " ~"},
      {"several characters at once", "P:1", KMOD_NONE, "P:1"},
      {"accented letter dropped", "\xC3\xA9", KMOD_NONE, ""},
      {"ascii around a two-byte character", "a\xC3\xA9z", KMOD_NONE, "az"},
      {"euro sign dropped", "\xE2\x82\xAC", KMOD_NONE, ""},
      {"delete and control characters dropped", "\x7F\x01\t", KMOD_NONE, ""},
      {"text under ctrl came as a press", "a", KMOD_LCTRL, ""},
      {"text under AltGr is kept", "@", KMOD_LCTRL | KMOD_RALT, "@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codes_for_text(c.utf8, c.mod), c.codes);
  }
}

}  // namespace
