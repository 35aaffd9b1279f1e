// Opening a font file: the one way a file on disk becomes a Font. The file is read whole
// through platform::read_file (at most kMaxFileBytes), taken by its content in any format of
// font/formats/, and, for the editor, checked against what the editor takes. Nothing else is
// touched: what becomes of the font is the caller's business.
#pragma once

#include <optional>
#include <string>

#include "font/formats/formats.h"

namespace font {

// Why a file gave no font, or no font in the adapter: what every caller reports, from the
// editor's messages to the command line's.
enum class Problem {
  none,
  missing,     // there is no file of that name
  notfile,     // a folder ("Is a directory"), or else not a regular file of at most
               // kMaxFileBytes, or one that ended while read
  unreadable,  // the file is there but cannot be opened or read
  notfont,     // no reader takes its bytes, or the one that knows them finds them bad
  refused,     // a font the editor cannot take (font/editorfont.h)
  nomemory,    // memory ran out where it is answered rather than thrown: reading through FreeType
               // ("out of memory"), or loading into the adapter (setfont), whose block is not had
};

struct OpenOptions {
  ReadOptions read;       // the cell and code page of a font read through FreeType, and the code
                          // page a font without a table is given
  bool foreditor = true;  // refuse the fonts the editor cannot take
};

// What came of opening a font file, as openfont answers and readfont and setfont pass on.
struct OpenResult {
  Problem problem = Problem::none;
  std::string reason;  // when there is a problem: the system's words or the program's own
  int missing = 0;     // codes without a glyph in a font read through FreeType, left empty

  bool ok() const { return problem == Problem::none; }
};

struct OpenedFont : OpenResult {
  Font font;  // when there is no problem
};

// The font in the file named, or the problem and its reason.
OpenedFont openfont(const std::string& name, const OpenOptions& options = {});

// What a listing of fonts shows of a file the editor can open: its format ("PSF2", with " gz"
// when gzipped), its glyph count and its height.
struct FontSummary {
  std::string format;
  int count = 0;
  int height = 0;
};

// The summary of the file named when the editor can open it, as openfont for the editor (with
// the options LOAD reads with) would give it; nothing when it cannot. At most the file's first
// 64 KiB are read: a small file whole, the header of a larger one (a PSF, in a gzip stream or
// not), so that a large file of no font costs one short read; only a PNG sheet or a font of
// another program, known by its magic or (FreeType's) its ending, is read whole. A font the
// editor refuses is turned away on its header, before its glyphs are read.
std::optional<FontSummary> summarisefont(const std::string& name, const OpenOptions& options = {});

}  // namespace font
