// The font file: the glyph table (packed and unpacked as a Font by font.h) read from a file of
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
#include "font/formats/formats.h"
#include "font/openfont.h"
#include "platform/files.h"

namespace font {

int heightforsize(long long bytes) {
  if (bytes == 4096) return 16;
  if (bytes == 3584) return 14;
  if (bytes == 2048) return 8;
  return 0;
}

WriteResult fontbytes(const char* name, const Font& opened) {
  const Font glyphs = packtable();
  const Font saved = fontforsave(opened, glyphs.bitmaps, glyphs.height_px);
  WriteOptions options;
  options.gzip = opened.layout.gzip;
  options.png_scale = opened.layout.png.scale;
  options.name = namestem(name);
  return writeformat(saved, opened.layout.format, options);
}

namespace {

// Whether a name of format `named` keeps the font in the format it was opened in: the same
// format, or one named by the same endings (PSF1 and PSF2 both by ".psf").
bool sameformat(Format opened, Format named) {
  return formatinfo(opened).namedas == formatinfo(named).namedas;
}

}  // namespace

std::optional<Font> layoutforname(const char* name) {
  const std::optional<NamedFormat> named = formatforname(name);
  if (!named) return std::nullopt;
  Font opened = state.opened;
  if (!sameformat(opened.layout.format, named->format)) {
    opened.layout = Layout{};
    opened.layout.format = named->format;
    // Into another format a font without a table takes the table of the code page its
    // name tells, as the one it is shown in.
    const std::vector<Mapping>* table = state.codepage.empty() ? nullptr : codepagetable(state.codepage);
    if (!opened.unicode && table) {
      opened.unicode = *table;
      opened.unicode->resize(static_cast<std::size_t>(opened.count));
    }
  }
  opened.layout.gzip = named->gzip;
  return opened;
}

SaveResult writefont(const char* name) {
  WriteResult written = fontbytes(name, state.opened);
  SaveResult result;
  if (!written.ok()) {
    result.refusal = written.reason;
    return result;
  }
  result.file = platform::write_file_safely(name, written.bytes);
  return result;
}

RescueFont rescuefont() {
  const FormatInfo& info = formatinfo(state.opened.layout.format);
  if (info.write) {
    Font plain = state.opened;
    plain.layout.gzip = false;
    WriteResult written = fontbytes(state.filename, plain);
    if (written.ok()) return {std::move(written.bytes), info.ending};
  }
  return {writeraw(packtable()).bytes, formatinfo(kPlainFormat).ending};
}

void saveasraw() { state.opened = Font{}; }

void saveasnamed(const char* name, const std::string& codepage) {
  saveasraw();
  std::optional<NamedFormat> named = formatforname(name);
  if (!named) return;
  state.opened.layout.format = named->format;
  state.opened.layout.gzip = named->gzip;
  if (const std::vector<Mapping>* table = codepage.empty() ? nullptr : codepagetable(codepage))
    state.opened.unicode = *table;
}

OpenResult readfont(const char* name, int height_px, const std::string& codepage) {
  OpenedFont opened = openfont(name, {{height_px, nullptr, codepage}});
  if (!opened.ok()) return opened;
  unpacktable(opened.font);
  state.changed = 0;
  opened.font.bitmaps.clear();
  state.opened = std::move(opened.font);
  state.codepage = codepage.empty() && !state.opened.unicode ? namedcodepage(name) : "";
  return opened;
}

bool savesinplace() { return formatinfo(state.opened.layout.format).inplace; }

}  // namespace font
