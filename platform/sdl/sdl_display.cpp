// Placeholder until the sdl display is written.
#include "platform/display.h"

namespace platform {
std::unique_ptr<Display> make_sdl_display() { return nullptr; }
}  // namespace platform
