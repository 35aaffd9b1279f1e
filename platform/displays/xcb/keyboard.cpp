#include "platform/displays/xcb/keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/cp437.h"

namespace platform::xcb {

namespace {

using host::HostKey;

constexpr uint32_t kNoSymbol = 0;

bool keypad_sym(uint32_t sym) { return sym >= 0xff80 && sym <= 0xffbd; }

bool lower_letter(uint32_t sym) { return sym >= 'a' && sym <= 'z'; }

// The character a keysym types, or 0: Latin-1's printable ASCII keysyms are the characters
// themselves, and the keypad's typing keys type theirs.
char typed_char(uint32_t sym) {
  if (sym >= 0x20 && sym <= 0x7e) return static_cast<char>(sym);
  switch (sym) {
    case 0xff80:
      return ' ';  // KP_Space
    case 0xffaa:
      return '*';  // KP_Multiply
    case 0xffab:
      return '+';  // KP_Add
    case 0xffac:
      return ',';  // KP_Separator
    case 0xffad:
      return '-';  // KP_Subtract
    case 0xffae:
      return '.';  // KP_Decimal
    case 0xffaf:
      return '/';  // KP_Divide
    case 0xffbd:
      return '=';  // KP_Equal
    default:
      break;
  }
  if (sym >= 0xffb0 && sym <= 0xffb9) return static_cast<char>('0' + (sym - 0xffb0));
  return 0;
}

// The keysym the modifiers choose among two columns, as the core protocol does:
// on the keypad NumLock (with Shift undoing it) chooses the second; elsewhere Shift does, and
// Lock turns a letter into its capital.
uint32_t chosen_sym(const KeyboardMap& map, uint8_t keycode, uint16_t state) {
  // AltGr (the third level) chooses the third pair of columns, where the key has one.
  const int pair = (state & map.level3_mask) && map.sym(keycode, 4) ? 4 : 0;
  const uint32_t first = map.sym(keycode, pair);
  uint32_t second = map.sym(keycode, pair + 1);
  const bool shift = state & kShiftMask;
  if (keypad_sym(second) && (state & map.num_lock_mask)) return shift ? first : second;
  if (second == kNoSymbol) second = lower_letter(first) ? first - 'a' + 'A' : first;
  if (lower_letter(first) && (state & kLockMask)) return shift ? first : second;
  return shift ? second : first;
}

}  // namespace

uint32_t KeyboardMap::sym(uint8_t keycode, int column) const {
  if (keycode < min_keycode || column >= per_keycode) return kNoSymbol;
  const size_t at = static_cast<size_t>(keycode - min_keycode) * per_keycode + column;
  return at < syms.size() ? syms[at] : kNoSymbol;
}

HostKey host_key(uint32_t sym) {
  switch (sym) {
    case 0xff0d:
      return HostKey::enter;
    case 0xff8d:
      return HostKey::keypad_enter;
    case 0xff08:
      return HostKey::backspace;
    case 0xff09:
    case 0xfe20:
      return HostKey::tab;  // Tab, ISO_Left_Tab
    case 0xff1b:
      return HostKey::escape;
    case 0xff52:
      return HostKey::up;
    case 0xff54:
      return HostKey::down;
    case 0xff51:
      return HostKey::left;
    case 0xff53:
      return HostKey::right;
    case 0xff55:
      return HostKey::page_up;
    case 0xff56:
      return HostKey::page_down;
    case 0xff50:
      return HostKey::home;
    case 0xff57:
      return HostKey::end;
    case 0xff63:
      return HostKey::insert;
    case 0xffff:
      return HostKey::del;
    // The keypad without NumLock, and with it.
    case 0xff9e:
      return HostKey::keypad_0;  // KP_Insert
    case 0xff9c:
      return HostKey::keypad_1;  // KP_End
    case 0xff99:
      return HostKey::keypad_2;  // KP_Down
    case 0xff9b:
      return HostKey::keypad_3;  // KP_Next
    case 0xff96:
      return HostKey::keypad_4;  // KP_Left
    case 0xff9d:
      return HostKey::keypad_5;  // KP_Begin
    case 0xff98:
      return HostKey::keypad_6;  // KP_Right
    case 0xff95:
      return HostKey::keypad_7;  // KP_Home
    case 0xff97:
      return HostKey::keypad_8;  // KP_Up
    case 0xff9a:
      return HostKey::keypad_9;  // KP_Prior
    case 0xff9f:
    case 0xffae:
      return HostKey::keypad_period;  // KP_Delete, KP_Decimal
    default:
      break;
  }
  if (sym >= 0xffb0 && sym <= 0xffb9)
    return static_cast<HostKey>(static_cast<int>(HostKey::keypad_0) + static_cast<int>(sym - 0xffb0));
  if (sym >= 0xffbe && sym <= 0xffc9)
    return static_cast<HostKey>(static_cast<int>(HostKey::f1) + static_cast<int>(sym - 0xffbe));
  if (lower_letter(sym)) return HostKey::letter;
  return HostKey::other;
}

KeyPress read_press(const KeyboardMap& map, uint8_t keycode, uint16_t state) {
  KeyPress out;
  const uint32_t first = map.sym(keycode, 0);
  out.press.key = host_key(first);
  if (out.press.key == HostKey::letter) out.press.letter = static_cast<char>(first);
  out.press.mods = {(state & kControlMask) != 0, (state & map.alt_mask) != 0,
                    (state & map.num_lock_mask) != 0, (state & kShiftMask) != 0};
  const uint32_t sym = chosen_sym(map, keycode, state);
  if (char c = typed_char(sym)) {
    out.text = std::string(1, c);
  } else if (const char32_t beyond = xkb_keysym_to_utf32(sym); beyond >= 0xA0) {
    append_utf8(out.text, beyond);  // a letter of the layout beyond ASCII, Cyrillic say
  }
  return out;
}

}  // namespace platform::xcb
