#include "platform/displays/web/page_input.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace platform::web {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// The keys a press gives by name. The keypad without NumLock names its keys as the arrows,
// Home, End and the rest, so it needs no entries of its own.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {13, 0}},   {"Backspace", {8, 0}},  {"Tab", {9, 0}},        {"Escape", {27, 0}},
    {"ArrowUp", {0, 72}}, {"ArrowDown", {0, 80}}, {"ArrowLeft", {0, 75}}, {"ArrowRight", {0, 77}},
    {"PageUp", {0, 73}},  {"PageDown", {0, 81}},  {"Home", {0, 71}},      {"End", {0, 79}},
    {"Insert", {0, 82}},  {"Delete", {0, 83}},    {"F1", {0, 59}},        {"F2", {0, 60}},
    {"F3", {0, 61}},      {"F4", {0, 62}},        {"F5", {0, 63}},        {"F6", {0, 64}},
    {"F7", {0, 65}},      {"F8", {0, 66}},        {"F9", {0, 67}},        {"F10", {0, 68}},
};

constexpr double kPixelsAStep = 100;
constexpr double kPixelsANotch = 40;

}  // namespace

PagePress press_for_key(std::string_view key, bool ctrl, bool alt, bool shift) {
  PagePress press;
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) {
      press.key = named.key;
      return press;
    }
  if (key.size() != 1) return press;  // a key of another name, or a character beyond ASCII
  const auto code = static_cast<unsigned char>(key[0]);
  if (code < 32 || code > 126) return press;
  if (ctrl && !alt) {  // Ctrl+letter is a key; with Ctrl other characters type nothing
    const char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
    // Ctrl+Shift+S is the key of F12 (the save dialog), as in the window: F12 stays the browser's.
    if (lower == 's' && shift) {
      press.key = Key{0, 134};
      return press;
    }
    if (lower >= 'a' && lower <= 'z') press.key = Key{static_cast<uint8_t>(lower - 'a' + 1), 0};
    return press;
  }
  press.text = std::string(1, static_cast<char>(code));
  return press;
}

int mouse_x(int screen_x, int dots) {
  dots = dots == 9 ? 9 : 8;
  screen_x = std::clamp(screen_x, 0, kColumns * dots - 1);
  return clip_x(screen_x / dots * 8 + screen_x % dots * 8 / dots);
}

int wheel_steps(double delta, int mode, double& rest) {
  const double per_step = mode == 0 ? kPixelsAStep : mode == 1 ? 3.0 : 1.0;
  rest += delta / per_step;
  double whole = std::trunc(rest);
  // A notch of a mouse wheel scrolls 50 to 120 pixels, as the browser sets: one step at least.
  if (whole == 0 && mode == 0 && std::fabs(delta) >= kPixelsANotch) whole = delta > 0 ? 1 : -1;
  rest = whole == 0 ? rest : 0;
  return static_cast<int>(whole);
}

}  // namespace platform::web
