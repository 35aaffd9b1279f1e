// Every format that is both written and read gives back the font it was given: a font made
// of the bytes (any width, height and glyph count, a table or none, a layout of any of these
// formats) is written as raw, PSF1, PSF2 and PNG, plain and gzipped where the format may be;
// each writer takes exactly the fonts its format holds, and what it wrote reads back as the
// same glyphs (and table, where the format keeps one), padded with empty ones to the count the
// format has, and is written again as the same bytes. BDF is read through FreeType, made for
// the editor's cell: fuzz_bdfroundtrip is its round trip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/formats/formats.h"
#include "font/formats/utf8.h"
#include "platform/codecs/compress.h"
#include "support.h"

using fuzz::require;
using namespace font;

namespace {

constexpr int kMostGlyphBytes = 64 * 1024;

// The input's bytes one after another, zeros once they run out.
class Source {
 public:
  Source(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t u16() { return byte() | static_cast<uint32_t>(byte()) << 8; }
  // A character: mostly within the Basic Multilingual Plane, sometimes none of Unicode's.
  char32_t character() {
    const uint32_t low = u16();
    const uint8_t high = byte();
    return high & 0x80 ? static_cast<char32_t>(low | (high & 0x7F) << 16) : low;
  }
  // The bytes not yet taken.
  std::vector<uint8_t> rest() const { return std::vector<uint8_t>(data_ + at_, data_ + size_); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

Mapping entryof(Source& in) {
  Mapping entry;
  const uint8_t shape = in.byte();
  for (int n = 0; n < shape % 3; ++n) entry.chars.push_back(in.character());
  for (int s = 0; s < (shape / 3) % 3; ++s) {
    std::u32string& sequence = entry.sequences.emplace_back();
    for (int n = 0; n < (shape / 9) % 3; ++n) sequence.push_back(in.character());
  }
  return entry;
}

struct Made {
  Font font;
  WriteOptions options;
};

Made fontof(const uint8_t* data, std::size_t size) {
  Source in(data, size);
  Made made;
  Font& font = made.font;
  const uint8_t shape = in.byte();
  font.width_px = shape & 0x80 ? 1 + shape % 40 : 8;
  font.height_px = 1 + in.byte();
  font.count = 1 + static_cast<int>(in.u16() % 1024);
  // At most 64 KiB of glyphs, which 512 glyphs of 8 x 128 and 256 of 8 x 255 fit, so that a run
  // tries many fonts rather than a few large ones.
  font.count = std::min(font.count, std::max(1, kMostGlyphBytes / font.glyphbytes()));
  const uint8_t kind = in.byte();
  constexpr Format kLayouts[] = {Format::raw, Format::psf1, Format::psf2, Format::png};
  font.layout.format = kLayouts[kind % 4];
  font.layout.psf.flags = font.layout.format == Format::psf1 ? in.byte() % 8 : in.u16() | in.u16() << 16;
  if (font.layout.format == Format::psf2)
    for (int n = in.byte() % 8; n > 0; --n) font.layout.psf.header_extra.push_back(in.byte());
  font.layout.png.light_on_dark = (kind & 0x10) != 0;
  made.options.png_scale = kind & 0x20 ? 2 : 1;
  if (kind & 0x40) {
    std::vector<Mapping> table;
    for (int n = 0; n < font.count; ++n) table.push_back(entryof(in));
    font.unicode = std::move(table);
  }
  const std::vector<uint8_t> rows = in.rest();
  font.bitmaps.resize(static_cast<std::size_t>(font.count) * static_cast<std::size_t>(font.glyphbytes()));
  for (std::size_t n = 0; n < font.bitmaps.size() && !rows.empty(); ++n)
    font.bitmaps[n] = static_cast<uint8_t>(rows[n % rows.size()] + n / rows.size());
  return made;
}

bool everycharacter(const Font& font, bool (*fits)(char32_t)) {
  if (!font.unicode) return true;
  for (const Mapping& entry : *font.unicode) {
    for (char32_t c : entry.chars)
      if (!fits(c)) return false;
    for (const std::u32string& sequence : entry.sequences)
      for (char32_t c : sequence)
        if (!fits(c)) return false;
  }
  return true;
}

// The glyphs a file of format holds for font; 0 when the format cannot hold it.
int countfor(const Font& font, Format format) {
  const bool eight = font.width_px == 8;
  switch (format) {
    case Format::raw:
      return eight && font.count <= 256 &&
                     (font.height_px == 8 || font.height_px == 14 || font.height_px == 16)
                 ? 256
                 : 0;
    case Format::psf1: {
      if (!eight || font.height_px > 255 || font.count > 512) return 0;
      if (!everycharacter(font, [](char32_t c) { return c < 0xFFFE; })) return 0;
      const bool has512 = font.layout.format == Format::psf1 && (font.layout.psf.flags & 0x01);
      return font.count > 256 || has512 ? 512 : 256;
    }
    case Format::psf2:
      return everycharacter(font, [](char32_t c) { return isscalar(c); }) ? font.count : 0;
    case Format::png:
      return eight && font.count <= 256 && font.height_px <= 32 ? 256 : 0;
    default:
      return 0;
  }
}

// Reads what was written in format: raw by its own reader, since a raw font is known by its
// size alone and may begin like a file of any other format; the others by their content.
Reading readback(const std::vector<uint8_t>& bytes, Format format, bool gzip) {
  if (format != Format::raw) return readformat(bytes);
  if (!gzip) return readraw(bytes);
  platform::Inflated plain = platform::gunzip(bytes.data(), bytes.size(), kMaxInflatedBytes);
  require(plain.error.empty());
  return readraw(plain.bytes);
}

void roundtrip(const Made& made, Format format, bool gzip) {
  const Font& font = made.font;
  WriteOptions options = made.options;
  options.gzip = gzip;
  const WriteResult written = writeformat(font, format, options);
  const int count = countfor(font, format);
  require(written.ok() == (count > 0));
  if (!written.ok()) {
    require(!written.reason.empty());
    return;
  }
  const Reading back = readback(written.bytes, format, gzip);
  require(back.verdict == Verdict::read);
  const Font& read = back.font;
  require(read.layout.format == format);
  require(read.width_px == font.width_px && read.height_px == font.height_px && read.count == count);
  std::vector<uint8_t> bitmaps = font.bitmaps;
  bitmaps.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(font.glyphbytes()));
  require(read.bitmaps == bitmaps);
  if ((format == Format::psf1 || format == Format::psf2) && font.unicode) {
    std::vector<Mapping> table = *font.unicode;
    table.resize(static_cast<std::size_t>(count));
    require(read.unicode == table);
  } else {
    require(!read.unicode);
  }
  if (format == Format::png) {
    require(read.layout.png.scale == options.png_scale);
    require(read.layout.png.light_on_dark ==
            (font.layout.format == Format::png && font.layout.png.light_on_dark));
  }
  // Saved unchanged, the same file.
  const WriteResult again = writeformat(read, format, options);
  require(again.ok() && again.bytes == written.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const Made made = fontof(data, size);
  for (Format format : {Format::raw, Format::psf1, Format::psf2, Format::png}) {
    roundtrip(made, format, false);
    if (formatinfo(format).gzippable) roundtrip(made, format, true);
  }
  return 0;
}
