// Host input of the SDL2 window as the program's drivers take it: keys as the BIOS keyboard
// buffer holds them, and window positions in the mouse's 640 x 400 pixel space.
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

// The codes of typed text: each character 32..126 is one code; other characters are dropped.
// Text typed with Ctrl held (and no Alt) is dropped too: the press gave its key.
std::string codes_for_text(const char* utf8, Uint16 mod);

// Where the screen sits in a window: the largest whole scale (at least 1) at which it fits,
// centred, so that its pixels stay square and sharp at any window size.
struct Placement {
  int scale = 1;
  int offset_x = 0;  // window position of the screen's top left pixel (negative when the
  int offset_y = 0;  // window is smaller than the screen)

  // The screen pixel at a window position, clipped into the screen.
  int pixel_x(int window_x) const;
  int pixel_y(int window_y) const;
  // The window position of the centre of a screen pixel.
  int window_x(int pixel_x) const { return offset_x + pixel_x * scale + scale / 2; }
  int window_y(int pixel_y) const { return offset_y + pixel_y * scale + scale / 2; }
};

Placement place_screen(int window_width, int window_height);

// The window system under SDL, as far as the waits need it: the X11 connection, or nothing
// (another window system, where SDL's own calls are used).
struct WindowSystem {
  void* x11_display = nullptr;  // Xlib's Display
};
WindowSystem window_system(SDL_Window* window);
// True when events may wait to be taken: in SDL's queue, in Xlib's or on the connection
// (always, without an X11 connection: nothing tells).
bool events_waiting(const WindowSystem& system);
// Blocks until events wait, end_request_fd() turns readable or timeout_ms has passed (with
// no timeout, until one of the first two). Takes no event off SDL's queue. Without an X11
// connection SDL's own wait is used, a quarter of a second at most when no timeout is given,
// so that an end asked for is still seen.
void wait_for_events(const WindowSystem& system, std::optional<int> timeout_ms);
// Sleeps timeout_ms, or until an end is asked for, leaving every event queued.
void sleep_for(int timeout_ms);

}  // namespace platform::sdl
