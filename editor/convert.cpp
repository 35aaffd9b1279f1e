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
//
// "--convert IN... DIR" converts each IN in turn, in this one process, exactly as IN OUT
// would with OUT the folder's file of IN's name: its font endings taken off (".psf.gz" both),
// the ending of the format of "--to" put on. An input that fails is one line naming it and the
// reason, and the next one follows; an input whose file an earlier one has written fails too,
// rather than write over it, and so does one whose file is one of the batch's inputs (the same
// file by device and inode, under any name), so that no input is written over before or after
// it is read. The exit code is 1 when any failed, else 0. A DIR that is no folder is one line
// and exit code 1 before any input is read.
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// A conversion that failed: the file named in its line, and the reason.
struct Fault {
  std::string what;
  std::string why;
};

void tell(const Fault& fault) {
  platform::write_stderr(("mirtavon: " + fault.what + ": " + fault.why + "\n").c_str());
}

[[noreturn]] void fail(const Fault& fault) {
  tell(fault);
  platform::exit_program(1);
}

// A line on standard output about IN.
void note(const std::string& in, const std::string& what) {
  platform::write_stdout((in + ": " + what + "\n").c_str());
}

// The file a conversion writes, its format, whether it is gzipped, and whether the input keeps
// its own format where that is named as this one (a PSF1 as ".psf" or "--to psf").
struct Output {
  std::string name;
  font::Format format;
  bool gzip = false;
  bool keep = false;
};

// Reads IN and writes it as `out`: nothing when done, else the fault.
std::optional<Fault> convertfile(const std::string& in, const Output& out, const Request& request, int height,
                                 const std::string& codepage) {
  font::WriteOptions options;
  options.gzip = out.gzip;
  options.name = font::namestem(out.name);

  // Fonts of any size are converted: the editor's limits are not asked for.
  font::OpenedFont read = font::openfont(in, {{height, nullptr, codepage}, false});
  if (!read.ok()) return Fault{in, read.reason};

  font::Font& source = read.font;
  options.png_scale = request.scale                               ? *request.scale
                      : source.layout.format == font::Format::png ? source.layout.png.scale
                                                                  : 1;
  // The input's own format where it is kept and can hold the font, else the one asked for.
  const font::Format kept = out.keep ? font::keptformat(source.layout.format, out.format) : out.format;
  font::WriteResult written = font::writeformat(source, kept, options);
  if (!written.ok() && kept != out.format) written = font::writeformat(source, out.format, options);
  if (!written.ok()) return Fault{out.name, written.reason};
  platform::FileStatus saved = platform::write_file_safely(out.name, written.bytes);
  if (!saved.ok()) return Fault{out.name, saved.error != 0 ? saved.reason() : "not a regular file"};
  if (read.missing > 0)
    note(in, std::to_string(read.missing) + " codes without a glyph in the font, left empty");
  if (font::formatinfo(out.format).table.cp437 && !source.unicode)
    note(in, "no Unicode table: written as code page 437");
  return std::nullopt;
}

// Memory that runs out while the font is read, converted or written is the input's fault as
// far as the user can tell: the one line names IN, and OUT is as it was (it is only replaced
// once the whole file is written).
std::optional<Fault> convertsafely(const std::string& in, const Output& out, const Options& given) {
  try {
    return convertfile(in, out, given.request, given.height, given.codepage);
  } catch (const std::bad_alloc&) {
    return Fault{in, kConvertNoMemory};
  }
}

// "--convert IN OUT": OUT's name or "--to" gives the format.
[[noreturn]] void convertone(const Options& given) {
  const Request& request = given.request;
  const std::string& in = request.files[0];
  const std::string& out = request.files[1];
  std::optional<font::NamedFormat> named = font::formatforname(out);
  if (!named && !request.to) fail({out, "no format for this name (give --to " + toformats() + ")"});
  const Output output{out, request.to ? *request.to : named->format, named && named->gzip,
                      !request.to || request.keepversion};
  if (std::optional<Fault> fault = convertsafely(in, output, given)) fail(*fault);
  platform::exit_program(0);
}

// The ending a batch gives the files of a format: the one its row gives them.
std::string batchending(font::Format format) { return font::formatinfo(format).ending; }

// IN's name without its folder and its font endings: a format's ending, and a ".gz" after it
// ("fonts/lat1-16.psf.gz": "lat1-16"); a name without one is kept whole.
std::string batchstem(const std::string& in) { return font::fontstem(in.substr(in.rfind('/') + 1)); }

// The file of DIR that IN is written as.
std::string batchname(const std::string& folder, const std::string& in, font::Format format) {
  const std::string joint = folder.ends_with('/') ? "" : "/";
  return folder + joint + batchstem(in) + batchending(format);
}

// The files of a batch's inputs, taken before anything is written.
std::set<platform::FileIdentity> inputfiles(const std::vector<std::string>& files) {
  std::set<platform::FileIdentity> inputs;
  for (std::size_t n = 0; n + 1 < files.size(); ++n) inputs.insert(platform::file_identity(files[n]));
  return inputs;
}

// "--convert IN... DIR --to FORMAT": each input in turn, whatever became of those before it.
[[noreturn]] void convertbatch(const Options& given) {
  const Request& request = given.request;
  const std::string& folder = request.files.back();
  const platform::FileStatus found = platform::find_folder(folder);
  if (!found.ok()) fail({folder, found.reason()});
  const std::set<platform::FileIdentity> inputs = inputfiles(request.files);
  std::map<std::string, std::string> written;  // each file written, and its input
  bool failed = false;
  for (std::size_t n = 0; n + 1 < request.files.size(); ++n) {
    const std::string& in = request.files[n];
    const Output output{batchname(folder, in, *request.to), *request.to, false, request.keepversion};
    const auto earlier = written.find(output.name);
    std::optional<Fault> fault =
        earlier != written.end() ? Fault{in, output.name + " is written from " + earlier->second + " already"}
        : inputs.contains(platform::file_identity(output.name))
            ? Fault{in, output.name + ": an input of this batch"}
            : convertsafely(in, output, given);
    if (!fault) {
      written[output.name] = in;
      continue;
    }
    // The line names the input, and the file written where that was what failed.
    if (fault->what != in) fault = Fault{in, fault->what + ": " + fault->why};
    tell(*fault);
    failed = true;
  }
  platform::exit_program(failed ? 1 : 0);
}

}  // namespace

void convert(const Options& given) {
  if (given.request.batch) convertbatch(given);
  convertone(given);
}

}  // namespace editor
