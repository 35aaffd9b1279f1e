// The font formats: readers and writers between a file's bytes and a font held as plain data
// (its glyph bitmaps, their size and, when it has one, its Unicode table). Each reader and
// writer is a pure function of its arguments: no file, no global state, so each can be tested
// and fuzzed alone. The editor's font state and the files on disk are the callers' business.
//
// Every format is one row of `formats()` (table.cpp): its name, its tag, the endings of its
// file names, its reader and writer, whether it may be gzipped and whether LOAD lists it, and
// what its files hold and how the editor saves it (its Unicode table, its ending, whether SAVE
// writes it in place). The name lookups, the reading order, the lists of tags and endings in
// messages and dialogs, and the editor's questions about a format all come from the rows, so a
// new format is one new file (its reader and writer, declared here) and one row.
//
// Reading tries a gzip stream first, then the readers of the rows in their order. Each looks at
// the bytes and answers "not mine", a font, or "mine but bad" with the reason; the first font
// wins, and when no reader has one the first reason is the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace font {

// freetype: a font of another program (BDF, PCF, OTB, TrueType, OpenType) read through FreeType;
// there is no writer for it.
enum class Format { raw, psf1, psf2, png, bdf, c, freetype };

// The characters one glyph stands for: single characters, then sequences (a base character
// with combining marks) that the glyph shows as one.
struct Mapping {
  std::vector<char32_t> chars;
  std::vector<std::u32string> sequences;
  bool operator==(const Mapping&) const = default;
};

// What a PSF file holds beyond its glyphs and its table.
struct PsfLayout {
  uint32_t flags = 0;                 // PSF1 mode byte or PSF2 flags, as they were
  std::vector<uint8_t> header_extra;  // PSF2 header bytes past the 32 it defines
  std::vector<uint8_t> trailer;       // bytes after the glyphs and the table
  bool operator==(const PsfLayout&) const = default;
};

// How a PNG sheet draws its glyphs.
struct PngLayout {
  int scale = 1;               // screen pixels a glyph pixel takes, each way
  bool light_on_dark = false;  // glyph pixels lighter than the ground
  bool operator==(const PngLayout&) const = default;
};

// How a file was laid out beyond its glyphs, so that writing the font back in the format it
// came in gives the same bytes.
struct Layout {
  Format format = Format::raw;
  bool gzip = false;  // the file was a gzip stream around the format
  PsfLayout psf;
  PngLayout png;
  bool operator==(const Layout&) const = default;
};

struct Font {
  int width_px = 8;
  int height_px = 16;
  int count = 256;                              // glyphs
  std::vector<uint8_t> bitmaps;                 // glyph after glyph, height_px rows of rowbytes() bytes,
                                                // bit 7 of a row's first byte its leftmost pixel
  std::optional<std::vector<Mapping>> unicode;  // one entry per glyph, when the font has a table
  Layout layout;

  int rowbytes() const { return (width_px + 7) / 8; }
  int glyphbytes() const { return rowbytes() * height_px; }
  bool operator==(const Font&) const = default;
};

enum class Verdict { notmine, read, bad };

struct Reading {
  Verdict verdict = Verdict::notmine;
  Font font;           // when read
  std::string reason;  // when bad: what is wrong with the bytes
  int missing = 0;     // when read through FreeType: codes the file has no glyph for, left empty
  // When bad for its size or count alone (ReadOptions::refusal, or more glyphs than
  // kMaxGlyphs): the answer, no other reader is tried.
  bool refused = false;
  // When bad for want of memory inside a library that reports it (FreeType) rather than throw:
  // the answer, with the reason kOutOfMemory; no other reader is tried.
  bool nomemory = false;
};

using Bytes = std::span<const uint8_t>;

// The most glyphs a font may have: more than Unicode has characters, so that no real font is
// turned away, while a file that claims more is refused before its glyphs are held.
inline constexpr int kMaxGlyphs = 1 << 21;
// The most memory a font's Unicode table may take as the readers hold it (an entry for each
// glyph, 4 bytes a character, a string for each sequence): far beyond the table of any real
// font, whose entries are a few bytes in the file and many times that in memory.
inline constexpr std::size_t kMaxTableBytes = 64 * 1024 * 1024;

// What a reader that makes pixels from another program's font needs to know, and which fonts
// the caller takes.
struct ReadOptions {
  int height_px = 16;  // the cell fonts read through FreeType are made for: 8, 14 or 16
  // Given a font's size and count (no glyphs yet), why the caller cannot take it; nothing when
  // it can. A font refused is bad (Reading::refused) before its glyphs and table are read, so
  // that a caller never holds what it cannot take.
  std::optional<std::string> (*refusal)(const Font& font) = nullptr;
  // The code page (codepagetable) a font through FreeType is laid out in, and the table a font
  // without one is given when read (openfont); empty for none named: FreeType fonts are laid
  // out as code page 437, and a font without a table stays without one.
  std::string codepage = {};
  // Whether the readers through FreeType are asked: the open dialog asks them only of a file
  // whose name or first bytes are a FreeType format's (freetypenamed).
  bool freetype = true;
};

// The font in bytes, by their content alone; bad with a reason when no reader takes them.
Reading readformat(Bytes bytes, const ReadOptions& options = {});
// readformat without the gzip stream: the readers of the rows alone, as on what a gzip
// stream holds (one stream, not a stream in a stream).
Reading readunwrapped(Bytes bytes, const ReadOptions& options);
// What the first bytes of a file of `filebytes` bytes (-1: not known, the start of a gzip
// stream that goes on) tell of its font without the rest, by the rows' glances in their
// reading order: its format, size and count (no bitmaps, no table) from a header that gives
// them, or a raw font by its size; bad when a header claims more than the file holds, refused
// as the readers refuse (ReadOptions::refusal); not mine when no row can tell from the start.
Reading glanceformat(Bytes start, long long filebytes, const ReadOptions& options);
// Whether a row that cannot tell its fonts from their start alone (a PNG sheet, a font of
// another program) has its magic at the start of bytes: the whole file is worth reading.
bool readwholefor(Bytes start);
// Whether a file of this name and these first bytes is one the readers through FreeType may
// read: the name ends in one of their endings, or the bytes begin with one of their magics.
bool freetypenamed(std::string_view name, Bytes start);

// The glances (glanceformat) of the formats whose header tells their size and count.
Reading glancepsf1(Bytes start, long long filebytes, const ReadOptions& options);
Reading glancepsf2(Bytes start, long long filebytes, const ReadOptions& options);
Reading glanceraw(Bytes start, long long filebytes, const ReadOptions& options);

// The readers; those of formats fixed in every detail ignore the options.
Reading readpsf1(Bytes bytes, const ReadOptions& options = {});
Reading readpsf2(Bytes bytes, const ReadOptions& options = {});
Reading readpng(Bytes bytes, const ReadOptions& options = {});
// 2048, 3584 or 4096 bytes: 256 glyphs of 8, 14 or 16 rows.
Reading readraw(Bytes bytes, const ReadOptions& options = {});
// A gzip stream (bounded by kMaxInflatedBytes) read by readunwrapped, its layout marked gzip.
Reading readgzip(Bytes bytes, const ReadOptions& options = {});
// A BDF, read through FreeType as readfreetype reads the others, laid out by the characters
// its kBdfCodesProperties name where it has them (bdf.cpp); not mine for any other bytes.
Reading readbdf(Bytes bytes, const ReadOptions& options = {});
// Any other font FreeType opens, made into 256 glyphs of 8 x height_px
// (font/formats/freetype.h); not mine when FreeType cannot open the bytes, or they are a BDF.
Reading readfreetype(Bytes bytes, const ReadOptions& options = {});

// The answer when no reader recognises the bytes.
inline constexpr const char* kNoFormat = "not a font file of any known format";
// The reason of a reading that ran out of memory (Reading::nomemory).
inline constexpr const char* kOutOfMemory = "out of memory";
// That answer.
inline Reading outofmemory() { return {Verdict::bad, {}, kOutOfMemory, 0, false, true}; }
// The largest file the readers are given: far beyond any font file.
inline constexpr long long kMaxFileBytes = 64 * 1024 * 1024;
// Whether a file of `bytes` may be read whole for the readers: platform::read_file's size check.
inline bool withinbounds(long long bytes) { return bytes <= kMaxFileBytes; }

// The most bytes a gzip stream may expand to: far beyond any font, well within memory.
inline constexpr std::size_t kMaxInflatedBytes = 16 * 1024 * 1024;

struct WriteOptions {
  bool gzip = false;  // wrap the file in a gzip stream (PSF and raw)
  int png_scale = 1;  // PNG: screen pixels a glyph pixel takes, each way (1..16)
  std::string name;   // the file's base name: the C array's name, the BDF family
};

struct WriteResult {
  std::vector<uint8_t> bytes;
  std::string reason;  // empty on success: why the font cannot be written in the format
  bool ok() const { return reason.empty(); }
};

// The font as a file of format. A font whose layout is of that format is written as it was
// laid out (PSF flags, header, trailer; PNG scale and colours). A font whose bitmaps or table
// do not match its size and count is refused.
WriteResult writeformat(const Font& font, Format format, const WriteOptions& options);

// The writers.
WriteResult writeraw(const Font& font);
WriteResult writepsf1(const Font& font);
WriteResult writepsf2(const Font& font);
WriteResult writepng(const Font& font, int scale);
WriteResult writebdf(const Font& font, std::string_view name);
WriteResult writec(const Font& font, std::string_view name);

using Reader = Reading (*)(Bytes bytes, const ReadOptions& options);
using Glance = Reading (*)(Bytes start, long long filebytes, const ReadOptions& options);
using Writer = WriteResult (*)(const Font& font, const WriteOptions& options);

// How a reader knows its bytes, which orders the readers: those that know a format by its
// magic first, then FreeType, which tries many formats of other programs, then those that know
// a font by its size alone, so that a BDF, PCF or TrueType file of a raw font's size is still
// read as what it is.
enum class Recognition { magic, freetype, size };

// What a format's files hold beyond the glyphs: whether a Unicode table, and up to which
// character; why the editor refuses an edit of the characters of a font saved in it otherwise.
struct TableHolding {
  char32_t highest;  // the highest character its table holds; 0: it holds no table
  // Where it holds none: what the editor says to an edit of a glyph's characters, in capitals.
  const char* refusal;
  // A font without a table is written with code page 437's (BDF names every glyph's character).
  bool cp437 = false;
};

// One format: everything the program knows of it, its reader and writer among it.
struct FormatInfo {
  Format format;
  const char* name;                           // in messages: "PSF1", "FreeType"
  const char* tag;                            // the name --to takes; nullptr: never written
  std::span<const std::string_view> endings;  // its file names' endings, in lower case
  std::span<const std::string_view> magics;   // the bytes its files begin with, any of them;
                                              // none for raw (known by its size) and C
  const char* ending;                         // the one its files are given; nullptr: never written
  // The format whose endings name its files: its own, but PSF2's ".psf" for PSF1. A font saved
  // under a name of that format keeps its own format and layout (a PSF1 stays PSF1 as ".psf").
  Format namedas;
  const char* offered;      // its endings as the save dialog lists them; nullptr: none there
  Reader read;              // nullptr: not read by content
  Glance glance;            // its fonts told from the start of the file; nullptr: read whole
  Recognition recognition;  // where its reader is tried
  Writer write;             // nullptr: no writer
  bool gzippable;           // may be written, and named, in a gzip stream
  bool listed;              // LOAD lists the files of its endings
  bool inplace;             // SAVE writes a font opened in it back into its file
  TableHolding table;
};

// The formats, in the order their tags are listed.
std::span<const FormatInfo> formats();
// The row of a format.
const FormatInfo& formatinfo(Format format);
// The name of the format a font was read in, as a list of files shows it: its row's name; for a
// font read through FreeType, that of the row whose magic the file begins with (BDF), else the
// kind of font the name's ending stands for in the row it belongs to (BDF; PCF, OTB, TTF, OTF),
// a gzipped font's name without its ".gz"; "FreeType" when neither tells.
std::string formatname(const Font& font, std::string_view name, Bytes start);
// The format of a name that names none (".vgx" is added to it): raw.
inline constexpr Format kPlainFormat = Format::raw;
// The endings the save dialog lists, as the rows offer them, between them blanks.
std::string offeredendings();
// The tags of the formats that are written, in order, between them `between` and before the
// last `last`: formattags(", ", " or ") is "psf1, psf2, bdf, png, c or raw".
std::string formattags(std::string_view between, std::string_view last);

// The format a file name asks for by the ending of a format that is written (".psf", ".psfu",
// ".bdf", ".png", ".h", ".c", and the raw names .vgx .fnt .f08 .f14 .f16 .raw .bin), with
// whether it is gzipped (".gz" after the ending of a format that may be); nothing for any other
// name.
struct NamedFormat {
  Format format;
  bool gzip;
};
std::optional<NamedFormat> formatforname(std::string_view name);
// Whether LOAD lists a file of this name: the names of the formats the editor reads (raw,
// PSF, gzipped PSF or raw, PNG sheets, and through FreeType BDF, PCF, PCF.gz, OTB, TrueType
// and OpenType), in any case.
bool openablename(std::string_view name);
// The text with its letters in lower case, as file names are compared with their endings.
std::string lowercase(std::string_view text);
// The text with its letters in capitals, as the editor's dialogs write.
std::string uppercase(std::string_view text);
// A file's name without its folder and its last extension ("fonts/my.font.h": "my.font"): the
// C array's name and the BDF family of a font written under that name.
std::string namestem(std::string_view path);
// A file's name without its font endings, its folder kept: a format's ending, and a ".gz"
// after it, in any case ("fonts/lat1-16.psf.gz": "fonts/lat1-16"); a name without one is kept
// whole.
std::string fontstem(std::string_view path);
// A format by its tag: psf1 psf2 bdf png c raw.
std::optional<Format> formatfortag(std::string_view tag);
// What "--to" takes: a format's tag, that format exactly; or the name of an ending that names
// formats of more than one row ("psf" for ".psf"), the format of that ending, in which a font
// keeps its own format where that one is named by it too (keptformat), as under such a name.
struct ToFormat {
  Format format;
  bool keeps;  // the output is written in keptformat(the font's format, format)
};
std::optional<ToFormat> formatforto(std::string_view tag);
// The format a font opened in `opened` is written in under a name of format `named`: its own
// where its files are named by the same endings (a PSF1 stays PSF1 as ".psf"), else `named`.
Format keptformat(Format opened, Format named);

// The Unicode table of code page 437 for 256 glyphs: the graphic symbols for 1..31 and 127,
// and the usual stand-ins where a glyph serves for more than one character.
std::vector<Mapping> cp437table();
// The font's own table, or the code page 437 one for its first 256 glyphs.
std::vector<Mapping> tableof(const Font& font);

// The Unicode table of a code page by the name --codepage takes (437, 737 ... 869, koi8-r,
// koi8-u, iso-8859-1 ... iso-8859-16, cp1250 ... cp1258, in any case), for 256 glyphs: each
// byte's character as the system's iconv has it, none where iconv has none, and in the DOS
// code pages the graphic symbols of code page 437 for 01h-1Fh and 7Fh; 437 is cp437table().
// Each table is built once, when first asked for; nullptr for a name that is none of them or
// that iconv does not know.
const std::vector<Mapping>* codepagetable(std::string_view name);
// The names codepagetable takes on this system, in order, between them ", ".
std::string codepagenames();
// The code page a font file's name tells, as Debian's console fonts are named
// ("koi8-8x16.psf.gz" koi8-r, "iso02.f16.psf.gz" iso-8859-2, "lat9-16.psf.gz" iso-8859-15,
// "cp866-8x16.psf.gz" 866 ...): the name codepagetable takes, "" when the name, without its
// folder, tells none that this system has.
std::string namedcodepage(std::string_view filename);

// The string properties in which a BDF of this program names the character each of its first
// 256 positions stands for, 64 positions a property: the character's code in hex ("430"), or
// "-" for a position whose glyph is not in the file, between them blanks. Read back, the glyph
// of each position is the file's glyph for that character, whatever the code page, so that a
// font of any layout comes back as it was written.
inline constexpr const char* kBdfCodesProperties[] = {"MIRTAVON_CODES_00", "MIRTAVON_CODES_40",
                                                      "MIRTAVON_CODES_80", "MIRTAVON_CODES_C0"};
inline constexpr int kBdfCodesEach = 64;
// Where a position's entry in the table is more than the one character kBdfCodesProperties name
// (further characters, sequences), a BDF of this program holds the whole entry in properties
// named after the position in two hex digits, MIRTAVON_CHARS_41, then MIRTAVON_CHARS_41_1 ... as
// the entry takes more of them, each of at most kBdfCharsEach words: a character in hex ("C5"),
// a sequence its codes each after a '+' ("+41+30A"), characters first.
inline constexpr const char* kBdfCharsProperty = "MIRTAVON_CHARS_";
inline constexpr std::size_t kBdfCharsEach = 16;

// A name made a C identifier: every character that cannot stand in one becomes '_', a leading
// digit gets a '_' before it, and a word of C or C++ ("int", "class"), or a name kept for the
// compiler ("__LINE__", "_Bool"), a '_' after it ("int_").
std::string cidentifier(std::string_view name);

}  // namespace font
