// The PNG wrapper's text chunks: which ones a decoded picture brings, which ones a written
// picture holds, and that a picture without texts is written as libpng's simplified writer
// writes it, byte for byte.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codecs/pngimage.h"

namespace {

using platform::PngText;
using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 5, kHeight = 3;

Bytes greypixels() {
  Bytes grey;
  for (int n = 0; n < kWidth * kHeight; ++n) grey.push_back(static_cast<uint8_t>(n * 17));
  return grey;
}

std::string u32be(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A chunk of the given type and data, with its length and checksum.
Bytes chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  const std::string whole =
      u32be(static_cast<uint32_t>(data.size())) + body + u32be(static_cast<uint32_t>(crc));
  return Bytes(whole.begin(), whole.end());
}

Bytes damaged(Bytes chunk) {
  chunk.back() ^= 1;
  return chunk;
}

// The picture without texts, with the chunks put in after its header or before its end.
Bytes withchunks(const Bytes& afterheader, const Bytes& beforeend = {}) {
  const Bytes grey = greypixels();
  Bytes file = platform::encode_png_grey(grey.data(), kWidth, kHeight);
  constexpr std::ptrdiff_t kHeaderEnd = 8 + 25, kEndChunk = 12;
  file.insert(file.end() - kEndChunk, beforeend.begin(), beforeend.end());
  file.insert(file.begin() + kHeaderEnd, afterheader.begin(), afterheader.end());
  return file;
}

Bytes joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

platform::Picture decoded(const Bytes& file) { return platform::decode_png(file.data(), file.size(), 1000); }

// What the picture's pixels must read as: grey in every colour channel, opaque.
Bytes rgbaof(const Bytes& grey) {
  Bytes rgba;
  for (uint8_t g : grey) rgba.insert(rgba.end(), {g, g, g, 255});
  return rgba;
}

TEST(PngImage, DecodeBringsTheWholeTextChunksBeforeTheImageData) {
  const std::string long_keyword(80, 'k');
  struct Case {
    const char* name;
    Bytes file;
    std::vector<PngText> texts;
  };
  const std::vector<Case> cases = {
      {"none", withchunks({}), {}},
      {"two, in file order",
       withchunks(
           joined({chunk("tEXt", std::string("Title\0sheet", 11)), chunk("tEXt", std::string("b\0", 2))})),
       {{"Title", "sheet"}, {"b", ""}}},
      {"a wrong checksum",
       withchunks(joined(
           {damaged(chunk("tEXt", std::string("bad\0x", 5))), chunk("tEXt", std::string("ok\0y", 4))})),
       {{"ok", "y"}}},
      {"no keyword", withchunks(chunk("tEXt", std::string("\0text", 5))), {}},
      {"a keyword of 80 bytes", withchunks(chunk("tEXt", long_keyword + std::string("\0text", 5))), {}},
      {"a keyword of 79 bytes",
       withchunks(chunk("tEXt", long_keyword.substr(1) + std::string("\0t", 2))),
       {{long_keyword.substr(1), "t"}}},
      {"compressed and international texts",
       withchunks(joined({chunk("zTXt", std::string("z\0\0x\x9c\xab\0\0\0y\0y", 12)),
                          chunk("iTXt", std::string("i\0\0\0\0\0text", 10))})),
       {}},
      {"after the image data", withchunks({}, chunk("tEXt", std::string("late\0x", 6))), {}},
  };
  const Bytes rgba = rgbaof(greypixels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Picture picture = decoded(c.file);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.texts, c.texts);
    EXPECT_EQ(picture.rgba, rgba);
  }
}

// A file of a few hundred bytes whose chunk before the image data claims 2 GB is refused, and
// costs no more memory than its bytes: for these chunks libpng would allocate and clear the
// claimed length.
TEST(PngImage, AChunkLongerThanTheFileIsRefusedWithoutItsMemory) {
  for (const std::string type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
    SCOPED_TRACE(type);
    Bytes claim = chunk(type, "abc");
    claim[0] = 0x77;  // 2 GB of data, where the file has 3 bytes
    const Bytes file = withchunks(claim);
    EXPECT_EXIT(
        {
          const bool refused = decoded(file).error.rfind("damaged PNG (", 0) == 0;
          rusage usage{};
          getrusage(RUSAGE_SELF, &usage);
          std::exit(refused && usage.ru_maxrss < 512 * 1024 ? 0 : 1);  // kilobytes
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(PngImage, EncodedTextsReadBackWithThePixels) {
  const Bytes grey = greypixels();
  const std::vector<PngText> texts = {{"MIRTAVON ground", "light"}, {"Comment", "two words"}, {"Empty", ""}};
  const platform::Picture picture = decoded(platform::encode_png_grey(grey.data(), kWidth, kHeight, texts));
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.texts, texts);
  EXPECT_EQ(picture.width_px, kWidth);
  EXPECT_EQ(picture.height_px, kHeight);
  EXPECT_EQ(picture.rgba, rgbaof(grey));
}

TEST(PngImage, EncodeRefusesWhatNoPngHolds) {
  const Bytes grey = greypixels();
  struct Case {
    const char* name;
    int width_px;
    std::vector<PngText> texts;
  };
  const std::vector<Case> cases = {
      {"no keyword", kWidth, {{"ok", "x"}, {"", "x"}}},
      {"a keyword of 80 bytes", kWidth, {{std::string(80, 'k'), "x"}}},
      {"no pixels across", 0, {}},
      {"no pixels across, with a text", 0, {{"ok", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(platform::encode_png_grey(grey.data(), c.width_px, kHeight, c.texts).empty());
  }
}

// Sheets without texts keep the bytes they had when libpng's simplified writer wrote them.
TEST(PngImage, WithoutTextsTheBytesOfTheSimplifiedWriter) {
  struct Case {
    int width_px, height_px;
    int seed;
  };
  for (const Case& c :
       {Case{kWidth, kHeight, 3}, Case{128, 256, 0}, Case{256, 448, 7}, Case{384, 768, 255}}) {
    SCOPED_TRACE(std::to_string(c.width_px) + " x " + std::to_string(c.height_px));
    Bytes grey(static_cast<std::size_t>(c.width_px) * c.height_px);
    for (std::size_t n = 0; n < grey.size(); ++n) grey[n] = (n * 131 + n / 7 + c.seed) % 3 ? 255 : 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.width_px);
    image.height = static_cast<png_uint_32>(c.height_px);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, grey.data(), 0, nullptr));
    Bytes simplified(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, simplified.data(), &size, 0, grey.data(), 0, nullptr));
    simplified.resize(size);
    png_image_free(&image);
    EXPECT_TRUE(platform::encode_png_grey(grey.data(), c.width_px, c.height_px) == simplified);
  }
}

}  // namespace
