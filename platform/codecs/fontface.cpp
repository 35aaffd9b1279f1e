// A font face read through FreeType. Each face has a library instance of its own and keeps the
// file's bytes alive for as long as FreeType reads from them. Gzip-compressed PCF files are
// opened by FreeType itself. Bitmaps that come in shades of grey (grey strikes) are turned
// into monochrome at half intensity, so every glyph comes out one bit a pixel. FreeType is
// opened the first time a face is; a face's other calls come after, when it is open.
#include "platform/codecs/fontface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BITMAP_H
#include FT_BDF_H
#include FT_FONT_FORMATS_H

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/codecs/library.h"

namespace platform {

namespace {

// The functions of FreeType this file calls, bound when it is first needed.
// clang-format off
#define FREETYPE_FUNCTIONS(F) \
  F(FT_Init_FreeType) F(FT_Done_FreeType) F(FT_New_Memory_Face) F(FT_Done_Face) F(FT_Get_Font_Format) \
  F(FT_Get_BDF_Charset_ID) F(FT_Get_BDF_Property) F(FT_Select_Charmap) F(FT_Set_Charmap) F(FT_Select_Size) \
  F(FT_Set_Pixel_Sizes) F(FT_Get_Char_Index) F(FT_Get_Advance) F(FT_Load_Glyph) F(FT_Bitmap_Init) \
  F(FT_Bitmap_Convert) F(FT_Bitmap_Done)
// clang-format on
struct FreeType {
  FREETYPE_FUNCTIONS(MIRTAVON_CODEC_POINTER)
};

codecs::Library freetype_library(MIRTAVON_FREETYPE_SONAME,
                                 "BDF, PCF, OpenType and TrueType fonts need FreeType");

const FreeType* freetype() {
  return codecs::bind_once<FreeType>(freetype_library, [](codecs::Library& library, FreeType& table) {
    FREETYPE_FUNCTIONS(MIRTAVON_CODEC_BIND)
  });
}

}  // namespace

struct FontFace::State {
  std::vector<uint8_t> bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  Charmap charmap = Charmap::none;
  mutable bool nomemory = false;  // a call ran out of memory

  // Whether a call succeeded, noting when it ran out of memory.
  bool succeeded(FT_Error error) const {
    if (error == FT_Err_Out_Of_Memory) nomemory = true;
    return error == 0;
  }

  ~State() {
    if (face) freetype()->FT_Done_Face(face);
    if (library) freetype()->FT_Done_FreeType(library);
  }
};

namespace {

// The largest bitmap a glyph may have either way; far beyond any glyph meant for a text cell,
// it keeps a damaged font from handing out bitmaps of millions of pixels.
constexpr unsigned kMaxBitmapPx = 1024;

int roundpx(FT_Pos value_26_6) { return static_cast<int>((value_26_6 + 32) >> 6); }

// Whether the face is a BDF or PCF whose registry is not ISO10646 (FontSpecific, KOI8-R, an
// 8-bit charset): its codes are its own positions, even where FreeType offers them as Unicode.
bool bdfbycode(FT_Face face) {
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (freetype()->FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0 || !registry) return false;
  return strcasecmp(registry, "ISO10646") != 0;
}

// Chooses the charmap codes are looked up in: Unicode when the face has one (and is no BDF or
// PCF of its own codes), else its first.
Charmap choosecharmap(FT_Face face) {
  if (!bdfbycode(face) && freetype()->FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
    return Charmap::unicode;
  if (face->num_charmaps > 0 && freetype()->FT_Set_Charmap(face, face->charmaps[0]) == 0)
    return Charmap::bycode;
  return Charmap::none;
}

// Copies a one-bit bitmap row by row, top row first, whichever way FreeType stored it.
void copymono(const FT_Bitmap& bitmap, GlyphBitmap& glyph) {
  glyph.pitch = static_cast<int>((bitmap.width + 7) / 8);
  glyph.bits.assign(static_cast<size_t>(glyph.pitch) * bitmap.rows, 0);
  const int stride = std::abs(bitmap.pitch);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned from = bitmap.pitch >= 0 ? y : bitmap.rows - 1 - y;
    const uint8_t* row = bitmap.buffer + static_cast<size_t>(from) * stride;
    for (int b = 0; b < glyph.pitch; ++b) glyph.bits[y * glyph.pitch + b] = row[b];
  }
}

// Turns a bitmap of grey levels into one bit a pixel, lit from half intensity on; FreeType's
// error when it cannot.
FT_Error copygrey(FT_Library library, const FT_Bitmap& source, GlyphBitmap& glyph) {
  FT_Bitmap grey;
  freetype()->FT_Bitmap_Init(&grey);
  if (const FT_Error error = freetype()->FT_Bitmap_Convert(library, &source, &grey, 1)) {
    freetype()->FT_Bitmap_Done(library, &grey);
    return error;
  }
  glyph.pitch = static_cast<int>((grey.width + 7) / 8);
  glyph.bits.assign(static_cast<size_t>(glyph.pitch) * grey.rows, 0);
  const unsigned levels = grey.num_grays > 1 ? grey.num_grays : 2;
  const int stride = std::abs(grey.pitch);
  for (unsigned y = 0; y < grey.rows; ++y) {
    const unsigned from = grey.pitch >= 0 ? y : grey.rows - 1 - y;
    const uint8_t* row = grey.buffer + static_cast<size_t>(from) * stride;
    for (unsigned x = 0; x < grey.width; ++x)
      if (2u * row[x] >= levels - 1)
        glyph.bits[y * glyph.pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  freetype()->FT_Bitmap_Done(library, &grey);
  return 0;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<State> state) : state_(std::move(state)) {}
FontFace::~FontFace() = default;

std::string FontFace::missing() { return freetype_library.error(); }

OpenedFace FontFace::open(std::vector<uint8_t> bytes) {
  if (!freetype()) return {};
  auto state = std::make_unique<State>();
  state->bytes = std::move(bytes);
  if (state->bytes.empty()) return {};
  if (!state->succeeded(freetype()->FT_Init_FreeType(&state->library))) {
    state->library = nullptr;
    return {nullptr, state->nomemory};
  }
  if (!state->succeeded(freetype()->FT_New_Memory_Face(state->library, state->bytes.data(),
                                                       static_cast<FT_Long>(state->bytes.size()), 0,
                                                       &state->face))) {
    state->face = nullptr;
    return {nullptr, state->nomemory};
  }
  state->charmap = choosecharmap(state->face);
  return {std::unique_ptr<FontFace>(new FontFace(std::move(state))), false};
}

bool FontFace::nomemory() const { return state_->nomemory; }

bool FontFace::scalable() const { return FT_IS_SCALABLE(state_->face); }

bool FontFace::bdf() const {
  const char* format = freetype()->FT_Get_Font_Format(state_->face);
  return format && std::strcmp(format, "BDF") == 0;
}

std::vector<Strike> FontFace::strikes() const {
  std::vector<Strike> list;
  const FT_Face face = state_->face;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    list.push_back({face->available_sizes[i].height, face->available_sizes[i].width});
  return list;
}

Charmap FontFace::charmap() const { return state_->charmap; }

int FontFace::units_per_em() const { return scalable() ? state_->face->units_per_EM : 0; }

VerticalMetrics FontFace::design_metrics() const {
  if (!scalable()) return {};
  return {state_->face->ascender, -state_->face->descender};
}

std::optional<int> FontFace::design_advance(uint32_t code) const {
  if (!scalable() || state_->charmap == Charmap::none) return std::nullopt;
  const FT_UInt index = freetype()->FT_Get_Char_Index(state_->face, code);
  FT_Fixed advance = 0;
  if (index == 0 ||
      !state_->succeeded(freetype()->FT_Get_Advance(state_->face, index, FT_LOAD_NO_SCALE, &advance)))
    return std::nullopt;
  return static_cast<int>(advance);
}

std::optional<std::string> FontFace::bdf_property(const char* name) const {
  BDF_PropertyRec property;
  if (freetype()->FT_Get_BDF_Property(state_->face, name, &property) != 0 ||
      property.type != BDF_PROPERTY_TYPE_ATOM || !property.u.atom)
    return std::nullopt;
  return std::string(property.u.atom);
}

bool FontFace::select_strike(int index) {
  return index >= 0 && index < state_->face->num_fixed_sizes &&
         state_->succeeded(freetype()->FT_Select_Size(state_->face, index));
}

bool FontFace::set_pixel_size(int ppem) {
  return scalable() && ppem > 0 &&
         state_->succeeded(freetype()->FT_Set_Pixel_Sizes(state_->face, 0, static_cast<FT_UInt>(ppem)));
}

VerticalMetrics FontFace::metrics() const {
  const FT_Size size = state_->face->size;
  if (!size) return {};
  return {roundpx(size->metrics.ascender), -roundpx(size->metrics.descender)};
}

std::optional<GlyphBitmap> FontFace::render(uint32_t code) {
  const FT_Face face = state_->face;
  if (state_->charmap == Charmap::none || !face->size) return std::nullopt;
  const FT_UInt index = freetype()->FT_Get_Char_Index(face, code);
  if (index == 0 ||
      !state_->succeeded(freetype()->FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)))
    return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) return std::nullopt;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width > kMaxBitmapPx || bitmap.rows > kMaxBitmapPx) return std::nullopt;
  // A damaged font can leave a bitmap with a size but no pixels, or rows shorter than its width.
  if (bitmap.width > 0 && bitmap.rows > 0) {
    if (!bitmap.buffer) return std::nullopt;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO &&
        static_cast<unsigned>(std::abs(bitmap.pitch)) < (bitmap.width + 7) / 8)
      return std::nullopt;
  }
  GlyphBitmap glyph;
  glyph.left_px = slot->bitmap_left;
  glyph.top_px = slot->bitmap_top;
  glyph.width_px = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.advance_px = roundpx(slot->advance.x);
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    copymono(bitmap, glyph);
  } else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA ||
             !state_->succeeded(copygrey(state_->library, bitmap, glyph))) {
    return std::nullopt;
  }
  return glyph;
}

}  // namespace platform
