// Opening a font file: read whole, read by content, checked for the editor.
#include "font/openfont.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "font/editorfont.h"
#include "platform/codecs/compress.h"
#include "platform/files.h"

namespace font {

namespace {

// What the program says of a file it refuses on its own: by its type or its size.
std::string notfilereason() {
  return "not a regular file of at most " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
}

OpenedFont problem(Problem kind, std::string reason) { return {{kind, std::move(reason), 0}, {}}; }

// A font without a table of its own is taken to be in the code page named, when one is.
void givecodepage(Font& font, const std::string& codepage) {
  if (font.unicode || codepage.empty()) return;
  const std::vector<Mapping>* table = codepagetable(codepage);
  if (!table) return;
  font.unicode = *table;
  font.unicode->resize(static_cast<std::size_t>(font.count));
}

// The bytes the open dialog reads of a file: the whole of a small one, the start of a larger
// one, whose header tells what it holds.
constexpr std::size_t kGlanceBytes = 64 * 1024;
// The bytes of a gzip stream inflated to know it: more than any header, and the whole of a raw
// font, which is known by its size.
constexpr std::size_t kInflatedGlanceBytes = 4096;

// The summary of the font read from the file of that name, which begins with start.
FontSummary summaryof(const Font& font, const std::string& name, Bytes start) {
  std::string format = formatname(font, name, start);
  if (font.layout.gzip) format += " gz";
  return {format, font.count, font.height_px};
}

// What the start of a file tells: a reading (a font with or without its glyphs, or none), or
// that the whole file is worth reading (a PNG sheet, a font of another program).
struct FileGlance {
  Reading reading;
  bool readwhole = false;
};

// What a gzip stream at the start of a file holds: read as readgzip reads it when it ends
// within kInflatedGlanceBytes, else glanced at from the header it begins with.
FileGlance glancegzip(const std::string& name, Bytes start, bool wholefile, ReadOptions& read) {
  // One byte more, so that a stream of kInflatedGlanceBytes ends within what is inflated.
  const platform::Inflated inner =
      platform::gunzip_start(start.data(), start.size(), kInflatedGlanceBytes + 1);
  if (!inner.error.empty()) return {{Verdict::bad, {}, inner.error}};
  read.freetype = freetypenamed(name, start) || freetypenamed("", inner.bytes);
  if (inner.ended) {
    Reading whole = readunwrapped(inner.bytes, read);
    if (whole.verdict == Verdict::read) whole.font.layout.gzip = true;
    return {std::move(whole)};
  }
  if (wholefile && inner.bytes.size() <= kInflatedGlanceBytes)
    return {{Verdict::bad, {}, "gzip stream cut short"}};
  Reading glanced = glanceformat(inner.bytes, -1, read);
  if (glanced.verdict == Verdict::read) glanced.font.layout.gzip = true;
  if (glanced.verdict == Verdict::notmine && (read.freetype || readwholefor(inner.bytes))) return {{}, true};
  return {std::move(glanced)};
}

// What the start of a file tells of its font: the font of a small file, read whole; the
// summary in the header of a larger one; or that the whole file is worth reading. FreeType is
// asked only of the files its formats' endings or magics name.
FileGlance glancefile(const std::string& name, const platform::FileBytes& start, ReadOptions& read) {
  const bool whole = start.size <= static_cast<long long>(start.bytes.size());
  if (platform::is_gzip(start.bytes.data(), start.bytes.size()))
    return glancegzip(name, start.bytes, whole, read);
  read.freetype = freetypenamed(name, start.bytes);
  if (whole) return {readformat(start.bytes, read)};
  Reading glanced = glanceformat(start.bytes, start.size, read);
  if (glanced.verdict == Verdict::read || glanced.refused) return {std::move(glanced)};
  if (read.freetype || readwholefor(start.bytes)) return {{}, true};
  return {std::move(glanced)};
}

}  // namespace

OpenedFont openfont(const std::string& name, const OpenOptions& options) {
  platform::FileBytes file = platform::read_file(name, withinbounds);
  if (file.status.missing()) return problem(Problem::missing, file.status.reason());
  // A folder in the system's words; anything else that is no file the program takes, in its own.
  if (file.status.error == EISDIR) return problem(Problem::notfile, file.status.reason());
  if (!file.status.ok() && file.status.error == 0) return problem(Problem::notfile, notfilereason());
  if (!file.status.ok()) return problem(Problem::unreadable, file.status.reason());
  ReadOptions read = options.read;
  if (options.foreditor) read.refusal = editorrefusal;
  Reading reading = readformat(file.bytes, read);
  if (reading.nomemory) return problem(Problem::nomemory, std::move(reading.reason));
  if (reading.refused && options.foreditor) return problem(Problem::refused, std::move(reading.reason));
  if (reading.verdict != Verdict::read) return problem(Problem::notfont, std::move(reading.reason));
  if (options.foreditor)
    if (std::optional<std::string> refusal = editorrefusal(reading.font))
      return problem(Problem::refused, std::move(*refusal));
  givecodepage(reading.font, options.read.codepage);
  return {{Problem::none, "", reading.missing}, std::move(reading.font)};
}

std::optional<FontSummary> summarisefont(const std::string& name, const OpenOptions& options) {
  const platform::FileBytes start = platform::read_file_start(name, kGlanceBytes);
  if (!start.status.ok() || !withinbounds(start.size)) return std::nullopt;  // as openfont refuses it
  ReadOptions read = options.read;
  read.refusal = editorrefusal;
  const FileGlance glance = glancefile(name, start, read);
  if (glance.readwhole) {
    OpenOptions whole = options;
    whole.read.freetype = read.freetype;
    whole.foreditor = true;
    const OpenedFont opened = openfont(name, whole);
    if (!opened.ok()) return std::nullopt;
    return summaryof(opened.font, name, start.bytes);
  }
  if (glance.reading.verdict != Verdict::read || editorrefusal(glance.reading.font)) return std::nullopt;
  return summaryof(glance.reading.font, name, start.bytes);
}

}  // namespace font
