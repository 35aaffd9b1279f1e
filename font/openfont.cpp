// Opening a font file: read whole, read by content, checked for the editor.
#include "font/openfont.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "font/editorfont.h"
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
  OpenOptions foreditor = options;
  foreditor.foreditor = true;
  const OpenedFont opened = openfont(name, foreditor);
  if (!opened.ok()) return std::nullopt;
  std::string format = formatinfo(opened.font.layout.format).name;
  if (opened.font.layout.gzip) format += " gz";
  return FontSummary{format, opened.font.count, opened.font.height_px};
}

}  // namespace font
