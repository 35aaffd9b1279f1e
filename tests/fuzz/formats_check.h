// What every reader of the font formats promises, checked on any bytes: it says "not mine",
// or refuses with a reason, or gives a font whose bitmaps and table have the sizes its header
// says; and a font it gives, written back in its own format, reads back the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "font/formats/formats.h"
#include "support.h"

namespace fuzzcheck {

using fuzz::require;

inline void checkreader(font::Reader reader, const uint8_t* data, std::size_t size) {
  font::Reading reading = reader(font::Bytes(data, size), {});
  if (reading.verdict == font::Verdict::notmine) return;
  if (reading.verdict == font::Verdict::bad) {
    require(!reading.reason.empty());
    return;
  }
  const font::Font& font = reading.font;
  require(font.width_px > 0 && font.height_px > 0 && font.count > 0);
  require(font.bitmaps.size() ==
          static_cast<std::size_t>(font.count) * static_cast<std::size_t>(font.glyphbytes()));
  if (font.unicode) require(font.unicode->size() == static_cast<std::size_t>(font.count));

  font::WriteOptions options;
  options.gzip = font.layout.gzip;
  options.png_scale = font.layout.png.scale;
  font::WriteResult written = font::writeformat(font, font.layout.format, options);
  if (!written.ok()) return;  // a table PSF1 cannot hold, a scale beyond the writer's
  font::Reading again = reader(written.bytes, {});
  require(again.verdict == font::Verdict::read);
  require(again.font.bitmaps == font.bitmaps);
  require(again.font.unicode == font.unicode);
  require(again.font.height_px == font.height_px && again.font.width_px == font.width_px);
}

}  // namespace fuzzcheck
