// A BDF the program writes reads back as the font it was written from, as far as BDF holds
// it: a font made of the bytes (any width, height up to 24 rows and glyph count up to 600, a
// table or none whose characters repeat, reach past Unicode, fall among the surrogates or are
// U+0000, with many characters a glyph and sequences of any length, empty ones among them) is
// written as BDF and read at the cell it fits. Each of the first 256 positions whose glyph has a
// character of its own (the first of its table that no earlier glyph has) comes back with that
// glyph's rows and its whole entry, every character and sequence of it that BDF's Unicode
// holds, in order; every other one comes back empty and without one; read again from what it
// writes, the font is the same. Then the written file's MIRTAVON_CODES_* and MIRTAVON_CHARS_*
// properties and ENCODING values are replaced by bytes of the input: whatever they say, the
// reader gives a font of 256 glyphs of the cell or a reason, and no crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "font/formats/utf8.h"
#include "support.h"

using fuzz::require;
using namespace font;

namespace {

// The input's bytes one after another, zeros once they run out.
class Source {
 public:
  Source(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t u16() { return byte() | static_cast<uint32_t>(byte()) << 8; }
  // A character: often one of a few, so that glyphs claim the same ones; else any code,
  // Unicode's or not.
  char32_t character() {
    static constexpr char32_t kFew[] = {0, U'A', 0x430, 0xFFFD, 0xD800, 0x10FFFF, 0x110000, U'?'};
    const uint8_t kind = byte();
    if (kind < 128) return kFew[kind % std::size(kFew)];
    const uint32_t low = u16();
    return static_cast<char32_t>(low | static_cast<uint32_t>(byte() & (kind & 1 ? 0x1F : 0x00)) << 16);
  }
  std::string text(std::size_t most) {
    std::string out;
    for (std::size_t n = byte() % (most + 1); n > 0 && at_ < size_; --n) out += static_cast<char>(byte());
    return out;
  }
  std::vector<uint8_t> rest() const { return std::vector<uint8_t>(data_ + at_, data_ + size_); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr int kMostGlyphs = 600;
constexpr int kMostRows = 24;

Font fontof(Source& in) {
  Font font;
  const uint8_t shape = in.byte();
  font.width_px = shape & 0x80 ? 1 + shape % 16 : 8;
  font.height_px = 1 + in.byte() % kMostRows;
  font.count = 1 + static_cast<int>(in.u16() % kMostGlyphs);
  if (shape & 0x40) {
    std::vector<Mapping> table(static_cast<std::size_t>(font.count));
    for (Mapping& entry : table) {
      for (int n = in.byte() % (shape & 0x20 ? 40 : 4); n > 0; --n) entry.chars.push_back(in.character());
      if (!(shape & 0x20)) continue;
      for (int n = in.byte() % 4; n > 0; --n) {
        std::u32string& sequence = entry.sequences.emplace_back();
        for (int k = in.byte() % 5; k > 0; --k) sequence.push_back(in.character());
      }
    }
    font.unicode = std::move(table);
  }
  const std::vector<uint8_t> rows = in.rest();
  font.bitmaps.resize(static_cast<std::size_t>(font.count) * static_cast<std::size_t>(font.glyphbytes()));
  for (std::size_t n = 0; n < font.bitmaps.size() && !rows.empty(); ++n)
    font.bitmaps[n] = static_cast<uint8_t>(rows[n % rows.size()] + n / rows.size());
  return font;
}

// The cell a font of that height is read into: the lowest of 8, 14 and 16 that holds it.
std::optional<int> cellfor(int height) {
  for (int cell : {8, 14, 16})
    if (height <= cell) return cell;
  return std::nullopt;
}

// What of an entry BDF's Unicode holds: its characters that are characters, and its sequences
// of none but characters.
Mapping unicodeof(const Mapping& entry) {
  Mapping kept;
  std::copy_if(entry.chars.begin(), entry.chars.end(), std::back_inserter(kept.chars), isscalar);
  for (const std::u32string& sequence : entry.sequences)
    if (std::all_of(sequence.begin(), sequence.end(), isscalar)) kept.sequences.push_back(sequence);
  return kept;
}

// The font as it comes back from BDF into a cell of `cell` rows: 256 positions, each the
// glyph's rows and its whole entry where it has a character of its own, else empty.
Font expected(const Font& font, int cell) {
  Font back;
  back.height_px = cell;
  back.layout.format = Format::freetype;
  back.bitmaps.assign(256 * static_cast<std::size_t>(cell), 0);
  std::vector<Mapping> layout(256);
  const std::vector<Mapping> table = tableof(font);
  std::set<char32_t> taken;
  for (int code = 0; code < font.count && code < static_cast<int>(table.size()); ++code) {
    for (char32_t c : table[static_cast<std::size_t>(code)].chars) {
      if (!isscalar(c) || !taken.insert(c).second || code >= 256 || !layout[code].chars.empty()) continue;
      layout[code].chars.push_back(c);
      std::copy_n(font.bitmaps.begin() + code * font.height_px, font.height_px,
                  back.bitmaps.begin() + code * cell);
    }
    if (code < 256 && !layout[code].chars.empty())
      layout[code] = unicodeof(table[static_cast<std::size_t>(code)]);
  }
  back.unicode = std::move(layout);
  return back;
}

// Whether a glyph of the first `count` has a character BDF can hold.
bool anyscalar(const std::vector<Mapping>& table, int count) {
  for (int code = 0; code < count && code < static_cast<int>(table.size()); ++code)
    for (char32_t c : table[static_cast<std::size_t>(code)].chars)
      if (isscalar(c)) return true;
  return false;
}

// A BDF the BDF reader cannot take: refused with a reason, or, of a raw font's size, read as
// the raw font those bytes are (a raw font is known by its size alone).
void refused(const Reading& back, std::size_t filebytes) {
  if (back.verdict == Verdict::read) {
    require(back.font.layout.format == Format::raw);
    require(filebytes == 2048 || filebytes == 3584 || filebytes == 4096);
    return;
  }
  require(back.verdict == Verdict::bad && !back.reason.empty());
}

// Every line of the file that begins with `keyword` given `replace`'s words in place of its own.
std::string replaced(const std::string& text, const std::string& keyword, const std::string& words) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    out += line.starts_with(keyword) ? keyword + words : line;
    out += '\n';
    at = end + 1;
  }
  return out;
}

// Every line of the file that begins with `prefix` given `value` after its name.
std::string revalued(const std::string& text, const std::string& prefix, const std::string& value) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    out += line.starts_with(prefix) ? line.substr(0, line.find(' ')) + value : line;
    out += '\n';
    at = end + 1;
  }
  return out;
}

void hostile(const std::string& text, Source& in, int cell) {
  std::string changed = text;
  const uint8_t which = in.byte();
  if (which & 1) changed = replaced(changed, kBdfCodesProperties[which / 2 % 4], " \"" + in.text(400) + "\"");
  if (which & 32) changed = revalued(changed, kBdfCharsProperty, " \"" + in.text(200) + "\"");
  if (which & 8) changed = replaced(changed, "ENCODING ", in.text(12));
  if (which & 16) changed = replaced(changed, "CHARS ", in.text(6));
  const Reading read = readformat(std::vector<uint8_t>(changed.begin(), changed.end()), {cell});
  if (read.verdict != Verdict::read) {
    require(!read.reason.empty());
    return;
  }
  require(read.font.width_px == 8 && read.font.height_px == cell && read.font.count == 256);
  require(read.font.bitmaps.size() == 256 * static_cast<std::size_t>(cell));
  if (read.font.unicode) require(read.font.unicode->size() == 256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Source in(data, size);
  const Font font = fontof(in);
  const WriteResult written = writeformat(font, Format::bdf, {});
  if (!written.ok()) {
    require(!written.reason.empty());
    require(font.width_px != 8 || !anyscalar(tableof(font), font.count));
    return 0;
  }
  require(font.width_px == 8);
  const std::optional<int> cell = cellfor(font.height_px);
  const Reading back = readformat(written.bytes, {cell.value_or(16)});
  if (!cell) {
    refused(back, written.bytes.size());
    return 0;
  }
  const Font want = expected(font, *cell);
  if (!anyscalar(*want.unicode, 256)) {  // every glyph that has a character is past the 256th
    refused(back, written.bytes.size());
    return 0;
  }
  require(back.verdict == Verdict::read);
  require(back.missing == 0);
  require(back.font == want);
  // Written again from what was read, the same font.
  const WriteResult again = writeformat(back.font, Format::bdf, {});
  require(again.ok());
  const Reading twice = readformat(again.bytes, {*cell});
  require(twice.verdict == Verdict::read && twice.font == want);

  hostile(std::string(written.bytes.begin(), written.bytes.end()), in, *cell);
  return 0;
}
