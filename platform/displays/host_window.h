// What every window shares, whatever its window system: the picture it shows and where that
// sits in the window, the mapping of window positions to the mouse's 640 x 400 pixel space,
// and the mapping of a host key with its modifiers to the codes the BIOS keyboard buffer
// holds. The SDL2 window (sdl/) and the X11 window (xcb/) each turn their own key and event
// types into these.
//
// A key that types a character reaches the program as text, so that the keyboard layout and
// Shift are the host's; everything else (Enter, Backspace, Tab, Esc, Ctrl+letter and the
// extended keys) comes from the key press. Each key is delivered by exactly one of the two
// routes.
#pragma once

#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform::host {

// The keys a window tells apart by their place rather than by the text they type.
enum class HostKey {
  other,
  enter,
  keypad_enter,
  backspace,
  tab,
  escape,
  up,
  down,
  left,
  right,
  page_up,
  page_down,
  home,
  end,
  insert,
  del,
  f1,  // f1..f12 in order
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  keypad_0,  // keypad_0..keypad_9 in order
  keypad_1,
  keypad_2,
  keypad_3,
  keypad_4,
  keypad_5,
  keypad_6,
  keypad_7,
  keypad_8,
  keypad_9,
  keypad_period,
  letter,  // a..z, which HostPress::letter gives
};

// The modifiers held with a key.
struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
  bool shift = false;
};

struct HostPress {
  HostKey key = HostKey::other;
  char letter = 0;  // 'a'..'z' for HostKey::letter
  Modifiers mods;
};

// The key a press gives, or nothing when the press types text (or means nothing here).
std::optional<Key> key_for_press(const HostPress& press);

// Alt+Enter and F11 switch the window to fullscreen and back, as DOS emulators do; they are
// the window's own keys and never reach the program.
bool toggles_fullscreen(const HostPress& press);

// The codes of typed text: each character 32..126 is one code; other characters are dropped.
// Text typed with Ctrl held (and no Alt) is dropped too: the press gave its key.
std::string codes_for_text(const char* utf8, Modifiers mods);
// The text typed as the key queue takes it (Input::add_text): the characters 32..126 and those
// beyond ASCII, in UTF-8; control characters are dropped, and so is text typed with Ctrl held
// (and no Alt).
std::string typed_text(const char* utf8, Modifiers mods);

// A width and a height, in window units or in drawable pixels as the name says.
struct Size {
  int width = 0;
  int height = 0;
};

// The picture a window shows: the renderer's `screen` (640 or 720 x 400, as the cells are 8
// or 9 dots wide) shown at 1x as `shown`, the same size or stretched to 4:3 (640 x 480, 720 x
// 540) for true aspect.
struct Picture {
  Size screen{kScreenWidthPx, kScreenHeightPx};
  Size shown{kScreenWidthPx, kScreenHeightPx};
  bool stretched() const { return screen.width != shown.width || screen.height != shown.height; }
  bool operator==(const Picture& other) const {
    return screen.width == other.screen.width && screen.height == other.screen.height &&
           shown.width == other.shown.width && shown.height == other.shown.height;
  }
};
Picture picture_for(int dots, bool aspect);

// Where the picture sits in a window. The picture is drawn in the window's drawable, whose
// pixels a high-DPI window has more of than window units; the mouse reports window units. The
// largest whole scale of its shown size that fits is taken when it fills at least
// kWholeScaleFill percent of the drawable's width or of its height: centred, sharp, each
// screen pixel as wide as `scale` drawable pixels (and square unless stretched to 4:3).
// Otherwise the picture is fitted, centred at the largest size of its shown aspect that fits:
// sharp (scaled up by whole pixels, then smoothly to the size: stretch_axis()), or smoothly
// throughout when a fit is asked for. Mouse positions are in the 640 x 400 space of 8-dot
// cells whatever the picture: a position over a 9-dot cell is in that cell.
struct Placement {
  int scale = 1;        // whole drawable pixels a shown pixel; 0 when fitted
  bool smooth = false;  // fitted smoothly throughout (a fit asked for), not sharp
  int offset_x = 0;     // drawable position of the picture's top left pixel
  int offset_y = 0;
  int width_px = kScreenWidthPx;  // the picture in drawable pixels
  int height_px = kScreenHeightPx;
  Size window{kScreenWidthPx, kScreenHeightPx};    // the window in units
  Size drawable{kScreenWidthPx, kScreenHeightPx};  // the window in drawable pixels
  Size screen{kScreenWidthPx, kScreenHeightPx};    // the renderer's pixels the picture shows

  // The picture is drawn at a size between whole scales, sharp: stretched by stretch_axis().
  bool sharp_fit() const { return scale == 0 && !smooth; }

  // The mouse pixel at a window position, clipped into the screen.
  int pixel_x(int window_x) const;
  int pixel_y(int window_y) const;
  // The window position of the centre of the screen pixel that a mouse pixel lies on.
  int window_x(int pixel_x) const;
  int window_y(int pixel_y) const;
};

// The share of the window, in percent of its width or of its height, that a whole scale must
// fill to be shown; below it the picture is fitted to the window.
inline constexpr int kWholeScaleFill = 85;

// The picture's placement in a window of `window` units and `drawable` pixels; `fit` asks for
// the smooth fit at any size (a fit that comes out at a whole scale is drawn as one).
Placement place_screen(Size window, Size drawable, bool fit, Picture picture = {});

// The largest whole scale at which a window of the picture's shown size fits `area`, at least 1.
int fitting_scale(Size area, Size shown = {kScreenWidthPx, kScreenHeightPx});

// The size a window opens at in `area` (the usable area of its display less the frame): the
// picture's size as place_screen() places it in a window of that area, so the largest whole
// scale that fills the area well enough, else the sharp fit to it. 1x where the area is unknown
// (empty).
Size opening_size(Size area, Picture picture = {});

// The size a window of `window` units takes when its picture changes from `was` to `now` (the
// cells' width or the aspect): the whole scale it showed, where that fits `area`; else, and
// where the picture was fitted, its opening_size() in `area`. An empty area is unknown: the
// whole scale, or 1x.
Size size_for_picture(Size window, Picture was, Picture now, Size area);

}  // namespace platform::host
