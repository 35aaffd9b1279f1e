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

// The X11 window where it opens, else the SDL2 window: the choice is made at open(), after
// which every call goes to the window that opened (none goes anywhere before it). Every hook
// of Display is passed on: one left out falls to its default and does nothing in the window.
class FirstWindowThatOpens : public Display {
 public:
  bool open(std::string& why) override {
    window_ = make_xcb_display();
    if (window_->open(why)) return true;
    window_ = make_sdl_display();
    return window_->open(why);
  }
  void close() override {
    if (window_) window_->close();
  }
  void on_poll() override {
    if (window_) window_->on_poll();
  }
  void on_present() override {
    if (window_) window_->on_present();
  }
  void on_pause(int ms) override {
    if (window_) window_->on_pause(ms);
  }
  void on_wait_key() override {
    if (window_) window_->on_wait_key();
  }
  void on_mouse_read() override {
    if (window_) window_->on_mouse_read();
  }
  void on_pointer_set(int x, int y) override {
    if (window_) window_->on_pointer_set(x, y);
  }
  void on_cell_ahead(int offset, uint8_t character, uint8_t attribute) override {
    if (window_) window_->on_cell_ahead(offset, character, attribute);
  }
  uint64_t now_ms() override { return window_ ? window_->now_ms() : 0; }
  void on_user_font() override {
    if (window_) window_->on_user_font();
  }
  void on_mode_set() override {
    if (window_) window_->on_mode_set();
  }
  bool on_reset() override { return window_ ? window_->on_reset() : Display::on_reset(); }
  void on_title(const std::string& title) override {
    if (window_) window_->on_title(title);
  }

 private:
  std::unique_ptr<Display> window_;
};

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
  if (x11_asked_for()) return std::make_unique<FirstWindowThatOpens>();
  return make_sdl_display();
}

}  // namespace platform
