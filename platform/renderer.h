// Turns the adapter into the picture a VGA would show: 640 x 400 pixels, 8-pixel-wide cells,
// 8 rows a cell in the 80x50 mode and 16 in text mode 3, the VGA 16-colour palette,
// blinking cells and the hardware cursor. The SDL2 window and PNG screenshots both use it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// The VGA text palette, 0x00RRGGBB, colours 0..15.
extern const uint32_t kPalette[16];

// True in the half of the blink period in which blinking text and the cursor are drawn.
bool cursor_phase_on(uint64_t time_ms);
bool blink_phase_on(uint64_t time_ms);

// Writes 640 x 400 pixels (0x00RRGGBB, row by row) for the adapter at `time_ms` on its clock.
void render(const Adapter& adapter, uint64_t time_ms, uint32_t* pixels);

// Writes pixels (0x00RRGGBB) as an RGB PNG file. False when the file cannot be written.
bool write_png(const char* path, const uint32_t* pixels, int width, int height);

}  // namespace platform
