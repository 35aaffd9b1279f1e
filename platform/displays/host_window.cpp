#include "platform/displays/host_window.h"

#include <algorithm>

#include "platform/vga.h"

namespace platform::host {

namespace {

bool ctrl_only(Modifiers mods) { return mods.ctrl && !mods.alt; }

// Scan codes of the extended keys; 0 for any other key.
uint8_t extended_scan(HostKey key) {
  switch (key) {
    case HostKey::up:
      return vga::scan::kUp;
    case HostKey::down:
      return vga::scan::kDown;
    case HostKey::left:
      return vga::scan::kLeft;
    case HostKey::right:
      return vga::scan::kRight;
    case HostKey::page_up:
      return vga::scan::kPageUp;
    case HostKey::page_down:
      return vga::scan::kPageDown;
    case HostKey::home:
      return vga::scan::kHome;
    case HostKey::end:
      return vga::scan::kEnd;
    case HostKey::insert:
      return vga::scan::kInsert;
    case HostKey::del:
      return vga::scan::kDelete;
    default:
      break;
  }
  if (key >= HostKey::f1 && key <= HostKey::f10)
    return vga::scan::function_key(1 + static_cast<int>(key) - static_cast<int>(HostKey::f1));
  if (key == HostKey::f12) return vga::scan::kF12;
  return 0;
}

// The keypad's keys without NumLock are the arrows, Home, End and the rest, as on a PC; with
// NumLock they type digits, which come as text.
uint8_t keypad_scan(HostKey key) {
  switch (key) {
    case HostKey::keypad_8:
      return vga::scan::kUp;
    case HostKey::keypad_2:
      return vga::scan::kDown;
    case HostKey::keypad_4:
      return vga::scan::kLeft;
    case HostKey::keypad_6:
      return vga::scan::kRight;
    case HostKey::keypad_9:
      return vga::scan::kPageUp;
    case HostKey::keypad_3:
      return vga::scan::kPageDown;
    case HostKey::keypad_7:
      return vga::scan::kHome;
    case HostKey::keypad_1:
      return vga::scan::kEnd;
    case HostKey::keypad_0:
      return vga::scan::kInsert;
    case HostKey::keypad_period:
      return vga::scan::kDelete;
    default:
      return 0;
  }
}

}  // namespace

std::optional<Key> key_for_press(const HostPress& press) {
  switch (press.key) {
    case HostKey::enter:
    case HostKey::keypad_enter:
      return Key{13, 0};
    case HostKey::backspace:
      return Key{8, 0};
    case HostKey::tab:
      return Key{9, 0};
    case HostKey::escape:
      return Key{27, 0};
    default:
      break;
  }
  if (uint8_t scan = extended_scan(press.key)) return Key{0, scan};
  if (!press.mods.num_lock)
    if (uint8_t scan = keypad_scan(press.key)) return Key{0, scan};
  // Ctrl+Shift+S, which a window tells from Ctrl+S, is the key of F12 (the save dialog).
  if (ctrl_only(press.mods) && press.mods.shift && press.key == HostKey::letter && press.letter == 's')
    return Key{0, vga::scan::kF12};
  if (ctrl_only(press.mods) && press.key == HostKey::letter && press.letter >= 'a' && press.letter <= 'z')
    return Key{static_cast<uint8_t>(press.letter - 'a' + 1), 0};
  return std::nullopt;
}

bool toggles_fullscreen(const HostPress& press) {
  if (press.key == HostKey::f11) return true;
  return (press.key == HostKey::enter || press.key == HostKey::keypad_enter) && press.mods.alt;
}

std::string codes_for_text(const char* utf8, Modifiers mods) {
  std::string codes;
  if (ctrl_only(mods)) return codes;
  for (const char* p = utf8; *p; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    if (byte >= 32 && byte <= 126) codes += static_cast<char>(byte);
  }
  return codes;
}

std::string typed_text(const char* utf8, Modifiers mods) {
  std::string text;
  if (ctrl_only(mods)) return text;
  for (const char* p = utf8; *p; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    if ((byte >= 32 && byte <= 126) || byte >= 0x80) text += static_cast<char>(byte);
  }
  return text;
}

namespace {

// a / b rounded down, also for a negative a (b > 0).
long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Along one axis: the screen pixel under the centre of a window unit. The centre, at
// (window_pos + 1/2) x drawable_px / window_units in the drawable, is taken into the picture
// and rounded down once, in whole numbers.
int pixel_at(int window_pos, int window_units, int drawable_px, int offset, int picture_px, int screen_px) {
  if (window_units <= 0 || picture_px <= 0) return 0;
  long long twice_in_drawable = (2LL * window_pos + 1) * drawable_px - 2LL * offset * window_units;
  return static_cast<int>(floor_div(twice_in_drawable * screen_px, 2LL * window_units * picture_px));
}

// Along one axis: the window unit under the centre of a screen pixel, which is at
// offset + (pixel + 1/2) x picture_px / screen_px in the drawable.
int window_at(int pixel, int window_units, int drawable_px, int offset, int picture_px, int screen_px) {
  if (drawable_px <= 0) return 0;
  long long twice_in_drawable = (2LL * pixel + 1) * picture_px + 2LL * offset * screen_px;
  return static_cast<int>(floor_div(twice_in_drawable * window_units, 2LL * screen_px * drawable_px));
}

int cell_dots_of(Size screen) { return std::max(1, screen.width / kColumns); }

}  // namespace

int Placement::pixel_x(int window_x) const {
  const int x = pixel_at(window_x, window.width, drawable.width, offset_x, width_px, screen.width);
  return clip_x(vga::mouse_x(std::clamp(x, 0, screen.width - 1), cell_dots_of(screen)));
}
int Placement::pixel_y(int window_y) const {
  return clip_y(pixel_at(window_y, window.height, drawable.height, offset_y, height_px, screen.height));
}
int Placement::window_x(int pixel_x) const {
  return window_at(vga::screen_x(pixel_x, cell_dots_of(screen)), window.width, drawable.width, offset_x,
                   width_px, screen.width);
}
int Placement::window_y(int pixel_y) const {
  return window_at(pixel_y, window.height, drawable.height, offset_y, height_px, screen.height);
}

Picture picture_for(int dots, bool aspect) {
  Picture picture;
  picture.screen = {kColumns * (dots == 9 ? 9 : 8), kScreenHeightPx};
  picture.shown = picture.screen;
  if (aspect) picture.shown.height = picture.screen.width * 3 / 4;
  return picture;
}

namespace {

// A whole scale's picture of `picture_px` along an axis of `window_px` fills it well enough.
bool fills(int picture_px, int window_px) { return 100LL * picture_px >= 1LL * kWholeScaleFill * window_px; }

// The largest size of the shown aspect that fits `drawable`, at least one pixel each way: of
// the full height and the full width, each with the other side rounded down, the larger that
// fits. A window sized to a fitted picture is then filled by it, the aspect kept to within a
// pixel.
Size fitted_size(Size drawable, Size shown) {
  const Size by_height{static_cast<int>(1LL * drawable.height * shown.width / shown.height), drawable.height};
  const Size by_width{drawable.width, static_cast<int>(1LL * drawable.width * shown.height / shown.width)};
  Size fitted = by_height.width <= drawable.width ? by_height : by_width;
  if (by_width.height <= drawable.height && by_width.width + by_width.height > fitted.width + fitted.height)
    fitted = by_width;
  return {std::max(1, fitted.width), std::max(1, fitted.height)};
}

}  // namespace

Placement place_screen(Size window, Size drawable, bool fit, Picture picture) {
  Placement p;
  p.window = window;
  p.drawable = drawable;
  p.screen = picture.screen;
  const Size shown = picture.shown;
  const int whole = std::min(drawable.width / shown.width, drawable.height / shown.height);
  const bool whole_fills = whole >= 1 && (fills(shown.width * whole, drawable.width) ||
                                          fills(shown.height * whole, drawable.height));
  if (whole_fills && !fit) {
    p.scale = whole;
    p.width_px = shown.width * whole;
    p.height_px = shown.height * whole;
  } else {
    const Size fitted = fitted_size(drawable, shown);
    p.width_px = fitted.width;
    p.height_px = fitted.height;
    bool exact = p.width_px % shown.width == 0 && p.height_px == p.width_px / shown.width * shown.height;
    p.scale = exact ? p.width_px / shown.width : 0;
    p.smooth = fit && !exact;
  }
  p.offset_x = (drawable.width - p.width_px) / 2;
  p.offset_y = (drawable.height - p.height_px) / 2;
  return p;
}

int fitting_scale(Size area, Size shown) {
  return std::max(1, std::min(area.width / shown.width, area.height / shown.height));
}

Size opening_size(Size area, Picture picture) {
  if (area.width <= 0 || area.height <= 0) return picture.shown;
  const Placement p = place_screen(area, area, false, picture);
  return {p.width_px, p.height_px};
}

Size size_for_picture(Size window, Picture was, Picture now, Size area) {
  const int scale = place_screen(window, window, false, was).scale;
  const Size whole{now.shown.width * scale, now.shown.height * scale};
  const bool known = area.width > 0 && area.height > 0;
  if (scale > 0 && (!known || (whole.width <= area.width && whole.height <= area.height))) return whole;
  return opening_size(area, now);
}

}  // namespace platform::host
