// Placeholder until the renderer is written.
#include "platform/renderer.h"

namespace platform {
const uint32_t kPalette[16] = {};
bool cursor_phase_on(uint64_t) { return true; }
bool blink_phase_on(uint64_t) { return true; }
void render(const Adapter&, uint64_t, uint32_t*) {}
bool write_png(const char*, const uint32_t*, int, int) { return false; }
}  // namespace platform
