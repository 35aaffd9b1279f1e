// The one entry of the X11 window module, mirtavon-xcb.so: the window drawn straight through
// the X protocol (libxcb, MIT-SHM), which the table of displays (rows.cpp) loads only when
// the window is used on X11. Like the SDL2 module (sdl/module.h), it takes the rest of platform/ from the
// program, which exports it (sdl/exports.list).
#pragma once

#include "platform/displays/display.h"

namespace platform::xcb {

inline constexpr const char* kModuleName = "mirtavon-xcb.so";
inline constexpr const char* kModuleEntry = "mirtavon_xcb_display";

}  // namespace platform::xcb

// A new X11 window display of `machine`, not yet open; the caller owns it.
extern "C" platform::Display* mirtavon_xcb_display(const platform::Machine& machine);
