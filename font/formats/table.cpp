// The table of formats, and what comes of it: reading by content, writing by format, and the
// formats' names and endings.
#include <algorithm>
#include <array>
#include <cctype>

#include "font/formats/formats.h"
#include "platform/codecs/compress.h"

namespace font {

namespace {

WriteResult writepsf1with(const Font& font, const WriteOptions&) { return writepsf1(font); }
WriteResult writepsf2with(const Font& font, const WriteOptions&) { return writepsf2(font); }
WriteResult writebdfwith(const Font& font, const WriteOptions& options) {
  return writebdf(font, options.name);
}
WriteResult writepngwith(const Font& font, const WriteOptions& options) {
  return writepng(font, options.png_scale);
}
WriteResult writecwith(const Font& font, const WriteOptions& options) { return writec(font, options.name); }
WriteResult writerawwith(const Font& font, const WriteOptions&) { return writeraw(font); }

constexpr std::string_view kPsfEndings[] = {".psf", ".psfu"};
constexpr std::string_view kBdfEndings[] = {".bdf"};
constexpr std::string_view kPngEndings[] = {".png"};
constexpr std::string_view kCEndings[] = {".h", ".c"};
constexpr std::string_view kRawEndings[] = {".vgx", ".fnt", ".f08", ".f14", ".f16", ".raw", ".bin"};
// The fonts of other programs that FreeType reads (BDF has a row of its own).
constexpr std::string_view kFreetypeEndings[] = {".pcf", ".pcf.gz", ".otb", ".ttf", ".otf"};

using namespace std::string_view_literals;
constexpr std::string_view kPsf1Magics[] = {"\x36\x04"sv};
constexpr std::string_view kPsf2Magics[] = {"\x72\xB5\x4A\x86"sv};
constexpr std::string_view kBdfMagics[] = {"STARTFONT"sv};
constexpr std::string_view kPngMagics[] = {"\x89PNG\r\n\x1A\n"sv};
// PCF; TrueType and bitmap OpenType, OpenType of CFF outlines, Apple's TrueType and Type 1 in
// an sfnt, collections; WOFF and WOFF2; Type 1, Type 42 and PFR.
constexpr std::string_view kFreetypeMagics[] = {"\001fcp"sv,
                                                "\x00\x01\x00\x00"sv,
                                                "OTTO"sv,
                                                "true"sv,
                                                "typ1"sv,
                                                "ttcf"sv,
                                                "wOFF"sv,
                                                "wOF2"sv,
                                                "%!PS-AdobeFont"sv,
                                                "%!FontType1"sv,
                                                "%!PS-TrueTypeFont"sv,
                                                "PFR0"sv};

using enum Recognition;

// One row a format; a new format goes in here, and says what its files hold. The order is
// that of the tags in messages and of the endings the save dialog lists; the readers are tried
// by their recognition, in this order within each.
// clang-format off
constexpr FormatInfo kFormats[] = {
    {.format = Format::psf1, .name = "PSF1", .tag = "psf1", .endings = {}, .magics = kPsf1Magics,
     .ending = ".psf", .namedas = Format::psf2, .offered = nullptr, .read = readpsf1, .glance = glancepsf1,
     .recognition = magic, .write = writepsf1with, .gzippable = true, .listed = false, .inplace = true,
     .table = {.highest = 0xFFFD, .refusal = nullptr}},
    {.format = Format::psf2, .name = "PSF2", .tag = "psf2", .endings = kPsfEndings, .magics = kPsf2Magics,
     .ending = ".psf", .namedas = Format::psf2, .offered = ".psf .psfu .psf.gz", .read = readpsf2,
     .glance = glancepsf2, .recognition = magic, .write = writepsf2with, .gzippable = true, .listed = true,
     .inplace = true, .table = {.highest = 0x10FFFF, .refusal = nullptr}},
    // Read through FreeType, a BDF comes in as the fonts of other programs do: made at the
    // height asked, a font of Format::freetype.
    {.format = Format::bdf, .name = "BDF", .tag = "bdf", .endings = kBdfEndings, .magics = kBdfMagics,
     .ending = ".bdf", .namedas = Format::bdf, .offered = ".bdf", .read = readbdf, .glance = nullptr,
     .recognition = freetype, .write = writebdfwith, .gzippable = false, .listed = true, .inplace = true,
     .table = {.highest = 0x10FFFF, .refusal = nullptr, .cp437 = true}},
    {.format = Format::png, .name = "PNG", .tag = "png", .endings = kPngEndings, .magics = kPngMagics,
     .ending = ".png", .namedas = Format::png, .offered = ".png", .read = readpng, .glance = nullptr,
     .recognition = magic, .write = writepngwith, .gzippable = false, .listed = true, .inplace = true,
     .table = {.highest = 0, .refusal = "A PNG SHEET HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"}},
    {.format = Format::c, .name = "C", .tag = "c", .endings = kCEndings, .magics = {}, .ending = ".h",
     .namedas = Format::c, .offered = ".h .c", .read = nullptr, .glance = nullptr, .recognition = magic,
     .write = writecwith, .gzippable = false, .listed = false, .inplace = true,
     .table = {.highest = 0, .refusal = "A C HEADER HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"}},
    {.format = Format::raw, .name = "raw", .tag = "raw", .endings = kRawEndings, .magics = {},
     .ending = ".vgx", .namedas = Format::raw, .offered = ".vgx .fnt .raw .bin", .read = readraw,
     .glance = glanceraw, .recognition = size, .write = writerawwith, .gzippable = true, .listed = true,
     .inplace = true,
     .table = {.highest = 0, .refusal = "A RAW .VGX FILE HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"}},
    // Made at the height asked, a font of another program is saved under a new name: the file
    // it came from is never written over.
    {.format = Format::freetype, .name = "FreeType", .tag = nullptr, .endings = kFreetypeEndings,
     .magics = kFreetypeMagics, .ending = nullptr, .namedas = Format::freetype, .offered = nullptr,
     .read = readfreetype, .glance = nullptr, .recognition = freetype, .write = nullptr, .gzippable = false,
     .listed = true, .inplace = false,
     .table = {.highest = 0, .refusal = "FONTS READ THROUGH FREETYPE SAVE AS .VGX, WITHOUT A TABLE"}},
};
// clang-format on

// The rows of the readers in the order they are tried, made once from the rows. (Not
// constexpr: a function's address is no constant to the sanitizers' builds.)
struct ReadOrder {
  std::array<const FormatInfo*, std::size(kFormats)> rows{};
  std::size_t count = 0;
  const FormatInfo* const* begin() const { return rows.data(); }
  const FormatInfo* const* end() const { return rows.data() + count; }
};
const ReadOrder kReadOrder = [] {
  ReadOrder order;
  for (Recognition stage : {magic, freetype, size})
    for (const FormatInfo& info : kFormats)
      if (info.read && info.recognition == stage) order.rows[order.count++] = &info;
  return order;
}();

// Whether the row is to be asked: the readers through FreeType only when the options say so.
bool asked(const FormatInfo& info, const ReadOptions& options) {
  return info.recognition != freetype || options.freetype;
}

bool hasmagic(const FormatInfo& info, Bytes start) {
  return std::any_of(info.magics.begin(), info.magics.end(), [&](std::string_view magic) {
    return start.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), start.begin(),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
  });
}

// Keeps the first reason a reader gives; true when the reading is the answer: a font, one
// refused for its size or count before it was read, as it would have been once read, or one
// that memory ran out for.
bool settles(Reading& result, Reading& first_bad) {
  if (result.verdict == Verdict::read || result.refused || result.nomemory) return true;
  if (result.verdict == Verdict::bad && first_bad.verdict != Verdict::bad) first_bad = std::move(result);
  return false;
}

Reading answer(Reading& first_bad) {
  if (first_bad.verdict == Verdict::bad) return std::move(first_bad);
  return {Verdict::bad, {}, kNoFormat};
}

Reading firstof(Bytes bytes, const ReadOptions& options, Reading first_bad) {
  for (const FormatInfo* info : kReadOrder) {
    if (!asked(*info, options)) continue;
    Reading result = info->read(bytes, options);
    if (settles(result, first_bad)) return result;
  }
  return answer(first_bad);
}

}  // namespace

std::span<const FormatInfo> formats() { return kFormats; }

const FormatInfo& formatinfo(Format format) {
  for (const FormatInfo& info : kFormats)
    if (info.format == format) return info;
  return kFormats[0];  // every Format has its row
}

namespace {

// The kind of font an ending of the FreeType row stands for: ".pcf.gz" is "PCF".
std::string endingkind(const FormatInfo& info, std::string_view ending) {
  if (info.format != Format::freetype) return info.name;
  return uppercase(ending.substr(1, ending.find('.', 1) - 1));
}

}  // namespace

std::string formatname(const Font& font, std::string_view name, Bytes start) {
  const FormatInfo& own = formatinfo(font.layout.format);
  if (own.format != Format::freetype) return own.name;
  for (const FormatInfo& info : kFormats)
    if (info.recognition == freetype && info.format != Format::freetype && hasmagic(info, start))
      return info.name;
  std::string low = lowercase(name);
  if (font.layout.gzip && low.ends_with(".gz")) low.resize(low.size() - 3);
  for (const FormatInfo& info : kFormats) {
    if (info.recognition != freetype) continue;
    for (std::string_view ending : info.endings)
      if (low.size() > ending.size() && low.ends_with(ending)) return endingkind(info, ending);
  }
  return own.name;
}

std::string offeredendings() {
  std::string out;
  for (const FormatInfo& info : kFormats)
    if (info.offered) {
      if (!out.empty()) out += ' ';
      out += info.offered;
    }
  return out;
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string uppercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// A gzip stream is tried first: its magic is its own, so no reader of the rows takes those
// bytes. A bad stream is no answer yet: FreeType reads a PCF.gz itself, and raw knows a font by
// its size alone.
Reading readformat(Bytes bytes, const ReadOptions& options) {
  Reading first_bad;
  Reading gzipped = readgzip(bytes, options);
  if (settles(gzipped, first_bad)) return gzipped;
  return firstof(bytes, options, std::move(first_bad));
}

Reading readunwrapped(Bytes bytes, const ReadOptions& options) { return firstof(bytes, options, {}); }

Reading glanceformat(Bytes start, long long filebytes, const ReadOptions& options) {
  Reading first_bad;
  for (const FormatInfo* info : kReadOrder) {
    if (!info->glance) continue;
    Reading result = info->glance(start, filebytes, options);
    if (settles(result, first_bad)) return result;
  }
  return first_bad;
}

bool readwholefor(Bytes start) {
  return std::any_of(std::begin(kFormats), std::end(kFormats), [&](const FormatInfo& info) {
    return info.read && !info.glance && hasmagic(info, start);
  });
}

bool freetypenamed(std::string_view name, Bytes start) {
  const std::string low = lowercase(name);
  for (const FormatInfo& info : kFormats) {
    if (info.recognition != freetype) continue;
    if (hasmagic(info, start)) return true;
    for (std::string_view ending : info.endings)
      if (low.ends_with(ending)) return true;
  }
  return false;
}

WriteResult writeformat(const Font& font, Format format, const WriteOptions& options) {
  if (font.width_px < 1 || font.height_px < 1 || font.count < 1 ||
      font.bitmaps.size() !=
          static_cast<std::size_t>(font.count) * static_cast<std::size_t>(font.glyphbytes()) ||
      (font.unicode && font.unicode->size() != static_cast<std::size_t>(font.count)))
    return {{}, "the font's glyphs do not match its size and count"};
  const FormatInfo& info = formatinfo(format);
  if (!info.write)
    return {{}, std::string("fonts read through ") + info.name + " are not written in their own format"};
  WriteResult result = info.write(font, options);
  if (!result.ok() || !options.gzip) return result;
  if (!info.gzippable) return {{}, "only PSF and raw fonts are written gzipped"};
  std::vector<uint8_t> packed = platform::gzip(result.bytes.data(), result.bytes.size());
  if (packed.empty())
    return {
        {},
        platform::zlib_missing().empty() ? "the gzip stream could not be made" : platform::zlib_missing()};
  return {packed, ""};
}

std::optional<NamedFormat> formatforname(std::string_view name) {
  std::string low = lowercase(name);
  bool gzip = false;
  if (low.ends_with(".gz")) {
    gzip = true;
    low.resize(low.size() - 3);
  }
  for (const FormatInfo& info : kFormats) {
    if (!info.write) continue;
    for (std::string_view ending : info.endings)
      if (low.ends_with(ending)) {
        if (gzip && !info.gzippable) return std::nullopt;
        return NamedFormat{info.format, gzip};
      }
  }
  return std::nullopt;
}

bool openablename(std::string_view name) {
  std::optional<NamedFormat> named = formatforname(name);
  if (named) return formatinfo(named->format).listed;
  // The formats that are read and never written are known by their whole ending.
  const std::string low = lowercase(name);
  for (const FormatInfo& info : kFormats) {
    if (info.write || !info.listed) continue;
    for (std::string_view ending : info.endings)
      if (low.size() > ending.size() && low.ends_with(ending)) return true;
  }
  return false;
}

std::string namestem(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot != std::string_view::npos && dot != 0) base = base.substr(0, dot);
  return std::string(base);
}

namespace {

// How much of a name's end is the ending of a font format (in any case); 0 where none is.
std::size_t fontending(std::string_view name) {
  const std::string low = lowercase(name);
  for (const FormatInfo& info : kFormats)
    for (std::string_view ending : info.endings)
      if (low.size() > ending.size() && low.ends_with(ending)) return ending.size();
  return 0;
}

}  // namespace

std::string fontstem(std::string_view path) {
  const std::size_t folder = path.rfind('/') + 1;  // npos + 1: no folder
  std::string_view bare = path;
  if (lowercase(bare).ends_with(".gz")) bare.remove_suffix(3);
  const std::size_t ending = fontending(bare.substr(folder));
  if (ending == 0) return std::string(path);
  bare.remove_suffix(ending);
  return std::string(bare);
}

std::optional<Format> formatfortag(std::string_view tag) {
  for (const FormatInfo& info : kFormats)
    if (info.tag && tag == info.tag) return info.format;
  return std::nullopt;
}

std::optional<ToFormat> formatforto(std::string_view tag) {
  if (const std::optional<Format> exact = formatfortag(tag)) return ToFormat{*exact, false};
  std::string ending(1, '.');
  ending += lowercase(tag);
  for (const FormatInfo& named : kFormats) {
    if (!named.write || std::find(named.endings.begin(), named.endings.end(), ending) == named.endings.end())
      continue;
    for (const FormatInfo& other : kFormats)
      if (other.format != named.format && other.write && other.namedas == named.format)
        return ToFormat{named.format, true};
  }
  return std::nullopt;
}

Format keptformat(Format opened, Format named) {
  const FormatInfo& own = formatinfo(opened);
  return own.write && own.namedas == formatinfo(named).namedas ? opened : named;
}

std::string formattags(std::string_view between, std::string_view last) {
  std::vector<std::string_view> tags;
  for (const FormatInfo& info : kFormats)
    if (info.tag) tags.emplace_back(info.tag);
  std::string out;
  for (std::size_t n = 0; n < tags.size(); ++n) {
    if (n > 0) out += n + 1 == tags.size() ? last : between;
    out += tags[n];
  }
  return out;
}

}  // namespace font
