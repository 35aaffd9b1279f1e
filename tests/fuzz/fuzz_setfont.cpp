// setfont's read: any file either reaches font block 0 as a font of 8, 14 or 16 rows (the rows
// below them blank up to 16, the rest of each glyph and the other blocks untouched) or leaves
// the adapter as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "font/fontfile.h"
#include "font/setfont.h"
#include "platform/platform.h"
#include "support.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::install();
  fuzz::writefile("font.vgx", data, size);
  platform::Adapter& adapter = platform::adapter();
  std::memset(adapter.font, 0xA5, sizeof adapter.font);
  const std::vector<uint8_t> before(&adapter.font[0][0], &adapter.font[0][0] + sizeof adapter.font);

  const font::OpenResult set = font::setfont("font.vgx");
  if (!set.ok()) {
    // A file the fuzzer wrote is there and readable: only its content is refused.
    require(set.problem == font::Problem::notfont || set.problem == font::Problem::refused);
    require(std::memcmp(before.data(), adapter.font, sizeof adapter.font) == 0);
    return 0;
  }
  const int height = adapter.font_height;
  require(height == 8 || height == 14 || height == 16);
  for (int n = 0; n < 256; ++n) {
    const uint8_t* glyph = adapter.font[0] + n * platform::kGlyphStride;
    for (int row = height; row < 16; ++row) require(glyph[row] == 0);
    for (int row = 16; row < platform::kGlyphStride; ++row) require(glyph[row] == 0xA5);
  }
  // The other blocks are never touched.
  require(std::memcmp(before.data() + sizeof adapter.font[0], adapter.font[1],
                      sizeof adapter.font - sizeof adapter.font[0]) == 0);
  return 0;
}
