// The X11 window's keys: the server's keyboard mapping (keysyms per keycode) and modifier
// mapping, and what a key press with its modifier state gives: the key every window knows
// (host_window.h) and the text it types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/displays/host_window.h"

namespace platform::xcb {

// The core protocol's modifier bits of a key or button event's state.
inline constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4;

struct KeyboardMap {
  uint8_t min_keycode = 8;
  int per_keycode = 0;          // keysyms for each keycode
  std::vector<uint32_t> syms;   // per_keycode for each keycode from min_keycode
  uint16_t alt_mask = 8;        // Mod1 unless the modifier mapping says otherwise
  uint16_t num_lock_mask = 16;  // Mod2 likewise
  uint16_t level3_mask = 0;     // AltGr's modifier (ISO_Level3_Shift, Mode_switch), if any

  // The keysym in `column` of `keycode`; 0 (NoSymbol) where there is none.
  uint32_t sym(uint8_t keycode, int column) const;
};

// The press of `keycode` with modifier `state`: which key it is (from the keysym of its first
// column, so that the keypad's keys are the same with and without NumLock) and the text it
// types (from the column that Shift, Lock and NumLock choose): one character 32..126, or one
// beyond ASCII in UTF-8 (a Cyrillic layout's letters, their keysyms through libxkbcommon), or
// none.
struct KeyPress {
  host::HostPress press;
  std::string text;
};
KeyPress read_press(const KeyboardMap& map, uint8_t keycode, uint16_t state);

// The key a keysym is (X11's keysym values).
host::HostKey host_key(uint32_t sym);

}  // namespace platform::xcb
