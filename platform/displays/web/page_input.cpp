#include "platform/displays/web/page_input.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"
#include "platform/displays/host_window.h"
#include "platform/platform.h"
#include "platform/vga.h"

namespace platform::web {

namespace {

struct NamedKey {
  std::string_view name;
  host::HostKey key;
};

// The keys a press gives by name, as the window's keys. The keypad without NumLock names its
// keys as the arrows, Home, End and the rest, so it needs no entries of its own; F11 and F12
// stay the browser's.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", host::HostKey::enter},    {"Backspace", host::HostKey::backspace},
    {"Tab", host::HostKey::tab},        {"Escape", host::HostKey::escape},
    {"ArrowUp", host::HostKey::up},     {"ArrowDown", host::HostKey::down},
    {"ArrowLeft", host::HostKey::left}, {"ArrowRight", host::HostKey::right},
    {"PageUp", host::HostKey::page_up}, {"PageDown", host::HostKey::page_down},
    {"Home", host::HostKey::home},      {"End", host::HostKey::end},
    {"Insert", host::HostKey::insert},  {"Delete", host::HostKey::del},
    {"F1", host::HostKey::f1},          {"F2", host::HostKey::f2},
    {"F3", host::HostKey::f3},          {"F4", host::HostKey::f4},
    {"F5", host::HostKey::f5},          {"F6", host::HostKey::f6},
    {"F7", host::HostKey::f7},          {"F8", host::HostKey::f8},
    {"F9", host::HostKey::f9},          {"F10", host::HostKey::f10},
};

constexpr double kPixelsAStep = 100;
constexpr double kPixelsANotch = 40;

// Whether the key's name is one character beyond ASCII, a letter of the layout that types it.
bool beyondascii(std::string_view key) {
  std::size_t at = 0;
  const std::optional<char32_t> c = key.empty() ? std::nullopt : next_utf8(key, at);
  return c && *c >= 0xA0 && at == key.size();
}

// The window's press of the key named `key`: a named key, a letter (whatever its case, which
// Shift or Caps Lock gave), or another key; nothing for a name of another key.
std::optional<host::HostPress> host_press(std::string_view key, host::Modifiers mods) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) return host::HostPress{named.key, 0, mods};
  if (beyondascii(key)) return host::HostPress{host::HostKey::other, 0, mods};
  if (key.size() != 1) return std::nullopt;  // a key of another name
  const char lower = static_cast<char>(key[0] >= 'A' && key[0] <= 'Z' ? key[0] - 'A' + 'a' : key[0]);
  if (lower >= 'a' && lower <= 'z') return host::HostPress{host::HostKey::letter, lower, mods};
  return host::HostPress{host::HostKey::other, 0, mods};
}

}  // namespace

// As the window takes a press: a key where it gives one (Ctrl+Shift+S the key of F12, as
// there), else the text the key types.
PagePress press_for_key(std::string_view key, bool ctrl, bool alt, bool shift) {
  PagePress press;
  const host::Modifiers mods{.ctrl = ctrl, .alt = alt, .shift = shift};
  const std::optional<host::HostPress> host_key = host_press(key, mods);
  if (!host_key) return press;
  press.key = host::key_for_press(*host_key);
  if (!press.key && key.size() == 1) press.text = host::codes_for_text(std::string(key).c_str(), mods);
  if (!press.key && beyondascii(key)) press.text = host::typed_text(std::string(key).c_str(), mods);
  return press;
}

int mouse_x(int screen_x, int dots) {
  dots = dots == 9 ? 9 : 8;
  return clip_x(vga::mouse_x(std::clamp(screen_x, 0, kColumns * dots - 1), dots));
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
