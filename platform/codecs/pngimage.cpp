// PNG images through libpng's simplified interface. It neither reads nor writes text chunks,
// so those are found by walking the file's chunks, and put in after the header it writes.
#include "platform/codecs/pngimage.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kHeaderChunkBytes = 4 + 4 + 13 + 4;  // IHDR: length, type, fields, checksum
constexpr std::size_t kMaxKeywordBytes = 79;

uint32_t u32be(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

void putu32be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The checksum of a chunk: over its type and its data.
uint32_t chunkcrc(const uint8_t* type_and_data, std::size_t bytes) {
  return static_cast<uint32_t>(crc32(0L, type_and_data, static_cast<uInt>(bytes)));
}

// The tEXt chunks of a file, whole and with a keyword; the walk ends at IEND or where a chunk
// would run past the end.
std::vector<PngText> textsof(const uint8_t* data, std::size_t size) {
  std::vector<PngText> texts;
  if (size < kSignatureBytes) return texts;
  std::size_t at = kSignatureBytes;
  while (size - at >= 12) {
    const std::size_t length = u32be(data + at);
    if (length > size - at - 12) break;
    const uint8_t* type = data + at + 4;
    const uint8_t* body = type + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "tEXt", 4) == 0 && chunkcrc(type, 4 + length) == u32be(body + length)) {
      const auto* end = static_cast<const uint8_t*>(std::memchr(body, 0, length));
      const std::size_t keyword = end ? static_cast<std::size_t>(end - body) : 0;
      if (keyword > 0 && keyword <= kMaxKeywordBytes)
        texts.push_back({std::string(body, body + keyword), std::string(body + keyword + 1, body + length)});
    }
    at += 12 + length;
  }
  return texts;
}

void puttext(std::vector<uint8_t>& out, const PngText& text) {
  std::vector<uint8_t> chunk = {'t', 'E', 'X', 't'};
  chunk.insert(chunk.end(), text.keyword.begin(), text.keyword.end());
  chunk.push_back(0);
  chunk.insert(chunk.end(), text.text.begin(), text.text.end());
  putu32be(out, static_cast<uint32_t>(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  putu32be(out, chunkcrc(chunk.data(), chunk.size()));
}

}  // namespace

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
  picture.texts = textsof(data, size);
  return picture;
}

std::vector<uint8_t> encode_png_grey(const uint8_t* grey, int width_px, int height_px,
                                     const std::vector<PngText>& texts) {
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
  if (texts.empty()) return out;
  if (out.size() < kSignatureBytes + kHeaderChunkBytes || std::memcmp(out.data() + 12, "IHDR", 4) != 0)
    return {};
  std::vector<uint8_t> chunks;
  for (const PngText& text : texts) {
    if (text.keyword.empty() || text.keyword.size() > kMaxKeywordBytes) return {};
    puttext(chunks, text);
  }
  out.insert(out.begin() + kSignatureBytes + kHeaderChunkBytes, chunks.begin(), chunks.end());
  return out;
}

}  // namespace platform
