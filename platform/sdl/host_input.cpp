/*
 * Translates SDL key presses, typed text, wheel turns and window positions into key codes, steps
 * and screen pixels, from the arguments alone. key_for_press and codes_for_text must agree on
 * Ctrl, which both ask of ctrl_only, or a key would arrive twice or not at all. A Placement holds
 * for one window size and must be computed again when that changes.
 */
#include "platform/sdl/host_input.h"

#include <algorithm>

namespace platform::sdl {

namespace {

// Ctrl with Alt counts as typing, because some hosts report AltGr that way.
bool ctrl_only(Uint16 mod) { return (mod & KMOD_CTRL) && !(mod & KMOD_ALT); }

// Scan codes of the extended keys; 0 for any other key.
uint8_t extended_scan(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    default: break;
  }
  // F1 gives 59 and F10 gives 68; F11 and F12 fall through to 0.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<uint8_t>(59 + (sym - SDLK_F1));
  return 0;
}

// The keypad's keys without NumLock are the arrows, Home, End and the rest, as on a PC; with
// NumLock they type digits, which come as text.
uint8_t keypad_scan(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return 72;
    case SDLK_KP_2: return 80;
    case SDLK_KP_4: return 75;
    case SDLK_KP_6: return 77;
    case SDLK_KP_9: return 73;
    case SDLK_KP_3: return 81;
    case SDLK_KP_7: return 71;
    case SDLK_KP_1: return 79;
    case SDLK_KP_0: return 82;
    case SDLK_KP_PERIOD: return 83;
    default: return 0;
  }
}

}  // namespace

std::optional<Key> key_for_press(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key{13, 0};
    case SDLK_BACKSPACE: return Key{8, 0};
    case SDLK_TAB: return Key{9, 0};
    case SDLK_ESCAPE: return Key{27, 0};
    default: break;
  }
  if (uint8_t scan = extended_scan(sym)) return Key{0, scan};
  if (!(mod & KMOD_NUM))
    if (uint8_t scan = keypad_scan(sym)) return Key{0, scan};
  // Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
  if (ctrl_only(mod) && sym >= SDLK_a && sym <= SDLK_z) return Key{static_cast<uint8_t>(sym - SDLK_a + 1), 0};
  return std::nullopt;
}

std::string codes_for_text(const char* utf8, Uint16 mod) {
  std::string codes;
  if (ctrl_only(mod)) return codes;
  // Going byte by byte is enough: every byte of a multibyte UTF-8 character is above 126 and is
  // dropped.
  for (const char* p = utf8; *p; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    if (byte >= 32 && byte <= 126) codes += static_cast<char>(byte);
  }
  return codes;
}

// SDL counts a turn away from the user as positive unless flipped, while the program wants
// positive toward the user.
int wheel_steps(Sint32 y, Uint32 direction) { return direction == SDL_MOUSEWHEEL_FLIPPED ? y : -y; }

int Placement::pixel_x(int window_x) const { return clip_x((window_x - offset_x) / scale); }
int Placement::pixel_y(int window_y) const { return clip_y((window_y - offset_y) / scale); }

Placement place_screen(int window_width, int window_height) {
  Placement p;
  // A 1920 x 1080 window gives min(3, 2) = 2, with offsets 320 and 140. The floor of 1 also keeps
  // pixel_x and pixel_y from dividing by zero.
  p.scale = std::max(1, std::min(window_width / kScreenWidthPx, window_height / kScreenHeightPx));
  p.offset_x = (window_width - kScreenWidthPx * p.scale) / 2;
  p.offset_y = (window_height - kScreenHeightPx * p.scale) / 2;
  return p;
}

}  // namespace platform::sdl
