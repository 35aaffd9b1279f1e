// PNG images through libpng, as plain data: a file's bytes in, 8-bit RGBA pixels out, and a
// grey picture back to bytes; with either, the file's tEXt chunks before its image data, as
// keyword and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One tEXt chunk: a keyword of 1 to 79 printable Latin-1 characters and its text.
struct PngText {
  std::string keyword;
  std::string text;
  bool operator==(const PngText&) const = default;
};

struct Picture {
  int width_px = 0;
  int height_px = 0;
  bool deep = false;           // the file holds 16 bits a channel (the pixels are cut to 8)
  std::vector<uint8_t> rgba;   // row after row, 4 bytes a pixel
  std::vector<PngText> texts;  // the whole tEXt chunks before the image data, in file order
  std::string error;           // empty on success: why the bytes are no picture otherwise
};

// True when the bytes begin with the PNG signature.
bool is_png(const uint8_t* data, std::size_t size);

// Decodes a PNG. A picture of more than max_pixels pixels is refused before it is decoded; a
// file whose chunk before the image data runs past its end is refused, at no more memory than
// the file's size.
// A tEXt chunk whose checksum is wrong, whose keyword is empty or longer than 79 bytes, or that
// comes after the image data, is left out of texts.
Picture decode_png(const uint8_t* data, std::size_t size, std::size_t max_pixels);

// An 8-bit grey PNG of width x height pixels, one byte each, row after row, with a tEXt chunk
// for each of texts before its image data; without texts, the bytes libpng's simplified writer
// gives. Empty on failure, and for a keyword that is empty or longer than 79 bytes.
// Writes an 8-bit RGB picture, 3 bytes a pixel row after row, to the file at path (a headless
// screen's dump); false when it cannot.
bool write_png_rgb(const char* path, const uint8_t* rgb, int width_px, int height_px);

// Why libpng could not be opened, for an encode_png_grey that came back empty; "" when it was,
// or has not been needed yet.
std::string png_missing();

std::vector<uint8_t> encode_png_grey(const uint8_t* grey, int width_px, int height_px,
                                     const std::vector<PngText>& texts = {});

}  // namespace platform
