// The table of displays: one row for each display the build has, {name, usable here?, make},
// tried in the table's order by one loop (open_first). The environment names a row
// (MIRTAVON_DISPLAY, and MIRTAVON_WINDOW among the windows) or leaves the choice to the rows
// usable here. Adding a display is one row and its maker.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/displays/display.h"

namespace platform {

// What the environment asks of the display and says of the host, read once at start.
struct DisplayEnv {
  std::string display;         // MIRTAVON_DISPLAY: a row, or kAnyWindow; empty: any row usable here
  std::string window;          // MIRTAVON_WINDOW: the window's row; empty: any window usable here
  bool x11 = false;            // DISPLAY names an X server, and SDL_VIDEODRIVER no other window system
  bool window_system = false;  // DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is set
  bool terminals = false;      // standard input and output are terminals
};
DisplayEnv read_display_env();

// One display of the table.
struct DisplayRow {
  const char* name;       // as MIRTAVON_DISPLAY names it, or MIRTAVON_WINDOW a window
  bool window = false;    // a window: MIRTAVON_DISPLAY=sdl asks for any of them
  bool at_start = false;  // made at start, before the command line acts (a script read and checked)
  bool (*usable)(const DisplayEnv& env);  // whether to try it where nothing names it
  std::unique_ptr<Display> (*make)(const Machine& machine);
};

// The value of MIRTAVON_DISPLAY that asks for a window, whichever opens.
inline constexpr const char* kAnyWindow = "sdl";

// The table of this build (rows.cpp; web/rows.cpp in the web build).
std::span<const DisplayRow> display_rows();

// Whether MIRTAVON_DISPLAY may be `name`: empty, a row that is no window, or kAnyWindow where
// the table has a window. The names it may be, "sdl, terminal or headless".
bool display_known(std::span<const DisplayRow> rows, const std::string& name);
std::string display_names(std::span<const DisplayRow> rows);

// The rows to try, in the table's order. A window is tried where MIRTAVON_DISPLAY asks for
// one, or where it is unset and a window system is at hand (or no terminal is there to use
// instead); among the windows MIRTAVON_WINDOW names one, else those usable here are tried.
// Any other row is tried where MIRTAVON_DISPLAY names it, or where it is unset and the row is
// usable here. With none to try, `why` says why (an unknown MIRTAVON_WINDOW).
std::vector<const DisplayRow*> rows_asked(std::span<const DisplayRow> rows, const DisplayEnv& env,
                                          std::string& why);

// Opens the first of `asked` that opens; `first`, where not null, is the display of the first
// row, made already. Where none opens, null, and `why` holds the reason of the last one tried.
std::unique_ptr<Display> open_first(std::span<const DisplayRow* const> asked, const Machine& machine,
                                    std::unique_ptr<Display> first, std::string& why);

// A display that never opens, for the reason given (a window whose module is missing).
std::unique_ptr<Display> make_unopenable_display(std::string why);

}  // namespace platform
