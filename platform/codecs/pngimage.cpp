// PNG images through libpng's simplified interface.
#include "platform/codecs/pngimage.h"

#include <png.h>

#include <cstring>

namespace platform {

bool is_png(const uint8_t* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

Picture decode_png(const uint8_t* data, std::size_t size, std::size_t max_pixels) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    picture.error = std::string("damaged PNG (") + image.message + ")";
    png_image_free(&image);
    return picture;
  }
  if (static_cast<std::size_t>(image.width) * image.height > max_pixels) {
    picture.error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    " pixels is too large";
    png_image_free(&image);
    return picture;
  }
  picture.deep = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  image.format = PNG_FORMAT_RGBA;
  picture.width_px = static_cast<int>(image.width);
  picture.height_px = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    Picture failed;
    failed.error = std::string("damaged PNG (") + image.message + ")";
    png_image_free(&image);
    return failed;
  }
  png_image_free(&image);
  return picture;
}

std::vector<uint8_t> encode_png_grey(const uint8_t* grey, int width_px, int height_px) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_px);
  image.height = static_cast<png_uint_32>(height_px);
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, grey, 0, nullptr)) return {};
  std::vector<uint8_t> out(bytes);
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, grey, 0, nullptr)) return {};
  out.resize(bytes);
  png_image_free(&image);
  return out;
}

}  // namespace platform
