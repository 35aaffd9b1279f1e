// Host keys as the BIOS keyboard buffer holds them.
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

namespace platform::sdl {

// The key a press gives, or nothing when the press types text (or means nothing here).
std::optional<Key> key_for_press(SDL_Keycode sym, Uint16 mod);

// The codes of typed text: each character 32..126 is one code; other characters are dropped.
// Text typed with Ctrl held (and no Alt) is dropped too: the press gave its key.
std::string codes_for_text(const char* utf8, Uint16 mod);

}  // namespace platform::sdl
