// Fonts of other programs through FreeType: any bytes, at any of the three heights, either
// become 256 glyphs of 8 x height that keep the rows past the height empty, or are refused
// with a reason; the readers in the list of formats (BDF's and FreeType's) agree with the import.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "font/formats/formats.h"
#include "font/formats/freetype.h"
#include "support.h"

using fuzz::require;

namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;  // room for small fonts; keeps each run short

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxBytes) return 0;
  static constexpr int kHeights[] = {8, 14, 16};
  const int height = kHeights[data[0] % 3];
  std::vector<uint8_t> bytes(data + 1, data + size);

  auto imported = font::importfont(bytes, height);
  // A BDF is read by the BDF reader, any other face by FreeType's: one of them has the bytes.
  font::Reading reading = font::readbdf(bytes, {height});
  if (reading.verdict == font::Verdict::notmine) reading = font::readfreetype(bytes, {height});
  if (auto* error = std::get_if<font::ImportError>(&imported)) {
    require(std::string(font::describe(*error)).size() > 0);
    require(reading.verdict ==
            (*error == font::ImportError::unreadable ? font::Verdict::notmine : font::Verdict::bad));
    return 0;
  }
  const font::ImportedFont& font = std::get<font::ImportedFont>(imported);
  require(font.height == height);
  require(font.missing >= 0 && font.missing < 256);
  require(font.cut_px >= 0);
  for (const auto& rows : font.rows)
    for (int row = height; row < 16; ++row) require(rows[row] == 0);
  require(reading.verdict == font::Verdict::read);
  require(reading.font.height_px == height && reading.font.count == 256);
  require(reading.font.bitmaps.size() == static_cast<std::size_t>(256 * height));
  require(reading.missing == font.missing);
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < height; ++row)
      require(reading.font.bitmaps[code * height + row] == font.rows[code][row]);
  return 0;
}
