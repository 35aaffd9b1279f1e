// Loads a window module (platform/displays/sdl/module.h, xcb/module.h) when the window is asked
// for, and chooses between them. Where a module cannot be loaded, the display it gives fails
// to open with the reason, as a window that cannot be opened does.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/displays/display.h"
#include "platform/displays/sdl/module.h"
#include "platform/displays/xcb/module.h"
#include "platform/files.h"

namespace platform {

namespace {

// Where an installed program keeps the module, from the folder of its executable (the build
// puts it beside the executable).
constexpr const char* kModuleFolder = MIRTAVON_MODULE_FOLDER;

class MissingWindow : public Display {
 public:
  explicit MissingWindow(std::string why) : why_(std::move(why)) {}
  bool open(std::string& why) override {
    why = why_;
    return false;
  }
  void close() override {}
  void on_poll() override {}
  void on_present() override {}
  void on_pause(int) override {}
  void on_wait_key() override {}
  uint64_t now_ms() override { return 0; }

 private:
  std::string why_;
};

// The module `name` loaded and its display made; a missing window where it cannot be.
std::unique_ptr<Display> load_window(const char* name, const char* entry) {
  const std::string path = installed_file(name, kModuleFolder);
  if (path.empty()) return std::make_unique<MissingWindow>(std::string("the window module ") + name + " is not installed");
  // Loaded once and kept: the display it makes lives until the program ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return std::make_unique<MissingWindow>(dlerror());
  auto* make = reinterpret_cast<Display* (*)()>(dlsym(module, entry));
  if (!make) return std::make_unique<MissingWindow>(path + " has no " + entry);
  return std::unique_ptr<Display>(make());
}

// Whether the environment points at an X server for the window: DISPLAY is set, and SDL is
// asked for no other window system.
bool x11_asked_for() {
  const char* x11 = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return x11 && *x11 && (!driver || !*driver || std::strcmp(driver, "x11") == 0);
}

}  // namespace

std::unique_ptr<Display> make_sdl_display() { return load_window(sdl::kModuleName, sdl::kModuleEntry); }

std::unique_ptr<Display> make_xcb_display() { return load_window(xcb::kModuleName, xcb::kModuleEntry); }

std::unique_ptr<Display> make_window_display() {
  const char* name = std::getenv("MIRTAVON_WINDOW");
  const std::string which = name ? name : "";
  if (which == "sdl") return make_sdl_display();
  if (which == "xcb") return make_xcb_display();
  if (!which.empty())
    return std::make_unique<MissingWindow>("unknown window \"" + which + "\" (xcb or sdl)");
  if (x11_asked_for()) return make_first_that_opens(make_xcb_display, make_sdl_display);
  return make_sdl_display();
}

}  // namespace platform
