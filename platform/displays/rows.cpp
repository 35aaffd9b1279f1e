// The table of displays of the program: the X11 window, the SDL2 window, the terminal and the
// headless script, in the order they are tried. The windows are modules of their own
// (sdl/module.h, xcb/module.h), loaded when their row is made; where a module cannot be
// loaded, its display fails to open with the reason, as a window that cannot be opened does.
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/displays/display.h"
#include "platform/displays/sdl/module.h"
#include "platform/displays/table.h"
#include "platform/displays/xcb/module.h"
#include "platform/files.h"

namespace platform {

namespace {

// Where an installed program keeps the modules, from the folder of its executable (the build
// puts them beside the executable).
constexpr const char* kModuleFolder = MIRTAVON_MODULE_FOLDER;

// The module `name` loaded and its display made; a display that cannot open where it cannot be.
std::unique_ptr<Display> load_window(const Machine& machine, const char* name, const char* entry) {
  const std::string path = installed_file(name, kModuleFolder);
  if (path.empty())
    return make_unopenable_display(std::string("the window module ") + name + " is not installed");
  // Loaded once and kept: the display it makes lives until the program ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return make_unopenable_display(dlerror());
  auto* make = reinterpret_cast<Display* (*)(const Machine&)>(dlsym(module, entry));
  if (!make) return make_unopenable_display(path + " has no " + entry);
  return std::unique_ptr<Display>(make(machine));
}

std::unique_ptr<Display> make_xcb(const Machine& machine) {
  return load_window(machine, xcb::kModuleName, xcb::kModuleEntry);
}
std::unique_ptr<Display> make_sdl(const Machine& machine) {
  return load_window(machine, sdl::kModuleName, sdl::kModuleEntry);
}
// The script that MIRTAVON_SCRIPT names, standard input where it is unset.
std::unique_ptr<Display> make_headless(const Machine& machine) {
  const char* script = std::getenv("MIRTAVON_SCRIPT");
  return make_headless_display(machine, script ? script : "-");
}

bool on_x11(const DisplayEnv& env) { return env.x11; }
bool anywhere(const DisplayEnv&) { return true; }
bool on_terminals(const DisplayEnv& env) { return env.terminals; }
bool when_named(const DisplayEnv&) { return false; }

// The X11 window where DISPLAY names a server, the SDL2 window where that cannot open or
// elsewhere, and the terminal where both ends are one; the script only when named.
constexpr DisplayRow kRows[] = {
    {.name = "xcb", .window = true, .usable = on_x11, .make = make_xcb},
    {.name = "sdl", .window = true, .usable = anywhere, .make = make_sdl},
    {.name = "terminal", .usable = on_terminals, .make = make_terminal_display},
    {.name = "headless", .at_start = true, .usable = when_named, .make = make_headless},
};

}  // namespace

std::span<const DisplayRow> display_rows() { return kRows; }

}  // namespace platform
