// Host input of the SDL2 window as the program's drivers take it: keys as the BIOS keyboard
// buffer holds them, and window positions in the mouse's 640 x 400 pixel space, whatever the
// size of the picture shown.
//
// A key that types a character reaches the program through SDL's text events, so that the
// keyboard layout and Shift are the host's; everything else (Enter, Backspace, Tab, Esc,
// Ctrl+letter and the extended keys) comes from the key press. Each key is delivered by
// exactly one of the two routes.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform::sdl {

// The key a press gives, or nothing when the press types text (or means nothing here).
std::optional<Key> key_for_press(SDL_Keycode sym, Uint16 mod);

// Alt+Enter and F11 switch the window to fullscreen and back, as DOS emulators do; they are
// the window's own keys and never reach the program.
bool toggles_fullscreen(SDL_Keycode sym, Uint16 mod);

// The codes of typed text: each character 32..126 is one code; other characters are dropped.
// Text typed with Ctrl held (and no Alt) is dropped too: the press gave its key.
std::string codes_for_text(const char* utf8, Uint16 mod);

// The steps of a wheel event as the program counts them, positive toward the user: SDL's y
// counts away from the user unless the system flips the direction.
int wheel_steps(Sint32 y, Uint32 direction);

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

// The window system under SDL, as far as the waits and the small updates need it: the X11
// connection and window, or nothing (another window system, where SDL's own calls are used).
struct WindowSystem {
  void* x11_display = nullptr;  // Xlib's Display
  unsigned long x11_window = 0;
  void* x11_gc = nullptr;       // for image data sent to the window; none where it cannot be sent
  void* x11_visual = nullptr;   // the window's visual
  int x11_depth = 0;            // and its depth
};
WindowSystem window_system(SDL_Window* window);
// True when events may wait to be taken: in SDL's queue, in Xlib's or on the connection
// (always, without an X11 connection: nothing tells).
bool events_waiting(const WindowSystem& system);
// Blocks until events wait, end_request_fd() turns readable or timeout_ms has passed (with
// no timeout, until one of the first two). Takes no event off SDL's queue. Without an X11
// connection SDL's own wait is used, a quarter of a second at most when no timeout is given,
// so that an end asked for is still seen. True when events or an end request ended the wait,
// false when the time ran out.
bool wait_for_events(const WindowSystem& system, std::optional<int> timeout_ms);
// Sends the given rectangles of the window surface to the window as image data and flushes,
// without waiting for the server to answer; false (nothing sent) where it cannot, or where
// the rectangles are so large that SDL's update through shared memory costs less.
bool send_rects(const WindowSystem& system, const SDL_Surface* surface, const SDL_Rect* rects, int count);
// Titles the X11 window in UTF-8 (_NET_WM_NAME, and WM_NAME for older window managers), as SDL
// does only in a UTF-8 locale, which the program does not set; nothing without X11.
void set_x11_title(const WindowSystem& system, const char* title);
// Sleeps timeout_ms, or until an end is asked for, leaving every event queued.
void sleep_for(int timeout_ms);

}  // namespace platform::sdl
