// PSF1 and PSF2, the Linux console's font files.
//
// PSF1: magic 36 04, a mode byte (0x01 512 glyphs, 0x02 a Unicode table, 0x04 a Unicode table
// that may hold sequences) and the bytes a glyph takes, which is its height: glyphs are 8 pixels wide. The
// table follows the glyphs: for each glyph, u16 LE characters, FFFE before each sequence, FFFF
// at the end of the glyph's entry.
// PSF2: magic 72 B5 4A 86 and seven u32 LE fields (version 0, header size, flags with bit 0 for
// a table, glyph count, bytes a glyph, height, width); the table is UTF-8, with FE before each
// sequence and FF at the end of each entry.
//
// Everything after the table, and a PSF2 header longer than 32 bytes, is kept in the layout, so
// a font is written back as it was read.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "font/formats/formats.h"
#include "font/formats/utf8.h"
#include "platform/cp437.h"

namespace font {

namespace {

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf2HeaderBytes = 32;
constexpr uint32_t kMaxSidePx = 1024;  // far beyond any console font, small enough for int

Reading bad(std::string reason) { return {Verdict::bad, {}, std::move(reason)}; }

uint32_t u16at(Bytes bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
uint32_t u32at(Bytes bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
void putu16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putu32(std::vector<uint8_t>& out, uint32_t v) {
  for (int n = 0; n < 4; ++n) out.push_back(static_cast<uint8_t>(v >> (8 * n)));
}

bool startswith(Bytes bytes, std::span<const uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::string glyphsbytes(uint64_t count, uint64_t each) {
  return std::to_string(count) + " glyphs of " + std::to_string(each) + " bytes";
}

// What readentry16 and readentry8 answer when the table would take more than kMaxTableBytes.
constexpr const char* kTableFull = "full";

// Adds what one more part of a table takes in memory to its cost; false once the table would
// take more than kMaxTableBytes.
bool affordable(std::size_t& cost, std::size_t more) {
  cost += more;
  return cost <= kMaxTableBytes;
}

std::string tablefullreason() {
  return "Unicode table would take more than " + std::to_string(kMaxTableBytes / (1024 * 1024)) +
         " MiB of memory";
}

// Reads one glyph's entry of a PSF1 table from at, adding what it takes to cost: an empty
// reason when it is whole, "end" when it runs past the end, kTableFull.
std::string readentry16(Bytes bytes, std::size_t& at, Mapping& entry, std::size_t& cost) {
  std::u32string* sequence = nullptr;
  while (at + 2 <= bytes.size()) {
    const uint32_t value = u16at(bytes, at);
    at += 2;
    if (value == 0xFFFF) return "";
    if (!affordable(cost, value == 0xFFFE ? sizeof(std::u32string) : sizeof(char32_t))) return kTableFull;
    if (value == 0xFFFE) {
      sequence = &entry.sequences.emplace_back();
    } else if (sequence) {
      sequence->push_back(value);
    } else {
      entry.chars.push_back(value);
    }
  }
  return "end";
}

// Reads one glyph's entry of a PSF2 table, as readentry16 does; or the fault of its UTF-8.
std::string readentry8(Bytes bytes, std::size_t& at, Mapping& entry, std::size_t& cost) {
  std::u32string* sequence = nullptr;
  while (at < bytes.size()) {
    if (bytes[at] == 0xFF) {
      ++at;
      return "";
    }
    if (!affordable(cost, bytes[at] == 0xFE ? sizeof(std::u32string) : sizeof(char32_t))) return kTableFull;
    if (bytes[at] == 0xFE) {
      ++at;
      sequence = &entry.sequences.emplace_back();
      continue;
    }
    std::optional<char32_t> c = getutf8(bytes, at);
    if (!c) return "bad UTF-8 at byte " + std::to_string(at);
    if (sequence) {
      sequence->push_back(*c);
    } else {
      entry.chars.push_back(*c);
    }
  }
  return "end";
}

// The table of either version from at, one entry for each of count glyphs; bad when it is cut
// short or malformed, or would take more memory than kMaxTableBytes.
Reading readtable(Bytes bytes, std::size_t& at, int count, bool utf8, std::vector<Mapping>& table) {
  std::size_t cost = 0;
  if (!affordable(cost, static_cast<std::size_t>(count) * sizeof(Mapping))) return bad(tablefullreason());
  table.resize(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    if (at >= bytes.size()) return bad("Unicode table ends before the entry of glyph " + std::to_string(n));
    Mapping& entry = table[static_cast<std::size_t>(n)];
    const std::string fault = utf8 ? readentry8(bytes, at, entry, cost) : readentry16(bytes, at, entry, cost);
    if (fault == "end") return bad("Unicode table ends inside the entry of glyph " + std::to_string(n));
    if (fault == kTableFull) return bad(tablefullreason());
    if (!fault.empty()) return bad("Unicode table has " + fault);
  }
  return {Verdict::read, {}, ""};
}

// A font of more glyphs than kMaxGlyphs, or one the caller refuses for its size and count,
// turned away before its glyphs are held. A file of a raw font's size is read whole all the
// same: it may be a raw font that begins like a PSF.
std::optional<Reading> refusal(Bytes bytes, const Font& font, const ReadOptions& options,
                               const char* version) {
  if (readraw(bytes).verdict == Verdict::read) return std::nullopt;
  std::optional<std::string> reason;
  if (options.refusal) reason = options.refusal(font);
  if (!reason && font.count > kMaxGlyphs)
    reason = std::string(version) + " of " + std::to_string(font.count) + " glyphs; at most " +
             std::to_string(kMaxGlyphs) + " are read";
  if (!reason) return std::nullopt;
  Reading refused = bad(std::move(*reason));
  refused.refused = true;
  return refused;
}

// The glyphs and the table of either version, from the offset where the glyphs start.
Reading readbody(Bytes bytes, std::size_t start, Font font, bool hastable, bool utf8, const char* version,
                 const ReadOptions& options) {
  const uint64_t glyphs = static_cast<uint64_t>(font.count) * static_cast<uint64_t>(font.glyphbytes());
  if (bytes.size() - start < glyphs)
    return bad(std::string(version) + " of " + std::to_string(bytes.size()) + " bytes cannot hold " +
               glyphsbytes(static_cast<uint64_t>(font.count), static_cast<uint64_t>(font.glyphbytes())));
  if (std::optional<Reading> refused = refusal(bytes, font, options, version)) return std::move(*refused);
  font.bitmaps.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start + glyphs));
  std::size_t at = start + glyphs;
  if (hastable) {
    std::vector<Mapping> table;
    Reading read = readtable(bytes, at, font.count, utf8, table);
    if (read.verdict != Verdict::read) return read;
    font.unicode = std::move(table);
  }
  // A file of a raw font's size that only parses with bytes left over is a raw font whose
  // first glyph happens to begin like a PSF.
  if (at < bytes.size() && readraw(bytes).verdict == Verdict::read) return {};
  font.layout.psf.trailer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return {Verdict::read, std::move(font), ""};
}

// What a PSF header tells: the font it describes (no glyphs, no table yet) or why it is bad,
// where the glyphs start and whether a table follows them.
struct PsfHeader {
  Reading reading;
  std::size_t start = 0;
  bool hastable = false;
};

PsfHeader psf1header(Bytes bytes) {
  if (!startswith(bytes, kPsf1Magic)) return {};
  if (bytes.size() < 4) return {bad("PSF1 header cut short")};
  const uint32_t mode = bytes[2];
  if (mode > 0x07) return {bad("unknown PSF1 mode " + std::to_string(mode))};
  if (bytes[3] == 0) return {bad("PSF1 glyphs of 0 bytes")};
  Font font;
  font.width_px = 8;
  font.height_px = bytes[3];
  font.count = mode & kPsf1Has512 ? 512 : 256;
  font.layout.format = Format::psf1;
  font.layout.psf.flags = mode;
  return {{Verdict::read, std::move(font), ""}, 4, (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0};
}

// The header of a PSF2 file of filebytes bytes, of which bytes are the first (all of them, or
// the start the open dialog glances at: the header's extra bytes are kept as far as it goes).
PsfHeader psf2header(Bytes bytes, uint64_t filebytes) {
  if (!startswith(bytes, kPsf2Magic)) return {};
  if (bytes.size() < kPsf2HeaderBytes) return {bad("PSF2 header cut short")};
  const uint32_t version = u32at(bytes, 4), headersize = u32at(bytes, 8), flags = u32at(bytes, 12);
  const uint32_t count = u32at(bytes, 16), each = u32at(bytes, 20), height = u32at(bytes, 24),
                 width = u32at(bytes, 28);
  if (version != 0) return {bad("unknown PSF2 version " + std::to_string(version))};
  if (headersize < kPsf2HeaderBytes || headersize > filebytes)
    return {bad("PSF2 header size " + std::to_string(headersize) + " does not fit the file")};
  if (width == 0 || height == 0 || width > kMaxSidePx || height > kMaxSidePx)
    return {bad("PSF2 glyphs of " + std::to_string(width) + " x " + std::to_string(height) + " pixels")};
  if (each != height * ((width + 7) / 8))
    return {bad("PSF2 glyphs of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels cannot take " + std::to_string(each) + " bytes")};
  if (count == 0) return {bad("PSF2 file of no glyphs")};
  if (count > filebytes)  // keeps the count within an int; readbody checks the exact size
    return {
        bad("PSF2 file of " + std::to_string(filebytes) + " bytes cannot hold " + glyphsbytes(count, each))};
  Font font;
  font.width_px = static_cast<int>(width);
  font.height_px = static_cast<int>(height);
  font.count = static_cast<int>(count);
  font.layout.format = Format::psf2;
  font.layout.psf.flags = flags;
  font.layout.psf.header_extra.assign(bytes.begin() + kPsf2HeaderBytes,
                                      bytes.begin() + std::min<std::size_t>(headersize, bytes.size()));
  return {{Verdict::read, std::move(font), ""}, headersize, (flags & kPsf2HasTable) != 0};
}

// Whether a file of that many bytes has a raw font's size: such a file is read whole, as it may
// be a raw font that begins like a PSF.
bool rawsize(long long filebytes) { return glanceraw({}, filebytes, {}).verdict == Verdict::read; }

// The font a header describes as a glance answers it: bad when the file cannot hold its glyphs,
// refused as readbody refuses it.
Reading glanced(PsfHeader& header, long long filebytes, const char* version, const ReadOptions& options) {
  Font& font = header.reading.font;
  const uint64_t glyphs = static_cast<uint64_t>(font.count) * static_cast<uint64_t>(font.glyphbytes());
  if (filebytes >= 0 && static_cast<uint64_t>(filebytes) - header.start < glyphs)
    return bad(std::string(version) + " of " + std::to_string(filebytes) + " bytes cannot hold " +
               glyphsbytes(static_cast<uint64_t>(font.count), static_cast<uint64_t>(font.glyphbytes())));
  if (std::optional<Reading> refused = refusal({}, font, options, version)) return std::move(*refused);
  return std::move(header.reading);
}

// The table to write, with one entry for each glyph written; nothing when there is none.
std::optional<std::vector<Mapping>> paddedtable(const Font& font, int glyphs) {
  if (!font.unicode) return std::nullopt;
  std::vector<Mapping> table = *font.unicode;
  table.resize(static_cast<std::size_t>(glyphs));
  return table;
}

bool hassequences(const std::vector<Mapping>& table) {
  return std::any_of(table.begin(), table.end(), [](const Mapping& m) { return !m.sequences.empty(); });
}

std::string hexof(char32_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  return "U+" + out;
}

// The bitmaps for glyphs glyphs (empty ones added after the font's own).
std::vector<uint8_t> paddedbitmaps(const Font& font, int glyphs) {
  std::vector<uint8_t> out = font.bitmaps;
  out.resize(static_cast<std::size_t>(glyphs) * static_cast<std::size_t>(font.glyphbytes()));
  return out;
}

}  // namespace

Reading readpsf1(Bytes bytes, const ReadOptions& options) {
  PsfHeader header = psf1header(bytes);
  if (header.reading.verdict != Verdict::read) return std::move(header.reading);
  return readbody(bytes, header.start, std::move(header.reading.font), header.hastable, false, "PSF1 file",
                  options);
}

Reading readpsf2(Bytes bytes, const ReadOptions& options) {
  PsfHeader header = psf2header(bytes, bytes.size());
  if (header.reading.verdict != Verdict::read) return std::move(header.reading);
  return readbody(bytes, header.start, std::move(header.reading.font), header.hastable, true, "PSF2 file",
                  options);
}

Reading glancepsf1(Bytes start, long long filebytes, const ReadOptions& options) {
  if (!startswith(start, kPsf1Magic) || rawsize(filebytes)) return {};
  PsfHeader header = psf1header(start);
  if (header.reading.verdict != Verdict::read) return std::move(header.reading);
  return glanced(header, filebytes, "PSF1 file", options);
}

Reading glancepsf2(Bytes start, long long filebytes, const ReadOptions& options) {
  if (!startswith(start, kPsf2Magic) || rawsize(filebytes)) return {};
  PsfHeader header = psf2header(start, filebytes < 0 ? UINT64_MAX : static_cast<uint64_t>(filebytes));
  if (header.reading.verdict != Verdict::read) return std::move(header.reading);
  return glanced(header, filebytes, "PSF2 file", options);
}

WriteResult writepsf1(const Font& font) {
  if (font.width_px != 8) return {{}, "PSF1 holds only glyphs 8 pixels wide"};
  if (font.height_px > 255) return {{}, "PSF1 holds glyphs of at most 255 rows"};
  if (font.count > 512) return {{}, "PSF1 holds at most 512 glyphs"};
  const bool same = font.layout.format == Format::psf1;
  uint32_t mode = same ? font.layout.psf.flags : 0;
  if (font.count > 256) mode |= kPsf1Has512;
  const int glyphs = mode & kPsf1Has512 ? 512 : 256;
  std::optional<std::vector<Mapping>> table = paddedtable(font, glyphs);
  // A table is marked by one bit of the two: "sequences" says there is a table as well, and
  // kbd refuses a mode with both. A file that marked its table without "sequences" keeps that
  // mark whatever its table holds: kbd and readpsf1 read sequences under either.
  const uint32_t marks = mode & (kPsf1HasTable | kPsf1HasSequences);
  if (!table) {
    mode &= ~(kPsf1HasTable | kPsf1HasSequences);
  } else if (marks == 0) {
    mode |= hassequences(*table) ? kPsf1HasSequences : kPsf1HasTable;
  } else if (marks != kPsf1HasTable) {
    mode = (mode & ~kPsf1HasTable) | kPsf1HasSequences;  // both marks, or "sequences" alone
  }
  std::vector<uint8_t> out{kPsf1Magic[0], kPsf1Magic[1], static_cast<uint8_t>(mode),
                           static_cast<uint8_t>(font.height_px)};
  std::vector<uint8_t> bitmaps = paddedbitmaps(font, glyphs);
  out.insert(out.end(), bitmaps.begin(), bitmaps.end());
  if (table) {
    for (const Mapping& entry : *table) {
      for (char32_t c : entry.chars) {
        if (c >= 0xFFFE) return {{}, "PSF1 cannot hold the character " + hexof(c)};
        putu16(out, c);
      }
      for (const std::u32string& sequence : entry.sequences) {
        putu16(out, 0xFFFE);
        for (char32_t c : sequence) {
          if (c >= 0xFFFE) return {{}, "PSF1 cannot hold the character " + hexof(c)};
          putu16(out, c);
        }
      }
      putu16(out, 0xFFFF);
    }
  }
  if (same) out.insert(out.end(), font.layout.psf.trailer.begin(), font.layout.psf.trailer.end());
  return {out, ""};
}

WriteResult writepsf2(const Font& font) {
  const bool same = font.layout.format == Format::psf2;
  const std::vector<uint8_t> extra = same ? font.layout.psf.header_extra : std::vector<uint8_t>{};
  uint32_t flags = same ? font.layout.psf.flags : 0;
  std::optional<std::vector<Mapping>> table = paddedtable(font, font.count);
  flags = table ? flags | kPsf2HasTable : flags & ~kPsf2HasTable;
  std::vector<uint8_t> out(std::begin(kPsf2Magic), std::end(kPsf2Magic));
  putu32(out, 0);
  putu32(out, static_cast<uint32_t>(kPsf2HeaderBytes + extra.size()));
  putu32(out, flags);
  putu32(out, static_cast<uint32_t>(font.count));
  putu32(out, static_cast<uint32_t>(font.glyphbytes()));
  putu32(out, static_cast<uint32_t>(font.height_px));
  putu32(out, static_cast<uint32_t>(font.width_px));
  out.insert(out.end(), extra.begin(), extra.end());
  std::vector<uint8_t> bitmaps = paddedbitmaps(font, font.count);
  out.insert(out.end(), bitmaps.begin(), bitmaps.end());
  if (table) {
    std::string text;
    for (const Mapping& entry : *table) {
      for (char32_t c : entry.chars) {
        if (!isscalar(c)) return {{}, "PSF2 cannot hold the character " + hexof(c)};
        platform::append_utf8(text, c);
      }
      for (const std::u32string& sequence : entry.sequences) {
        text += '\xFE';
        for (char32_t c : sequence) {
          if (!isscalar(c)) return {{}, "PSF2 cannot hold the character " + hexof(c)};
          platform::append_utf8(text, c);
        }
      }
      text += '\xFF';
    }
    out.insert(out.end(), text.begin(), text.end());
  }
  if (same) out.insert(out.end(), font.layout.psf.trailer.begin(), font.layout.psf.trailer.end());
  return {out, ""};
}

}  // namespace font
