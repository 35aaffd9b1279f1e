// Turning a face into 256 glyphs of 8 columns: a strike placed pixel for pixel, or outlines
// sized, rendered and centred in the cell.
#include "font/formats/freetype.h"

#include <algorithm>
#include <memory>
#include <string>

#include "font/formats/formats.h"
#include "platform/codecs/fontface.h"

namespace font {

namespace {

using platform::FontFace;
using platform::GlyphBitmap;

constexpr int kCellWidthPx = 8;

// The codes a position of the code page may have in the face's charmap, the best first: in a
// Unicode charmap its character and then the characters its glyph also stands for (in code page
// 437 beta for sharp s, the Ohm sign for Omega), none for a position the code page leaves
// without a character; else the code itself.
std::vector<uint32_t> charcodes(const FontFace& face, const std::vector<Mapping>& table, int code) {
  if (face.charmap() != platform::Charmap::unicode) return {static_cast<uint32_t>(code)};
  return std::vector<uint32_t>(table[code].chars.begin(), table[code].chars.end());
}

// The characters the 256 positions are looked up by: a code page's, or those a BDF of this
// program names for its own positions (bdflayout).
struct Positions {
  const std::vector<Mapping>& table;
  bool named = false;  // the file's own: each position's glyph is the one written there
};

// Code 0 stands for U+0000 in Unicode, which is no character: a font that draws it at all
// draws a box or a control picture, often double-width. It is taken when it fits the cell and
// otherwise left blank, as in the ROM fonts; it never counts as missing nor sizes the font.
// In a file that names its positions, position 0 holds a glyph of the font like any other.
bool optionalcode(const FontFace& face, const Positions& positions, int code) {
  return code == 0 && face.charmap() == platform::Charmap::unicode && !positions.named;
}

struct Rendered {
  std::array<std::optional<GlyphBitmap>, 256> glyphs;  // nullopt where there is none
  int missing = 0;                                     // codes looked up and not found
  int found = 0;                                       // codes found, code 0 of Unicode aside
};

// Why no glyph was found: none for the code page's characters, or none for those the file
// names for its positions.
ImportError nothingfound(const Positions& positions) {
  return positions.named ? ImportError::nonamed : ImportError::noglyphs;
}

// The rendered glyphs of the 256 codes at the size in force.
Rendered renderall(FontFace& face, const Positions& positions) {
  Rendered rendered;
  for (int code = 0; code < 256; ++code) {
    const std::vector<uint32_t> looked = charcodes(face, positions.table, code);
    for (uint32_t c : looked)
      if ((rendered.glyphs[code] = face.render(c))) break;
    if (optionalcode(face, positions, code) || looked.empty()) continue;
    ++(rendered.glyphs[code] ? rendered.found : rendered.missing);
  }
  return rendered;
}

// The lit part of a glyph's bitmap: its first and last column and row, 0-based.
struct Ink {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// nullopt for a glyph without a lit pixel.
std::optional<Ink> inkof(const GlyphBitmap& glyph) {
  std::optional<Ink> ink;
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width_px; ++x) {
      if (!glyph.lit(x, y)) continue;
      if (!ink) ink = Ink{x, x, y, y};
      ink->left = std::min(ink->left, x), ink->right = std::max(ink->right, x);
      ink->top = std::min(ink->top, y), ink->bottom = std::max(ink->bottom, y);
    }
  return ink;
}

// Sets the glyph's lit pixels into a code's rows with its first column at `column` and its
// first row at `row` (0-based). Pixels outside the cell are left out; returns how many.
int place(const GlyphBitmap& glyph, int column, int row, int height, std::array<uint8_t, 16>& rows) {
  int cut = 0;
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width_px; ++x) {
      if (!glyph.lit(x, y)) continue;
      const int r = row + y, c = column + x;
      if (r < 0 || r >= height || c < 0 || c >= kCellWidthPx)
        ++cut;
      else
        rows[r] |= static_cast<uint8_t>(0x80 >> c);
    }
  return cut;
}

// The tallest strike of at most `height` rows; nullopt when none is that low.
std::optional<int> fittingstrike(const FontFace& face, int height) {
  std::optional<int> best;
  const auto strikes = face.strikes();
  for (int i = 0; i < static_cast<int>(strikes.size()); ++i) {
    if (strikes[i].height_px > height) continue;
    if (!best || strikes[i].height_px > strikes[*best].height_px ||
        (strikes[i].height_px == strikes[*best].height_px && strikes[i].width_px < strikes[*best].width_px))
      best = i;
  }
  return best;
}

// The strike's glyphs by their metrics; toowide when ink lies outside the 8 columns.
std::variant<ImportedFont, ImportError> takestrike(FontFace& face, int strike, int height,
                                                   const Positions& positions) {
  if (!face.select_strike(strike)) return ImportError::unreadable;
  ImportedFont result;
  result.height = height;
  result.ppem = face.strikes()[strike].height_px;
  const int ascent = face.metrics().ascender;
  const Rendered rendered = renderall(face, positions);
  if (rendered.found == 0) return nothingfound(positions);
  result.missing = rendered.missing;
  for (int code = 0; code < 256; ++code) {
    if (!rendered.glyphs[code]) continue;
    const GlyphBitmap& glyph = *rendered.glyphs[code];
    const auto ink = inkof(glyph);
    if (ink && (glyph.left_px + ink->left < 0 || glyph.left_px + ink->right >= kCellWidthPx)) {
      if (optionalcode(face, positions, code)) continue;
      return ImportError::toowide;
    }
    result.cut_px += place(glyph, glyph.left_px, ascent - glyph.top_px, height, result.rows[code]);
  }
  return result;
}

// The largest pixel size at which the widest advance of the characters fits the cell and the
// ascender and descender fit the height, reckoned in design units.
int outlineppem(const FontFace& face, int height, const Positions& positions) {
  const int upem = face.units_per_em();
  const auto design = face.design_metrics();
  int widest = 0;
  for (int code = 0; code < 256; ++code) {
    if (optionalcode(face, positions, code)) continue;
    for (uint32_t looked : charcodes(face, positions.table, code))
      if (auto advance = face.design_advance(looked)) {
        widest = std::max(widest, *advance);
        break;
      }
  }
  const int tall = design.ascender + design.descender > 0 ? design.ascender + design.descender : upem;
  long long ppem = static_cast<long long>(height) * upem / tall;
  if (widest > 0) ppem = std::min(ppem, static_cast<long long>(kCellWidthPx) * upem / widest);
  return static_cast<int>(std::clamp(ppem, 1LL, static_cast<long long>(height) * 4));
}

// How far the ink of a font's glyphs reaches above and below the baseline, in pixels, and
// whether every glyph's advance and ink fit 8 pixels.
struct Extent {
  int above = 0;  // rows of ink from the baseline up
  int below = 0;  // rows of ink below the baseline
  bool narrow = true;
};

Extent extentof(const FontFace& face, const Positions& positions, const Rendered& rendered) {
  Extent extent;
  for (int code = 0; code < 256; ++code) {
    const auto& glyph = rendered.glyphs[code];
    if (!glyph || optionalcode(face, positions, code)) continue;
    if (glyph->advance_px > kCellWidthPx) extent.narrow = false;
    const auto ink = inkof(*glyph);
    if (!ink) continue;
    if (ink->right - ink->left + 1 > kCellWidthPx) extent.narrow = false;
    extent.above = std::max(extent.above, glyph->top_px - ink->top);
    extent.below = std::max(extent.below, ink->bottom + 1 - glyph->top_px);
  }
  return extent;
}

// The outlines rendered at the largest size, from the one reckoned in design units down, at
// which every glyph fits the cell once hinted: its advance and ink at most 8 pixels wide, the
// ink of the whole font at most `height` rows high. Each glyph's advance is centred in the
// cell, its ink moved inside where it would stick out; the font's ink is centred in the rows
// on one baseline.
std::variant<ImportedFont, ImportError> renderoutlines(FontFace& face, int height,
                                                       const Positions& positions) {
  if (face.units_per_em() <= 0) return ImportError::unreadable;
  int ppem = outlineppem(face, height, positions);
  Rendered rendered;
  Extent extent;
  for (;; --ppem) {
    if (!face.set_pixel_size(ppem)) return ImportError::unreadable;
    rendered = renderall(face, positions);
    extent = extentof(face, positions, rendered);
    if ((extent.narrow && extent.above + extent.below <= height) || ppem == 1) break;
  }
  if (rendered.found == 0) return nothingfound(positions);
  ImportedFont result;
  result.height = height;
  result.missing = rendered.missing;
  result.outline = true;
  result.ppem = ppem;
  const int baseline = (height - extent.above - extent.below) / 2 + extent.above;
  for (int code = 0; code < 256; ++code) {
    if (!rendered.glyphs[code]) continue;
    const GlyphBitmap& glyph = *rendered.glyphs[code];
    int column = (kCellWidthPx - glyph.advance_px) / 2 + glyph.left_px;
    if (auto ink = inkof(glyph)) {
      if (column + ink->right >= kCellWidthPx) column = kCellWidthPx - 1 - ink->right;
      if (column + ink->left < 0) column = -ink->left;
    }
    const int cut = place(glyph, column, baseline - glyph.top_px, height, result.rows[code]);
    if (cut > 0 && optionalcode(face, positions, code))
      result.rows[code] = {};
    else
      result.cut_px += cut;
  }
  return result;
}

// A font found through the Unicode charmap is laid out as the code page, or as its own layout
// where it names one; one read by its codes is laid out as its own.
std::variant<ImportedFont, ImportError> marked(std::variant<ImportedFont, ImportError> taken, const FontFace& face,
                                               const std::optional<std::vector<Mapping>>& own) {
  if (auto* font = std::get_if<ImportedFont>(&taken)) {
    font->bycode = face.charmap() != platform::Charmap::unicode;
    font->layout = own;
  }
  return taken;
}

}  // namespace

const char* describe(ImportError error) {
  switch (error) {
    case ImportError::unreadable:
      return "not a font file that can be read";
    case ImportError::noglyphs:
      return "no glyph for any character of code page 437";
    case ImportError::nonamed:
      return "no glyph for any of the characters its positions name";
    case ImportError::toowide:
      return "the font's glyphs are wider than 8 pixels";
    case ImportError::nostrike:
      return "no bitmap strike fits the height";
    case ImportError::nomemory:
      return kOutOfMemory;
  }
  return "";
}

// The face made into a VGA font, whatever memory FreeType had.
std::variant<ImportedFont, ImportError> importanyhow(FontFace& face, int height,
                                                     const std::vector<Mapping>* codepage) {
  if (height != 8 && height != 14 && height != 16) height = 16;
  static const std::vector<Mapping> kCp437 = cp437table();
  if (face.charmap() == platform::Charmap::none) return ImportError::noglyphs;
  const std::optional<std::vector<Mapping>> own = bdflayout(face);
  const Positions positions{own ? *own : codepage ? *codepage : kCp437, own.has_value()};
  const std::optional<std::vector<Mapping>> table = own ? std::optional(bdftable(face, *own)) : std::nullopt;
  if (auto strike = fittingstrike(face, height)) {
    auto taken = takestrike(face, *strike, height, positions);
    if (!face.scalable() || std::holds_alternative<ImportedFont>(taken))
      return marked(std::move(taken), face, table);
  }
  if (!face.scalable()) return ImportError::nostrike;
  return marked(renderoutlines(face, height, positions), face, table);
}

std::variant<ImportedFont, ImportError> importface(FontFace& face, int height,
                                                   const std::vector<Mapping>* codepage) {
  auto imported = importanyhow(face, height, codepage);
  if (face.nomemory()) return ImportError::nomemory;  // a glyph or a size it could not take
  return imported;
}

std::variant<ImportedFont, ImportError> importfont(std::vector<uint8_t> bytes, int height,
                                                   const std::vector<Mapping>* codepage) {
  auto opened = FontFace::open(std::move(bytes));
  if (!opened.face) return opened.nomemory ? ImportError::nomemory : ImportError::unreadable;
  return importface(*opened.face, height, codepage);
}

Reading readface(FontFace& face, const ReadOptions& options) {
  const std::vector<Mapping>* codepage = options.codepage.empty() ? nullptr : codepagetable(options.codepage);
  auto imported = importface(face, options.height_px, codepage);
  if (auto* error = std::get_if<ImportError>(&imported)) {
    if (*error == ImportError::unreadable) return {};
    if (*error == ImportError::nomemory) return outofmemory();
    if (*error == ImportError::noglyphs && codepage && options.codepage != "437")
      return {Verdict::bad, {}, "no glyph for any character of code page " + options.codepage};
    return {Verdict::bad, {}, describe(*error)};
  }
  const ImportedFont& source = std::get<ImportedFont>(imported);
  Reading reading{Verdict::read, {}, "", source.missing};
  Font& font = reading.font;
  font.width_px = 8;
  font.height_px = source.height;
  font.count = 256;
  font.layout.format = Format::freetype;
  for (const auto& rows : source.rows)
    font.bitmaps.insert(font.bitmaps.end(), rows.begin(), rows.begin() + source.height);
  // Found by their characters, the glyphs stand for the code page's.
  if (source.layout)
    font.unicode = source.layout;
  else if (!source.bycode)
    font.unicode = codepage ? *codepage : cp437table();
  return reading;
}

// A BDF is the BDF row's (readbdf); every other face FreeType opens is this reader's.
Reading readfreetype(Bytes bytes, const ReadOptions& options) {
  auto opened = FontFace::open(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (opened.nomemory) return outofmemory();
  if (!opened.face && !FontFace::missing().empty()) return {Verdict::bad, {}, FontFace::missing()};
  if (!opened.face || opened.face->bdf()) return {};
  return readface(*opened.face, options);
}

}  // namespace font
