// Host input of the web page: key presses into BIOS key codes or typed text, never both, as the
// SDL2 window takes them; canvas pixels into the mouse's space; the wheel's distance into steps.
#include <gtest/gtest.h>

#include "platform/displays/web/page_input.h"

namespace {

using platform::web::mouse_x;
using platform::web::PagePress;
using platform::web::press_for_key;
using platform::web::wheel_steps;

struct PressCase {
  const char* key;  // KeyboardEvent.key
  bool ctrl, alt;
  int ascii;  // -1: no key
  int scan;
  const char* text;
};

const PressCase kPresses[] = {
    {"Enter", false, false, 13, 0, ""},
    {"Backspace", false, false, 8, 0, ""},
    {"Tab", false, false, 9, 0, ""},
    {"Escape", false, false, 27, 0, ""},
    {"ArrowUp", false, false, 0, 72, ""},
    {"ArrowDown", false, false, 0, 80, ""},
    {"ArrowLeft", false, false, 0, 75, ""},
    {"ArrowRight", false, false, 0, 77, ""},
    {"PageUp", false, false, 0, 73, ""},
    {"PageDown", false, false, 0, 81, ""},
    {"Home", false, false, 0, 71, ""},
    {"End", false, false, 0, 79, ""},
    {"Insert", false, false, 0, 82, ""},
    {"Delete", false, false, 0, 83, ""},
    {"F1", false, false, 0, 59, ""},
    {"F10", false, false, 0, 68, ""},
    {"ArrowDown", true, false, 0, 80, ""},  // Ctrl does not change an extended key
    {"a", true, false, 1, 0, ""},
    {"Z", true, false, 26, 0, ""},  // Ctrl+Shift+z
    {"s", true, false, 19, 0, ""},
    // Keys that type text give it, and no key.
    {"a", false, false, -1, 0, "a"},
    {"A", false, false, -1, 0, "A"},
    {" ", false, false, -1, 0, " "},
    {"~", false, false, -1, 0, "~"},
    {"@", true, true, -1, 0, "@"},                  // AltGr, which browsers report as Ctrl+Alt
    {"\xC3\xA9", false, false, -1, 0, "\xC3\xA9"},  // é, beyond ASCII: its UTF-8
    {"\xD0\xBF", false, false, -1, 0, "\xD0\xBF"},  // Cyrillic pe
    // Nothing for Ctrl with a character that is no letter or beyond ASCII, for keys the
    // program has no code of, and for the modifiers themselves.
    {"1", true, false, -1, 0, ""},
    {"\xD0\xBF", true, false, -1, 0, ""},
    {"F11", false, false, -1, 0, ""},
    {"F12", false, false, -1, 0, ""},
    {"Shift", false, false, -1, 0, ""},
    {"Control", true, false, -1, 0, ""},
    {"Dead", false, false, -1, 0, ""},
};

TEST(PageInput, KeyPressesGiveAKeyOrTextAsTheWindowDoes) {
  for (const PressCase& c : kPresses) {
    SCOPED_TRACE(std::string(c.key) + (c.ctrl ? " ctrl" : "") + (c.alt ? " alt" : ""));
    const PagePress press = press_for_key(c.key, c.ctrl, c.alt);
    if (c.ascii < 0) {
      EXPECT_FALSE(press.key.has_value());
    } else {
      ASSERT_TRUE(press.key.has_value());
      EXPECT_EQ(press.key->ascii, c.ascii);
      EXPECT_EQ(press.key->scan, c.scan);
    }
    EXPECT_EQ(press.text, c.text);
  }
}

// F12 stays the browser's; Ctrl+Shift+S gives its key, while Ctrl+S with Caps Lock is still Ctrl+S.
TEST(PageInput, CtrlShiftSIsTheKeyOfF12) {
  const PagePress shifted = press_for_key("S", true, false, true);
  ASSERT_TRUE(shifted.key.has_value());
  EXPECT_EQ(shifted.key->ascii, 0);
  EXPECT_EQ(shifted.key->scan, 134);
  const PagePress capitals = press_for_key("S", true, false, false);
  ASSERT_TRUE(capitals.key.has_value());
  EXPECT_EQ(capitals.key->ascii, 19);
}

TEST(PageInput, CanvasPixelsOfNineDotCellsStayInTheirCell) {
  struct Case {
    int screen_x, dots, mouse;
  };
  const Case cases[] = {
      {0, 8, 0},     {639, 8, 639}, {700, 8, 639}, {-3, 8, 0},   // 8 dots: the same, clipped
      {0, 9, 0},     {8, 9, 7},     {9, 9, 8},     {17, 9, 15},  // the ninth dot stays in its cell
      {719, 9, 639}, {720, 9, 639}, {360, 9, 320},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mouse_x(c.screen_x, c.dots), c.mouse) << c.screen_x << " at " << c.dots;
}

TEST(PageInput, WheelDistanceMakesStepsTowardTheUser) {
  struct Case {
    const char* name;
    std::vector<double> deltas;
    int mode;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {"notches of a mouse wheel", {100, 100, -100}, 0, {1, 1, -1}},
      {"a small notch still steps", {53, -53}, 0, {1, -1}},
      {"a fast spin", {300}, 0, {3}},
      {"a touchpad's small moves add up", {20, 20, 20, 20, 20, 20}, 0, {0, 0, 0, 0, 1, 0}},
      {"lines, three a step", {3, 1, 1, 1}, 1, {1, 0, 0, 1}},
      {"pages, one a step", {1, -2}, 2, {1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double rest = 0;
    std::vector<int> steps;
    for (double delta : c.deltas) steps.push_back(wheel_steps(delta, c.mode, rest));
    EXPECT_EQ(steps, c.steps);
  }
}

}  // namespace
