// The font file: the glyph table packed into bytes and unpacked from them, read by content in
// any format the editor takes and written back in the format it was opened in. The file itself
// is read and written through platform/files.h: a save replaces the old file in one step or
// not at all, and a read touches the font state only once the whole file is in and taken.
#include "font/fontfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "font/editorfont.h"
#include "font/font.h"
#include "font/formats.h"
#include "platform/files.h"

namespace font {

namespace {

bool withinbounds(long long bytes) { return bytes <= kMaxFileBytes; }

// The rows of a raw font file of height into the table, fontsize from height, changed 0.
void unpackfont(const std::vector<uint8_t>& rows, int height) {
  for (int n = 0; n <= 255; ++n)
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) state.table[n][x][y] = 0;
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= height; ++r) {
      const uint8_t row = rows[static_cast<size_t>(n * height + r - 1)];
      for (int x = 1; x <= 8; ++x) state.table[n][x][r] = (row >> (8 - x)) & 1;
    }
  state.fontsize = static_cast<int16_t>(height);
  state.changed = 0;
}

void tell(std::string* why, const std::string& reason) {
  if (why) *why = reason;
}

}  // namespace

int heightforsize(long long bytes) {
  if (bytes == 4096) return 16;
  if (bytes == 3584) return 14;
  if (bytes == 2048) return 8;
  return 0;
}

std::vector<uint8_t> packfont() {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(256 * state.fontsize));
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= state.fontsize; ++r) {
      uint8_t row = 0;
      for (int x = 1; x <= 8; ++x)
        if (state.table[n][x][r] == 1) row = static_cast<uint8_t>(row | 1 << (8 - x));
      bytes.push_back(row);
    }
  return bytes;
}

SaveResult writefont(const char* name) {
  const Font saved = fontforsave(state.opened, packfont(), state.fontsize);
  WriteOptions options;
  options.gzip = state.opened.layout.gzip;
  options.png_scale = state.opened.layout.png_scale;
  WriteResult written = writeformat(saved, state.opened.layout.format, options);
  SaveResult result;
  if (!written.ok()) {
    result.refusal = written.reason;
    return result;
  }
  result.file = platform::write_file_safely(name, written.bytes);
  return result;
}

bool writenewfont(const char* name) { return platform::write_new_file(name, packfont()).ok(); }

void saveasraw() { state.opened = Font{}; }

void saveasnamed(const char* name) {
  saveasraw();
  std::optional<NamedFormat> named = formatforname(name);
  if (!named || !openablename(name)) return;
  state.opened.layout.format = named->format;
  state.opened.layout.gzip = named->gzip;
  if (named->format == Format::psf1 || named->format == Format::psf2) state.opened.unicode = cp437table();
}

ReadResult readfont(const char* name, std::string* why, int height_px, int* missing) {
  platform::FileBytes file = platform::read_file(name, withinbounds);
  if (file.status.missing()) return ReadResult::missing;
  if (!file.status.ok()) {
    tell(why, file.status.error != 0 ? file.status.reason() : "not a regular file of at most 64 MiB");
    return ReadResult::notfont;
  }
  Reading reading = readformat(file.bytes, {height_px});
  if (reading.verdict != Verdict::read) {
    tell(why, reading.reason);
    return ReadResult::notfont;
  }
  if (std::optional<std::string> refusal = editorrefusal(reading.font)) {
    tell(why, *refusal);
    return ReadResult::notfont;
  }
  unpackfont(editorrows(reading.font), reading.font.height_px);
  reading.font.bitmaps.clear();
  state.opened = std::move(reading.font);
  if (missing) *missing = reading.missing;
  return ReadResult::read;
}

bool savesinplace() { return state.opened.layout.format != Format::freetype; }

}  // namespace font
