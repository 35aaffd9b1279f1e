// Host input of the SDL2 window as the program's drivers take it: SDL's keys and modifiers
// into the keys every window shares (host_window.h), whose mapping gives the codes the BIOS
// keyboard buffer holds. A key that types a character reaches the program through SDL's text
// events; everything else comes from the key press.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/displays/host_window.h"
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

// The picture, its placement, the mapping of window positions and the window's sizes, shared
// with every window.
using host::fitting_scale;
using host::kWholeScaleFill;
using host::opening_size;
using host::Picture;
using host::picture_for;
using host::place_screen;
using host::Placement;
using host::Size;
using host::size_for_picture;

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
