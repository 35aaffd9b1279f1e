// Host input of the SDL2 window: keys into BIOS key codes, each by exactly one route (press or
// text), and window positions into the mouse's pixel space at any window size.
#include <gtest/gtest.h>

#include "platform/displays/renderer.h"
#include "platform/displays/sdl/host_input.h"

namespace {

using platform::Key;
using platform::sdl::codes_for_text;
using platform::sdl::fitting_scale;
using platform::sdl::key_for_press;
using platform::sdl::opening_size;
using platform::sdl::picture_for;
using platform::sdl::place_screen;
using platform::sdl::Placement;
using platform::sdl::Size;
using platform::sdl::size_for_picture;
using platform::sdl::toggles_fullscreen;
using platform::sdl::typed_text;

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
    {"ctrl shift a", SDLK_a, KMOD_LCTRL | KMOD_LSHIFT, 1, 0},
    {"ctrl shift s is f12", SDLK_s, KMOD_LCTRL | KMOD_RSHIFT, 0, 134},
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
    {"f12", SDLK_F12, KMOD_NONE, 0, 134},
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

// The text the key queue takes keeps the characters beyond ASCII (a keyboard layout's Cyrillic
// letters) among the printable ones; controls and text under Ctrl are dropped as for the codes.
TEST(SdlKeys, TypedTextKeepsCharactersBeyondAscii) {
  const TextCase cases[] = {
      {"ascii around Cyrillic and a euro sign", "x\xD0\xBF\xE2\x82\xACz", KMOD_NONE,
       "x\xD0\xBF\xE2\x82\xACz"},
      {"delete and control characters dropped", "\x7F\x01\t\xD1\x8F", KMOD_NONE, "\xD1\x8F"},
      {"text under ctrl came as a press", "\xD0\xBF", KMOD_LCTRL, ""},
      {"text under AltGr is kept", "\xD0\xBF", KMOD_LCTRL | KMOD_RALT, "\xD0\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(typed_text(c.utf8, c.mod), c.codes);
  }
}

TEST(SdlPointer, WheelStepsCountTowardTheUser) {
  using platform::sdl::wheel_steps;
  EXPECT_EQ(wheel_steps(1, SDL_MOUSEWHEEL_NORMAL), -1);  // turned away from the user: up
  EXPECT_EQ(wheel_steps(-3, SDL_MOUSEWHEEL_NORMAL), 3);
  EXPECT_EQ(wheel_steps(1, SDL_MOUSEWHEEL_FLIPPED), 1);
  EXPECT_EQ(wheel_steps(0, SDL_MOUSEWHEEL_NORMAL), 0);
}

TEST(SdlKeys, AltEnterAndF11AreTheWindowsOwn) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    bool toggles;
  };
  const Case cases[] = {
      {"alt enter", SDLK_RETURN, KMOD_LALT, true},
      {"right alt enter", SDLK_RETURN, KMOD_RALT, true},
      {"alt keypad enter", SDLK_KP_ENTER, KMOD_LALT, true},
      {"f11", SDLK_F11, KMOD_NONE, true},
      {"shift f11", SDLK_F11, KMOD_LSHIFT, true},
      {"enter", SDLK_RETURN, KMOD_NONE, false},
      {"ctrl enter", SDLK_RETURN, KMOD_LCTRL, false},
      {"alt a", SDLK_a, KMOD_LALT, false},
      {"f10", SDLK_F10, KMOD_NONE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toggles_fullscreen(c.sym, c.mod), c.toggles);
  }
}

struct PlacementCase {
  const char* name;
  Size window, drawable;
  bool fit;
  int scale;
  bool smooth;
  int offset_x, offset_y, width_px, height_px;
};

// A whole scale that fills 85 % of the width or of the height, else a sharp fit; a smooth fit
// only where one is asked for.
TEST(SdlPointer, ScreenTakesAWholeScaleThatFillsTheWindowElseASharpFit) {
  const PlacementCase cases[] = {
      {"as it opens at 2x", {1280, 800}, {1280, 800}, false, 2, false, 0, 0, 1280, 800},
      {"a little larger: same scale, centred", {1300, 850}, {1300, 850}, false, 2, false, 10, 25, 1280, 800},
      {"2x on 1400 x 900: 91 % of the width", {1400, 900}, {1400, 900}, false, 2, false, 60, 50, 1280, 800},
      {"2x fills 85.05 % of the width", {1505, 1200}, {1505, 1200}, false, 2, false, 112, 200, 1280, 800},
      {"2x fills 84.99 %: a sharp fit", {1506, 1200}, {1506, 1200}, false, 0, false, 0, 129, 1506, 941},
      {"the height filled, 94 %", {1900, 850}, {1900, 850}, false, 2, false, 310, 25, 1280, 800},
      {"opened on 1366 x 768: filled, the aspect within a pixel",
       {1228, 768},
       {1228, 768},
       false,
       0,
       false,
       0,
       0,
       1228,
       768},
      {"maximised on 1366 x 768", {1366, 740}, {1366, 740}, false, 0, false, 91, 0, 1184, 740},
      {"1920 x 1080: 2x fills 74 %", {1920, 1080}, {1920, 1080}, false, 0, false, 96, 0, 1728, 1080},
      {"1x fills 64 %: a sharp fit, the width decides",
       {1000, 700},
       {1000, 700},
       false,
       0,
       false,
       0,
       37,
       1000,
       625},
      {"3x", {1920, 1200}, {1920, 1200}, false, 3, false, 0, 0, 1920, 1200},
      {"high-DPI: whole scales of the drawable",
       {1280, 800},
       {2560, 1600},
       false,
       4,
       false,
       0,
       0,
       2560,
       1600},
      {"high-DPI, larger", {700, 450}, {1400, 900}, false, 2, false, 60, 50, 1280, 800},
      {"high-DPI, fitted sharply in drawable pixels",
       {683, 370},
       {1366, 740},
       false,
       0,
       false,
       91,
       0,
       1184,
       740},
      {"not even 1x: fitted, the height decides", {600, 300}, {600, 300}, false, 0, false, 60, 0, 480, 300},
      {"not even 1x: fitted, the width decides", {500, 400}, {500, 400}, false, 0, false, 0, 44, 500, 312},
      {"a fit asked for", {1000, 700}, {1000, 700}, true, 0, true, 0, 37, 1000, 625},
      {"a fit asked for where 2x fills", {1400, 900}, {1400, 900}, true, 0, true, 0, 12, 1400, 875},
      {"a fit asked for, high-DPI", {1000, 700}, {2000, 1400}, true, 0, true, 0, 75, 2000, 1250},
      {"a fit that comes out whole", {1280, 900}, {1280, 900}, true, 2, false, 0, 50, 1280, 800},
      {"minimised", {0, 0}, {0, 0}, false, 0, false, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Placement p = place_screen(c.window, c.drawable, c.fit);
    EXPECT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.smooth, c.smooth);
    EXPECT_EQ(p.offset_x, c.offset_x);
    EXPECT_EQ(p.offset_y, c.offset_y);
    EXPECT_EQ(p.width_px, c.width_px);
    EXPECT_EQ(p.height_px, c.height_px);
  }
}

TEST(SdlPointer, FittingScaleIsTheLargestWholeScaleThatFits) {
  EXPECT_EQ(fitting_scale({1400, 900}), 2);
  EXPECT_EQ(fitting_scale({1366, 768}), 1);  // 2x, 1280 x 800, is taller than the screen
  EXPECT_EQ(fitting_scale({1920, 1040}), 2);
  EXPECT_EQ(fitting_scale({3840, 2160}), 5);
  EXPECT_EQ(fitting_scale({800, 300}), 1);  // never below 1x
}

// The window opens at the picture's size as it is placed in the usable area: a whole scale
// that fills it well enough, else the sharp fit; and the picture then fills the window.
TEST(SdlPointer, WindowOpensAtThePictureThatFillsTheUsableArea) {
  const struct {
    const char* name;
    Size area;
    int dots;
    bool aspect;
    Size opens;
  } cases[] = {
      {"1400 x 900: 2x", {1400, 900}, 8, false, {1280, 800}},
      {"1366 x 768, no frame or panel: 1.92x", {1366, 768}, 8, false, {1228, 768}},
      {"1366 x 768 less a panel and a title bar: 1.74x", {1366, 696}, 8, false, {1113, 696}},
      {"1920 x 1040: 2x fills 77 %, 2.6x", {1920, 1040}, 8, false, {1664, 1040}},
      {"3840 x 2160: 5x", {3840, 2160}, 8, false, {3200, 2000}},
      {"smaller than 1x", {600, 300}, 8, false, {480, 300}},
      {"unknown: 1x", {0, 0}, 8, false, {640, 400}},
      {"4:3 on 1400 x 900", {1400, 900}, 8, true, {1200, 900}},
      {"9 dots, 4:3 on 1920 x 1200: 2x fills 90 %", {1920, 1200}, 9, true, {1440, 1080}},
      {"9 dots on 1920 x 1200", {1920, 1200}, 9, false, {1920, 1066}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Size opens = opening_size(c.area, picture_for(c.dots, c.aspect));
    EXPECT_EQ(opens.width, c.opens.width);
    EXPECT_EQ(opens.height, c.opens.height);
    const Placement p = place_screen(opens, opens, false, picture_for(c.dots, c.aspect));
    EXPECT_EQ(p.width_px, opens.width);
    EXPECT_EQ(p.height_px, opens.height);
  }
}

// When the cells' width or the aspect changes, a window keeps its whole scale where that still
// fits the usable area; else, and from a fitted picture, it takes its opening size.
TEST(SdlPointer, WindowFollowsANewPictureAtItsScaleOrAtItsOpeningSize) {
  const struct {
    const char* name;
    Size window;
    int dots_was;
    bool aspect_was;
    int dots;
    bool aspect;
    Size area, size;
  } cases[] = {
      {"2x into 9 dots", {1280, 800}, 8, false, 9, false, {1920, 1200}, {1440, 800}},
      {"1x into 4:3", {640, 400}, 8, false, 8, true, {1400, 900}, {640, 480}},
      {"2x into 9 dots wider than the area: fitted",
       {1280, 800},
       8,
       false,
       9,
       false,
       {1400, 900},
       {1400, 777}},
      {"fitted into 4:3", {1228, 768}, 8, false, 8, true, {1366, 768}, {1024, 768}},
      {"fitted into 9 dots", {1228, 768}, 8, false, 9, false, {1366, 768}, {1366, 758}},
      {"fitted 4:3 back to 8 dots", {1200, 900}, 8, true, 8, false, {1400, 900}, {1280, 800}},
      {"area unknown: the scale kept", {1280, 800}, 8, false, 9, false, {0, 0}, {1440, 800}},
      {"area unknown, fitted: 1x", {1228, 768}, 8, false, 9, false, {0, 0}, {720, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Size size = size_for_picture(c.window, picture_for(c.dots_was, c.aspect_was),
                                       picture_for(c.dots, c.aspect), c.area);
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.height, c.size.height);
  }
}

TEST(SdlPointer, WindowPositionsMapIntoTheScreenAndClip) {
  Placement p = place_screen({1300, 850}, {1300, 850}, false);  // scale 2, screen at (10, 25)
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

  // High-DPI: window units at half the drawable's pixels; the screen at 2x of the drawable
  // from drawable (60, 50), which is window (30, 25), one window unit a screen pixel.
  Placement dpi = place_screen({700, 450}, {1400, 900}, false);
  EXPECT_EQ(dpi.pixel_x(29), 0);
  EXPECT_EQ(dpi.pixel_x(30), 0);
  EXPECT_EQ(dpi.pixel_x(31), 1);
  EXPECT_EQ(dpi.pixel_x(30 + 87), 87);
  EXPECT_EQ(dpi.pixel_x(30 + 88), 88);
  EXPECT_EQ(dpi.pixel_y(25 + 39), 39);
  EXPECT_EQ(dpi.pixel_y(25 + 40), 40);

  // Fitted, 1000 x 625 from (0, 37): 25 window units to 16 screen pixels.
  Placement fitted = place_screen({1000, 700}, {1000, 700}, true);
  EXPECT_EQ(fitted.pixel_x(0), 0);
  EXPECT_EQ(fitted.pixel_x(999), 639);
  EXPECT_EQ(fitted.pixel_x(136), 87);   // 136.5 x 0.64 = 87.4
  EXPECT_EQ(fitted.pixel_x(137), 88);   // 137.5 x 0.64 = 88.0
  EXPECT_EQ(fitted.pixel_y(37 + 61), 39);  // 61.5 x 0.64 = 39.4
  EXPECT_EQ(fitted.pixel_y(37 + 62), 40);  // 62.5 x 0.64 = 40.0
  EXPECT_EQ(fitted.pixel_y(36), 0);
}

// In 9-dot cells and at 4:3 the window keeps its rules for the picture's shown size: 720 x
// 400, 640 x 480 or 720 x 540 at 1x.
TEST(SdlPointer, PictureOfNineDotCellsOrAt43KeepsTheRules) {
  EXPECT_EQ(picture_for(8, true).shown.width, 640);
  EXPECT_EQ(picture_for(8, true).shown.height, 480);
  EXPECT_EQ(picture_for(9, true).shown.width, 720);
  EXPECT_EQ(picture_for(9, true).shown.height, 540);
  EXPECT_EQ(picture_for(9, false).screen.width, 720);
  EXPECT_EQ(picture_for(9, false).shown.height, 400);
  EXPECT_FALSE(picture_for(9, false).stretched());
  EXPECT_TRUE(picture_for(8, true).stretched());

  struct Case {
    const char* name;
    int dots;
    bool aspect;
    Size window;
    bool fit;
    int scale, offset_x, offset_y, width_px, height_px;
  };
  const Case cases[] = {
      {"4:3 at 1x", 8, true, {640, 480}, false, 1, 0, 0, 640, 480},
      {"4:3, 1x fills 53 %: a sharp fit", 8, true, {1400, 900}, false, 0, 100, 0, 1200, 900},
      {"4:3 at 2x", 8, true, {1280, 960}, false, 2, 0, 0, 1280, 960},
      {"9 dots 4:3 at 1x", 9, true, {720, 540}, false, 1, 0, 0, 720, 540},
      {"9 dots 4:3 at 2x in 1920 x 1080", 9, true, {1920, 1080}, false, 2, 240, 0, 1440, 1080},
      {"9 dots at 1x", 9, false, {720, 400}, false, 1, 0, 0, 720, 400},
      {"9 dots, 1400 wide: a sharp fit", 9, false, {1400, 900}, false, 0, 0, 61, 1400, 777},
      {"4:3 fitted, the height decides", 8, true, {1000, 700}, true, 0, 33, 0, 933, 700},
      {"4:3 too small: fitted", 8, true, {600, 600}, false, 0, 0, 75, 600, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Placement p = place_screen(c.window, c.window, c.fit, picture_for(c.dots, c.aspect));
    EXPECT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.offset_x, c.offset_x);
    EXPECT_EQ(p.offset_y, c.offset_y);
    EXPECT_EQ(p.width_px, c.width_px);
    EXPECT_EQ(p.height_px, c.height_px);
  }
  EXPECT_EQ(fitting_scale({1400, 900}, picture_for(8, true).shown), 1);
  EXPECT_EQ(fitting_scale({1920, 1040}, picture_for(8, true).shown), 2);
  EXPECT_EQ(fitting_scale({1400, 900}, picture_for(9, false).shown), 1);
  EXPECT_EQ(fitting_scale({1920, 1200}, picture_for(9, true).shown), 2);
}

// Over 9-dot cells each window position lands in the cell drawn under it, though the mouse
// counts 8 pixels a cell; at 4:3 each lands in the scan line drawn under it.
TEST(SdlPointer, PositionsOverNineDotCellsAndAt43LandInTheCellUnderThem) {
  Placement nine = place_screen({1460, 820}, {1460, 820}, false, picture_for(9, false));  // 2x at (10, 10)
  for (int x = 0; x < 1440; ++x) ASSERT_EQ(nine.pixel_x(10 + x) / 8, x / 18) << "window x " << 10 + x;
  EXPECT_EQ(nine.pixel_x(10 + 17), 7);  // the ninth dot of the first cell
  EXPECT_EQ(nine.pixel_x(10 + 18), 8);
  EXPECT_EQ(nine.pixel_x(10 + 1439), 639);
  EXPECT_EQ(nine.pixel_x(2000), 639);
  EXPECT_EQ(nine.pixel_x(0), 0);
  EXPECT_EQ(nine.pixel_y(10 + 799), 399);

  // 640 x 480 at 1x: 400 lines over 480, each window line in the line whose share it is.
  Placement tall = place_screen({640, 480}, {640, 480}, false, picture_for(8, true));
  for (int y = 0; y < 480; ++y) ASSERT_EQ(tall.pixel_y(y), (2 * y + 1) * 400 / 960) << "window y " << y;
  for (int x = 0; x < 640; ++x) ASSERT_EQ(tall.pixel_x(x), x);
  // 720 x 540 on a high-DPI window of 360 x 270 units.
  Placement dpi = place_screen({360, 270}, {720, 540}, false, picture_for(9, true));
  // Each unit is two drawable pixels; its centre, between them, decides.
  for (int x = 0; x < 360; ++x) ASSERT_EQ(dpi.pixel_x(x) / 8, (2 * x + 1) / 9) << "window x " << x;
  EXPECT_EQ(dpi.pixel_y(269), 399);

  // Pixels set by the program come back from the window, in every picture.
  const struct {
    Size window, drawable;
    bool fit;
    int dots;
    bool aspect;
  } placements[] = {
      {{720, 400}, {720, 400}, false, 9, false},   {{1460, 820}, {1460, 820}, false, 9, false},
      {{640, 480}, {640, 480}, false, 8, true},    {{1440, 1080}, {1440, 1080}, false, 9, true},
      {{1000, 700}, {1000, 700}, true, 9, true},   {{720, 540}, {1440, 1080}, false, 9, true},
      {{1400, 900}, {1400, 900}, false, 9, false}, {{1366, 740}, {1366, 740}, false, 9, true},
  };
  for (const auto& at : placements) {
    Placement p = place_screen(at.window, at.drawable, at.fit, picture_for(at.dots, at.aspect));
    SCOPED_TRACE(testing::Message() << at.window.width << "x" << at.window.height << ", " << at.dots
                                    << " dots, aspect " << at.aspect);
    for (int x = 0; x < platform::kScreenWidthPx; ++x) ASSERT_EQ(p.pixel_x(p.window_x(x)), x);
    for (int y = 0; y < platform::kScreenHeightPx; ++y) ASSERT_EQ(p.pixel_y(p.window_y(y)), y);
  }
}

TEST(SdlPointer, PixelsSetByTheProgramComeBackFromTheWindow) {
  // The host cursor is warped to the window position of a pixel; the move that the warp
  // causes must report that same pixel, or the pointer would drift. This holds wherever a
  // screen pixel is at least one window unit.
  const struct {
    Size window, drawable;
    bool fit;
  } placements[] = {
      {{1280, 800}, {1280, 800}, false},   {{1300, 850}, {1300, 850}, false},
      {{1920, 1200}, {1920, 1200}, false}, {{700, 450}, {1400, 900}, false},
      {{1000, 700}, {1000, 700}, true},    {{1000, 700}, {2000, 1400}, true},
      {{1366, 768}, {1366, 768}, true},    {{1366, 740}, {1366, 740}, false},
      {{1506, 1200}, {1506, 1200}, false},
  };
  for (const auto& at : placements) {
    Placement p = place_screen(at.window, at.drawable, at.fit);
    SCOPED_TRACE(testing::Message() << at.window.width << "x" << at.window.height << " in "
                                    << at.drawable.width << "x" << at.drawable.height);
    for (int x = 0; x < platform::kScreenWidthPx; ++x) ASSERT_EQ(p.pixel_x(p.window_x(x)), x);
    for (int y = 0; y < platform::kScreenHeightPx; ++y) ASSERT_EQ(p.pixel_y(p.window_y(y)), y);
  }
}

// A sharp fit is drawn through stretch_axis(): every window pixel drawn from one screen pixel
// alone, unblended, is in the cell and scan line the mouse reports there, and a blended one
// takes one of the two pixels it blends.
TEST(SdlPointer, SharpFitPixelsAreWhereTheMouseReportsThem) {
  const struct {
    Size window;
    int dots;
    bool aspect;
  } placements[] = {
      {{1366, 740}, 8, false}, {{1000, 700}, 8, false}, {{1400, 900}, 9, false},
      {{1400, 900}, 8, true},  {{500, 400}, 8, false},  {{1300, 1000}, 9, true},
  };
  for (const auto& at : placements) {
    SCOPED_TRACE(testing::Message() << at.window.width << "x" << at.window.height << ", " << at.dots
                                    << " dots, aspect " << at.aspect);
    const Placement p = place_screen(at.window, at.window, false, picture_for(at.dots, at.aspect));
    ASSERT_TRUE(p.sharp_fit());
    const platform::AxisStretch across = platform::stretch_axis(p.screen.width, p.width_px);
    const platform::AxisStretch down = platform::stretch_axis(p.screen.height, p.height_px);
    for (int x = 0; x < p.width_px; ++x) {
      const int cell = p.pixel_x(p.offset_x + x) / 8;
      const int first = across.from[x] / at.dots,
                last = (across.from[x] + (across.weight[x] ? 1 : 0)) / at.dots;
      if (across.weight[x] == 0)
        ASSERT_EQ(cell, first) << "window x " << p.offset_x + x;
      else
        ASSERT_TRUE(cell == first || cell == last) << "window x " << p.offset_x + x;
    }
    for (int y = 0; y < p.height_px; ++y) {
      const int line = p.pixel_y(p.offset_y + y);
      if (down.weight[y] == 0)
        ASSERT_EQ(line, down.from[y]) << "window y " << p.offset_y + y;
      else
        ASSERT_TRUE(line == down.from[y] || line == down.from[y] + 1) << "window y " << p.offset_y + y;
    }
  }
}

}  // namespace
