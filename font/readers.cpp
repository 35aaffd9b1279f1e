// The list of readers, reading by content, writing by format, and the formats' names.
#include <algorithm>
#include <array>
#include <cctype>

#include "font/formats.h"
#include "platform/codecs/compress.h"
#include "platform/cp437.h"

namespace font {

namespace {

// Tried in order; a new reader goes in here. Raw comes last: it knows a font only by its size,
// so any reader that recognises the bytes by their magic speaks first. FreeType comes after
// the readers that take their formats exactly, and before raw, so that a BDF, PCF or
// TrueType file of a raw font's size is still read as what it is.
constexpr NamedReader kReaders[] = {
    {"PSF1", readpsf1}, {"PSF2", readpsf2},           {"gzip", readgzip},
    {"PNG", readpng},   {"FreeType", readfreetype16}, {"raw", readraw},
};

Reading gunzipped(Bytes bytes, const ReadOptions& options);

// The readers that take options are called with them; the list holds them with the defaults.
Reading readwith(const NamedReader& reader, Bytes bytes, const ReadOptions& options) {
  if (reader.read == readgzip) return gunzipped(bytes, options);
  if (reader.read == readfreetype16) return readfreetype(bytes, options.height_px);
  return reader.read(bytes);
}

Reading firstof(Bytes bytes, bool inside_gzip, const ReadOptions& options) {
  Reading first_bad;
  for (const NamedReader& reader : kReaders) {
    if (inside_gzip && reader.read == readgzip) continue;  // one stream, not a stream in a stream
    Reading result = readwith(reader, bytes, options);
    if (result.verdict == Verdict::read) return result;
    if (result.verdict == Verdict::bad && first_bad.verdict != Verdict::bad) first_bad = std::move(result);
  }
  if (first_bad.verdict == Verdict::bad) return first_bad;
  return {Verdict::bad, {}, kNoFormat};
}

// The stand-ins a code page 437 glyph serves for beside its own character.
struct Standins {
  uint8_t code;
  std::array<char32_t, 4> chars;  // 0 ends the list
};
constexpr Standins kStandins[] = {
    {0x04, {0x25C6}},
    {0x10, {0x25B6}},
    {0x11, {0x25C0}},
    {0x22, {0x00A8}},
    {0x2C, {0x00B8}},
    {0x2D, {0x00AD}},
    {0x41, {0x00C0, 0x00C1, 0x00C2, 0x00C3}},
    {0x43, {0x00A9}},
    {0x45, {0x00C8, 0x00CA, 0x00CB}},
    {0x49, {0x00CC, 0x00CD, 0x00CE, 0x00CF}},
    {0x4B, {0x212A}},
    {0x4F, {0x00D2, 0x00D3, 0x00D4, 0x00D5}},
    {0x52, {0x00AE}},
    {0x55, {0x00D9, 0x00DA, 0x00DB}},
    {0x59, {0x00DD}},
    {0x61, {0x00E3}},
    {0x6F, {0x00F5}},
    {0x78, {0x00D7}},
    {0x79, {0x00FD}},
    {0x8F, {0x212B}},
    {0xE1, {0x03B2}},
    {0xE6, {0x03BC}},
    {0xE8, {0x00D8}},
    {0xEA, {0x2126}},
    {0xED, {0x00F8}},
    {0xFE, {0xFFFD}},
};

}  // namespace

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::span<const NamedReader> readers() { return kReaders; }

Reading readformat(Bytes bytes, const ReadOptions& options) { return firstof(bytes, false, options); }

Reading readgzip(Bytes bytes) { return gunzipped(bytes, {}); }

namespace {

Reading gunzipped(Bytes bytes, const ReadOptions& options) {
  if (!platform::is_gzip(bytes.data(), bytes.size())) return {};
  platform::Inflated inflated = platform::gunzip(bytes.data(), bytes.size(), kMaxInflatedBytes);
  if (!inflated.error.empty()) return {Verdict::bad, {}, inflated.error};
  Reading inner = firstof(inflated.bytes, true, options);
  if (inner.verdict == Verdict::read) inner.font.layout.gzip = true;
  return inner;
}

}  // namespace

WriteResult writeformat(const Font& font, Format format, const WriteOptions& options) {
  if (font.width_px < 1 || font.height_px < 1 || font.count < 1 ||
      font.bitmaps.size() != static_cast<std::size_t>(font.count) * static_cast<std::size_t>(font.glyphbytes()) ||
      (font.unicode && font.unicode->size() != static_cast<std::size_t>(font.count)))
    return {{}, "the font's glyphs do not match its size and count"};
  WriteResult result;
  switch (format) {
    case Format::raw:
      result = writeraw(font);
      break;
    case Format::psf1:
      result = writepsf1(font);
      break;
    case Format::psf2:
      result = writepsf2(font);
      break;
    case Format::png:
      result = writepng(font, options.png_scale);
      break;
    case Format::bdf:
      result = writebdf(font, options.name);
      break;
    case Format::c:
      result = writec(font, options.name);
      break;
    case Format::freetype:
      return {{}, "fonts read through FreeType are not written in their own format"};
  }
  if (!result.ok() || !options.gzip) return result;
  if (format == Format::png || format == Format::bdf || format == Format::c)
    return {{}, "only PSF and raw fonts are written gzipped"};
  std::vector<uint8_t> packed = platform::gzip(result.bytes.data(), result.bytes.size());
  if (packed.empty()) return {{}, "the gzip stream could not be made"};
  return {packed, ""};
}

std::optional<NamedFormat> formatforname(std::string_view name) {
  std::string low = lowercase(name);
  bool gzip = false;
  if (low.ends_with(".gz")) {
    gzip = true;
    low.resize(low.size() - 3);
  }
  struct Ending {
    const char* ext;
    Format format;
  };
  static constexpr Ending kEndings[] = {
      {".psf", Format::psf2}, {".psfu", Format::psf2}, {".bdf", Format::bdf}, {".png", Format::png},
      {".h", Format::c},      {".c", Format::c},       {".vgx", Format::raw}, {".fnt", Format::raw},
      {".f08", Format::raw},  {".f14", Format::raw},   {".f16", Format::raw}, {".raw", Format::raw},
      {".bin", Format::raw},
  };
  for (const Ending& ending : kEndings)
    if (low.ends_with(ending.ext)) {
      if (gzip && ending.format != Format::psf2 && ending.format != Format::raw) return std::nullopt;
      return NamedFormat{ending.format, gzip};
    }
  return std::nullopt;
}

std::optional<Format> formatfortag(std::string_view tag) {
  if (tag == "psf1") return Format::psf1;
  if (tag == "psf2") return Format::psf2;
  if (tag == "bdf") return Format::bdf;
  if (tag == "png") return Format::png;
  if (tag == "c") return Format::c;
  if (tag == "raw") return Format::raw;
  return std::nullopt;
}

std::vector<Mapping> cp437table() {
  std::vector<Mapping> table(256);
  for (int code = 0; code < 256; ++code)
    table[static_cast<std::size_t>(code)].chars.push_back(
        platform::cp437_to_unicode(static_cast<uint8_t>(code)));
  for (const Standins& standins : kStandins)
    for (char32_t c : standins.chars)
      if (c != 0) table[standins.code].chars.push_back(c);
  return table;
}

std::vector<Mapping> tableof(const Font& font) {
  if (font.unicode) return *font.unicode;
  std::vector<Mapping> table = cp437table();
  table.resize(static_cast<std::size_t>(font.count));
  return table;
}

}  // namespace font
