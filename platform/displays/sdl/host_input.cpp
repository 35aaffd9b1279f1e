/*
 * Reduces SDL's key codes and modifier bits to the shared host types and leaves the decisions
 * about them to the host:: functions; only the wheel's sign is settled here.
 */
#include "platform/displays/sdl/host_input.h"

namespace platform::sdl {

namespace {

// The Ctrl, Alt and Shift masks each join the left and right keys, so either one counts.
host::Modifiers modifiers(Uint16 mod) {
  return {(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_NUM) != 0, (mod & KMOD_SHIFT) != 0};
}

host::HostKey host_key(SDL_Keycode sym) {
  using host::HostKey;
  switch (sym) {
    case SDLK_RETURN: return HostKey::enter;
    case SDLK_KP_ENTER: return HostKey::keypad_enter;
    case SDLK_BACKSPACE: return HostKey::backspace;
    case SDLK_TAB: return HostKey::tab;
    case SDLK_ESCAPE: return HostKey::escape;
    case SDLK_UP: return HostKey::up;
    case SDLK_DOWN: return HostKey::down;
    case SDLK_LEFT: return HostKey::left;
    case SDLK_RIGHT: return HostKey::right;
    case SDLK_PAGEUP: return HostKey::page_up;
    case SDLK_PAGEDOWN: return HostKey::page_down;
    case SDLK_HOME: return HostKey::home;
    case SDLK_END: return HostKey::end;
    case SDLK_INSERT: return HostKey::insert;
    case SDLK_DELETE: return HostKey::del;
    case SDLK_KP_0: return HostKey::keypad_0;
    case SDLK_KP_PERIOD: return HostKey::keypad_period;
    default: break;
  }
  // Needs HostKey::f1 to f12 to be consecutive, as SDL's codes are: SDLK_F3 is SDLK_F1 + 2 and
  // gives f1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<HostKey>(static_cast<int>(HostKey::f1) + (sym - SDLK_F1));
  // Keypad 1 to 9 work the same way; SDL numbers keypad 0 after 9, so the switch takes it.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return static_cast<HostKey>(static_cast<int>(HostKey::keypad_1) + (sym - SDLK_KP_1));
  if (sym >= SDLK_a && sym <= SDLK_z) return HostKey::letter;
  return HostKey::other;
}

host::HostPress press_of(SDL_Keycode sym, Uint16 mod) {
  const host::HostKey key = host_key(sym);
  // SDL's letter codes are lower-case ASCII even with Shift held: Shift+A gives 'a' and the shift
  // flag.
  return {key, key == host::HostKey::letter ? static_cast<char>(sym) : '\0', modifiers(mod)};
}

}  // namespace

std::optional<Key> key_for_press(SDL_Keycode sym, Uint16 mod) { return host::key_for_press(press_of(sym, mod)); }

bool toggles_fullscreen(SDL_Keycode sym, Uint16 mod) { return host::toggles_fullscreen(press_of(sym, mod)); }

std::string codes_for_text(const char* utf8, Uint16 mod) { return host::codes_for_text(utf8, modifiers(mod)); }
std::string typed_text(const char* utf8, Uint16 mod) { return host::typed_text(utf8, modifiers(mod)); }

// A y of 1 becomes -1, but stays 1 when flipped.
int wheel_steps(Sint32 y, Uint32 direction) { return direction == SDL_MOUSEWHEEL_FLIPPED ? y : -y; }

}  // namespace platform::sdl
