// What the end-to-end tests look for on the screen, and the script lines they build.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/cells.h"

// Attributes, foreground on background.
constexpr uint8_t kWhiteOnBlack = 0x0F;
constexpr uint8_t kGreyOnBlue = 0x17;
constexpr uint8_t kCyanOnBlue = 0x1B;
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kBlackOnGreen = 0x20;
constexpr uint8_t kWhiteOnGreen = 0x2F;
constexpr uint8_t kWhiteOnRed = 0x4F;
constexpr uint8_t kBackground = 0x70;  // the shaded background, black on light grey
constexpr uint8_t kWhiteOnGrey = 0x7F;
constexpr uint8_t kShadow = 0x08;
constexpr uint8_t kWhiteOnDarkGrey = 0x8F;
constexpr uint8_t kWhiteOnLightBlue = 0x9F;
constexpr uint8_t kBlueOnLightCyan = 0xB1;
constexpr uint8_t kPointer = 0xF0;

// Characters.
constexpr uint8_t kShade = 176;
constexpr uint8_t kFull = 219;

// Moves the pointer off everything that is checked and lets the screen settle.
inline const std::string kPark = "move 80 50\nframes 2\n";

using testing_support::expecttext;

// The drawn pixels of the edit grid (columns 11..18, rows 5..20).
inline int gridpixels(const testing_support::Cells& screen) {
  int count = 0;
  for (int row = 5; row <= 20; ++row)
    for (int col = 11; col <= 18; ++col) count += screen.character(col, row) == kFull;
  return count;
}

// The script line that clicks cell (col, row) with a button.
inline std::string click(int col, int row, const std::string& button = "left") {
  return "click " + std::to_string(col) + " " + std::to_string(row) + " " + button + "\n";
}
inline std::string clicks(int col, int row, int times) {
  std::string script;
  for (int n = 0; n < times; ++n) script += click(col, row);
  return script;
}

// A PNG screenshot read back as RGB pixels; empty when the bytes are no PNG.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(y * width + x) * 3];
    return p[0] << 16 | p[1] << 8 | p[2];
  }
};

inline Picture read_png(const std::string& bytes) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}
