// Placeholder until the headless display is written.
#include "platform/display.h"

namespace platform {
std::unique_ptr<Display> make_headless_display(const char*) { return nullptr; }
}  // namespace platform
