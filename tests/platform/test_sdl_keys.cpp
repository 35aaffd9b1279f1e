// Host input of the SDL2 window: keys into BIOS key codes, each by exactly one route (press or
// text), and window positions into the mouse's pixel space at any window size.
#include <gtest/gtest.h>

#include "platform/sdl/host_input.h"

namespace {

using platform::Key;
using platform::sdl::codes_for_text;
using platform::sdl::key_for_press;
using platform::sdl::place_screen;
using platform::sdl::Placement;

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
    {"keypad 2 without NumLock", SDLK_KP_2, KMOD_NONE, 0, 80},
    {"keypad 9 without NumLock", SDLK_KP_9, KMOD_NONE, 0, 73},
    {"keypad point without NumLock", SDLK_KP_PERIOD, KMOD_NONE, 0, 83},
    {"keypad 2 with NumLock types a digit", SDLK_KP_2, KMOD_NUM, -1, 0},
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

TEST(SdlPointer, WheelStepsCountTowardTheUser) {
  using platform::sdl::wheel_steps;
  EXPECT_EQ(wheel_steps(1, SDL_MOUSEWHEEL_NORMAL), -1);  // turned away from the user: up
  EXPECT_EQ(wheel_steps(-3, SDL_MOUSEWHEEL_NORMAL), 3);
  EXPECT_EQ(wheel_steps(1, SDL_MOUSEWHEEL_FLIPPED), 1);
  EXPECT_EQ(wheel_steps(0, SDL_MOUSEWHEEL_NORMAL), 0);
}

struct PlacementCase {
  int width, height;
  int scale, offset_x, offset_y;
};

TEST(SdlPointer, ScreenTakesTheLargestWholeScaleCentred) {
  const PlacementCase cases[] = {
      {1280, 800, 2, 0, 0},       // the window as it opens
      {1300, 850, 2, 10, 25},     // a little larger: same scale, centred
      {1920, 1080, 2, 320, 140},  // the height decides
      {1920, 1200, 3, 0, 0},
      {600, 300, 1, -20, -50},  // smaller than the screen: scale 1, cut at the edges
      {0, 0, 1, -320, -200},    // minimised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Placement p = place_screen(c.width, c.height);
    EXPECT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.offset_x, c.offset_x);
    EXPECT_EQ(p.offset_y, c.offset_y);
  }
}

TEST(SdlPointer, WindowPositionsMapIntoTheScreenAndClip) {
  Placement p = place_screen(1300, 850);  // scale 2, screen at (10, 25)
  EXPECT_EQ(p.pixel_x(10), 0);
  EXPECT_EQ(p.pixel_x(11), 0);
  EXPECT_EQ(p.pixel_x(12), 1);
  EXPECT_EQ(p.pixel_x(178), 84);  // text column 11 at 2x
  EXPECT_EQ(p.pixel_x(1289), 639);
  EXPECT_EQ(p.pixel_y(24), 0);  // in the black border above: clipped, not wrapped
  EXPECT_EQ(p.pixel_x(-500), 0);
  EXPECT_EQ(p.pixel_x(1290), 639);  // right of the screen
  EXPECT_EQ(p.pixel_y(825), 399);
  EXPECT_EQ(p.pixel_y(5000), 399);
}

TEST(SdlPointer, PixelsSetByTheProgramComeBackFromTheWindow) {
  // The host cursor is warped to the window position of a pixel; the move that the warp
  // causes must report that same pixel, or the pointer would drift.
  for (auto size : {std::pair{1280, 800}, std::pair{1300, 850}, std::pair{1920, 1200}, std::pair{600, 300}}) {
    Placement p = place_screen(size.first, size.second);
    for (int x : {0, 1, 7, 84, 638, 639}) {
      SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " x " << x);
      EXPECT_EQ(p.pixel_x(p.window_x(x)), x);
    }
    for (int y : {0, 1, 36, 399}) {
      SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " y " << y);
      EXPECT_EQ(p.pixel_y(p.window_y(y)), y);
    }
  }
}

}  // namespace
