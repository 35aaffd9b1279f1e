// "--convert IN OUT", from the request readoptions made of the command line (options.cpp),
// whose faults getargs has already reported: reads IN by its content, writes OUT in the format
// its name or "--to" asks for, through the same safe save as the editor's fonts, and ends the
// program. "--height" gives the cell (8, 14 or 16 rows) for a font read through FreeType,
// "--codepage" its layout and the table of a font without one; a font without a table is
// written without one otherwise. Nothing is printed on success but, for a font through
// FreeType, how many codes it had no glyph for, and for a BDF of a font without a table that
// it is written as code page 437; any
// failure is one line on standard error naming the file and the reason, exit code 1, with OUT
// as it was. No display is opened.
#include <new>
#include <optional>
#include <string>

#include "editor/editor.h"
#include "editor/options.h"
#include "font/formats/formats.h"
#include "font/openfont.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace editor {

namespace {

// Why a conversion ends when memory runs out.
constexpr const char* kConvertNoMemory = "out of memory";

[[noreturn]] void fail(const std::string& what, const std::string& why) {
  platform::write_stderr(("mirtavon: " + what + ": " + why + "\n").c_str());
  platform::exit_program(1);
}

// A line on standard output about IN.
void note(const std::string& in, const std::string& what) { platform::write_stdout((in + ": " + what + "\n").c_str()); }

[[noreturn]] void convertfiles(const Request& request, int height, const std::string& codepage) {
  const std::string& in = request.files[0];
  const std::string& out = request.files[1];

  std::optional<font::NamedFormat> named = font::formatforname(out);
  if (!named && !request.to) fail(out, "no format for this name (give --to " + toformats() + ")");
  const font::Format format = request.to ? *request.to : named->format;
  font::WriteOptions options;
  options.gzip = named && named->gzip;
  options.name = font::namestem(out);

  // Fonts of any size are converted: the editor's limits are not asked for.
  font::OpenedFont read = font::openfont(in, {{height, nullptr, codepage}, false});
  if (!read.ok()) fail(in, read.reason);

  font::Font& source = read.font;
  options.png_scale = request.scale                               ? *request.scale
                      : source.layout.format == font::Format::png ? source.layout.png.scale
                                                                  : 1;
  font::WriteResult written = font::writeformat(source, format, options);
  if (!written.ok()) fail(out, written.reason);
  platform::FileStatus saved = platform::write_file_safely(out, written.bytes);
  if (!saved.ok()) fail(out, saved.error != 0 ? saved.reason() : "not a regular file");
  if (read.missing > 0) note(in, std::to_string(read.missing) + " codes without a glyph in the font, left empty");
  if (format == font::Format::bdf && !source.unicode) note(in, "no Unicode table: written as code page 437");
  platform::exit_program(0);
}

}  // namespace

// Memory that runs out while the font is read, converted or written is the input's fault as
// far as the user can tell: the one line names IN, and OUT is as it was (it is only replaced
// once the whole file is written).
void convert(const Options& given) {
  try {
    convertfiles(given.request, given.height, given.codepage);
  } catch (const std::bad_alloc&) {
    fail(given.request.files[0], kConvertNoMemory);
  }
}

}  // namespace editor
