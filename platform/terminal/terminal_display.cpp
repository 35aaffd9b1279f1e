// Placeholder until the terminal display is written.
#include "platform/display.h"

namespace platform {
std::unique_ptr<Display> make_terminal_display() { return nullptr; }
}  // namespace platform
