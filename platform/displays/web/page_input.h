// Host input of the web page as the program's drivers take it: the page's key presses as the
// BIOS keyboard buffer holds them, and canvas pixels in the mouse's 640 x 400 space.
//
// A key press in a browser names its key after the layout and Shift ("a", "A", "Enter",
// "ArrowUp"); one press gives either a key or typed text, never both, through the windows' own
// mapping (host_window.h): Enter, Backspace, Tab, Esc, Ctrl+letter and the extended keys are
// keys, a printable character is text (one beyond ASCII, a Cyrillic layout's letter say, as
// UTF-8, which the key queue takes as the windows' text), anything else gives nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace platform::web {

// What one key press of the page gives the program.
struct PagePress {
  std::optional<Key> key;
  std::string text;  // codes 32..126, or one character beyond ASCII in UTF-8
};

// The press of the key named `key` (KeyboardEvent.key) with Ctrl, Alt and Shift as given.
PagePress press_for_key(std::string_view key, bool ctrl, bool alt, bool shift = false);

// The mouse's x of pixel `screen_x` of a picture in cells `dots` wide (8 or 9): the cell is
// kept and its pixels are spread over the mouse's 8, clipped into the screen.
int mouse_x(int screen_x, int dots);

// Wheel steps toward the user from the scrolled distance `delta` (WheelEvent.deltaY, positive
// toward the user) in `mode` (0 pixels, 1 lines, 2 pages), with what is left over from
// earlier events in `rest`: a step for 100 pixels, 3 lines or a page, and at least one for an
// event of a mouse wheel's notch (40 pixels or more); what is left over after a step is dropped.
int wheel_steps(double delta, int mode, double& rest);

}  // namespace platform::web
