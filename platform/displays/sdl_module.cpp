// Loads the window module (platform/displays/sdl/module.h) when the SDL2 window is asked for.
// Where it cannot be loaded, the display it gives fails to open with the reason, as a window
// that cannot be opened does.
#include <dlfcn.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/displays/display.h"
#include "platform/displays/sdl/module.h"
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

}  // namespace

std::unique_ptr<Display> make_sdl_display() {
  const std::string path = installed_file(sdl::kModuleName, kModuleFolder);
  if (path.empty())
    return std::make_unique<MissingWindow>(std::string("the window module ") + sdl::kModuleName + " is not installed");
  // Loaded once and kept: the display it makes lives until the program ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return std::make_unique<MissingWindow>(dlerror());
  auto* make = reinterpret_cast<Display* (*)()>(dlsym(module, sdl::kModuleEntry));
  if (!make) return std::make_unique<MissingWindow>(path + " has no " + sdl::kModuleEntry);
  return std::unique_ptr<Display>(make());
}

}  // namespace platform
