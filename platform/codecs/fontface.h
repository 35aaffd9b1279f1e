// Fonts of other programs, read through FreeType: BDF and PCF (also gzip-compressed) of X11,
// OpenType and TrueType with bitmap strikes or outlines. A face is opened from the bytes of a
// file; it lists its strikes, takes a strike or a pixel size, and renders the glyph of a
// character code as a monochrome bitmap with its metrics. Nothing of FreeType shows through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A fixed size of a bitmap font.
struct Strike {
  int height_px = 0;  // its line height
  int width_px = 0;   // its nominal (average) width
};

// How character codes find glyphs: through a Unicode charmap (preferred whenever the face has
// one, but for a BDF or PCF whose CHARSET_REGISTRY is not ISO10646), through the face's own
// codes (a non-Unicode charmap, or such a BDF's encodings), or not at all.
enum class Charmap { unicode, bycode, none };

// The face's vertical metrics, in pixels (for a strike or a pixel size) or design units.
struct VerticalMetrics {
  int ascender = 0;   // above the baseline
  int descender = 0;  // below the baseline, counted positive
};

// One rendered glyph. Its pixel (x, y), 0-based from the top left, is lit when bit 7 - x % 8
// of bits[y * pitch + x / 8] is set.
struct GlyphBitmap {
  int left_px = 0;  // from the pen position to the bitmap's first column
  int top_px = 0;   // from the baseline up to the bitmap's first row
  int width_px = 0;
  int rows = 0;
  int pitch = 0;       // bytes a row
  int advance_px = 0;  // the pen's step to the next glyph, rounded to whole pixels
  std::vector<uint8_t> bits;

  bool lit(int x, int y) const { return (bits[y * pitch + x / 8] >> (7 - x % 8)) & 1; }
};

class FontFace;

// A face FreeType opened, or nullptr with whether it ran out of memory on the way (the bytes
// may well be a font then) rather than find them no font it reads.
struct OpenedFace {
  std::unique_ptr<FontFace> face;
  bool nomemory = false;
};

class FontFace {
 public:
  // The first face in bytes, or none when FreeType cannot open them as a font, or cannot be
  // opened itself: missing() then says why, one line.
  static OpenedFace open(std::vector<uint8_t> bytes);
  static std::string missing();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Whether FreeType has run out of memory in a call on the face since it was opened: a size
  // it could not take or a glyph it could not render may then be there all the same.
  bool nomemory() const;
  bool scalable() const;  // has outlines that render at any pixel size
  bool bdf() const;       // opened from a BDF (FreeType's BDF driver), not a PCF nor an sfnt
  std::vector<Strike> strikes() const;
  Charmap charmap() const;
  int units_per_em() const;                // 0 for a face without outlines
  VerticalMetrics design_metrics() const;  // in design units; 0 for a face without outlines
  // The unscaled advance of a code's glyph in design units; nullopt when the code has none.
  std::optional<int> design_advance(uint32_t code) const;

  // The text of a BDF or PCF font's string property of that name; nullopt for any other face
  // or a property that is not there or not a string.
  std::optional<std::string> bdf_property(const char* name) const;

  // Makes strike `index` the size in force; false when it cannot.
  bool select_strike(int index);
  // Makes a scalable face render at ppem pixels an em; false when it cannot.
  bool set_pixel_size(int ppem);
  // Ascender and descender of the size in force, in whole pixels.
  VerticalMetrics metrics() const;

  // The glyph of a code at the size in force, rendered monochrome; nullopt when the code has no
  // glyph or the glyph cannot be rendered (among them bitmaps over 1024 pixels either way).
  std::optional<GlyphBitmap> render(uint32_t code);

 private:
  struct State;
  explicit FontFace(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform
