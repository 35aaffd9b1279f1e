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
// The text typed as the key queue takes it: host::typed_text, characters beyond ASCII kept.
std::string typed_text(const char* utf8, Uint16 mod);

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

}  // namespace platform::sdl
