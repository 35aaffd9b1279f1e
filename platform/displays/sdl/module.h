// The one entry of the window module, mirtavon-sdl.so: the SDL2 window and its painter
// (window/window_display.h) are built into a module of their own, which the table of displays
// (rows.cpp) loads only when the window is used, so that the terminal and the headless script
// load none of SDL's libraries. The module takes the rest of platform/ (the adapter, the
// input, LiveDisplay, the Renderer) from the program, which exports it
// (platform/displays/sdl/exports.list).
#pragma once

#include "platform/displays/display.h"

namespace platform::sdl {

inline constexpr const char* kModuleName = "mirtavon-sdl.so";
inline constexpr const char* kModuleEntry = "mirtavon_sdl_display";

}  // namespace platform::sdl

// A new SDL2 window display of `machine`, not yet open; the caller owns it.
extern "C" platform::Display* mirtavon_sdl_display(const platform::Machine& machine);
