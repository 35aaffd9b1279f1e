// PNG images through libpng. The pixels are read through its simplified interface, which
// gives 8-bit RGBA whatever the file holds; that interface knows no text chunks, so a short
// pass through the regular interface first reads the file's chunks up to its image data and
// takes the tEXt chunks libpng found there. That pass also bounds what libpng may allocate for
// a chunk by the file's size: libpng takes a chunk's length as it stands and allocates (and
// clears) that much before it reads the chunk, so a file of a few bytes that claims a chunk of
// 2 GB would cost 2 GB. A chunk that runs past the end stops the pass, and the file is refused
// before the simplified interface sees it. A grey picture is written through the regular
// interface, with the chunks the simplified writer puts in (sRGB), and the texts beside them.
//
// libpng reports an error by a long jump back to the routine that set png_jmpbuf. The routines
// that set it here call only libpng and hold nothing with a destructor, and the callbacks it
// runs leave no C++ object or exception behind when they report an error, so the jump skips
// nothing that needed cleaning up; the structs are destroyed by their callers either way.
//
// libpng is opened the first time a picture is decoded or encoded; the callbacks run only
// inside those calls, when it is open.
#include "platform/codecs/pngimage.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/codecs/library.h"

namespace platform {

namespace {

// The functions of libpng this file calls, bound when it is first needed.
// clang-format off
#define PNG_FUNCTIONS(F) \
  F(png_create_read_struct_2) F(png_create_write_struct) F(png_create_info_struct) \
  F(png_destroy_read_struct) F(png_destroy_write_struct) F(png_set_read_fn) F(png_set_write_fn) \
  F(png_set_longjmp_fn) F(png_longjmp) F(png_error) F(png_get_error_ptr) F(png_get_io_ptr) F(png_get_mem_ptr) \
  F(png_read_info) F(png_get_text) F(png_set_IHDR) F(png_set_sRGB) F(png_set_text) F(png_write_info) \
  F(png_write_row) F(png_write_end) F(png_image_begin_read_from_memory) F(png_image_finish_read) \
  F(png_image_free) F(png_image_write_to_file)
// clang-format on
struct Png {
  PNG_FUNCTIONS(MIRTAVON_CODEC_POINTER)
};

codecs::Library png_library(MIRTAVON_PNG_SONAME, "PNG pictures need libpng");

const Png* libpng() {
  return codecs::bind_once<Png>(
      png_library, [](codecs::Library& library, Png& table) { PNG_FUNCTIONS(MIRTAVON_CODEC_BIND) });
}

constexpr std::size_t kMaxKeywordBytes = 79;
// What libpng may allocate at once beyond the file's size while it reads the chunks before the
// image data: its own structs and zlib's state for a compressed chunk.
constexpr std::size_t kAllocationSlackBytes = 256 * 1024;

bool validkeyword(std::string_view keyword) { return !keyword.empty() && keyword.size() <= kMaxKeywordBytes; }

// A pass of the regular interface over a file in memory: the bytes it reads and, when libpng
// stopped it, why.
struct Pass {
  const uint8_t* data;
  std::size_t size;
  std::size_t at;
  char error[128];
};

// Errors end the pass by a jump to its png_jmpbuf, a reading pass keeping the reason; neither
// errors nor warnings are printed.
[[noreturn]] void jumpback(png_structp png, png_const_charp message) {
  if (auto* pass = static_cast<Pass*>(libpng()->png_get_error_ptr(png))) {
    std::strncpy(pass->error, message, sizeof pass->error - 1);
    pass->error[sizeof pass->error - 1] = '\0';
  }
  libpng()->png_longjmp(png, 1);
  std::abort();  // png_longjmp does not come back
}
void quiet(png_structp, png_const_charp) {}

void readpass(png_structp png, png_bytep out, std::size_t bytes) {
  auto* pass = static_cast<Pass*>(libpng()->png_get_io_ptr(png));
  if (bytes > pass->size - pass->at) libpng()->png_error(png, "read beyond end of data");
  std::memcpy(out, pass->data + pass->at, bytes);
  pass->at += bytes;
}

// libpng's allocations in a reading pass: none larger than the file and the slack. libpng
// skips a chunk it gets no memory for, or stops the pass.
png_voidp allocate(png_structp png, png_alloc_size_t bytes) {
  const auto* pass = static_cast<const Pass*>(libpng()->png_get_mem_ptr(png));
  return bytes > pass->size + kAllocationSlackBytes ? nullptr : std::malloc(bytes);
}
void release(png_structp, png_voidp block) { std::free(block); }

// The bytes libpng writes, appended to a vector. Out of memory ends the pass, and is thrown
// again as std::bad_alloc once libpng has let go of its structs.
struct Sink {
  std::vector<uint8_t>* out;
  bool out_of_memory;
};

void writesink(png_structp png, png_bytep bytes, std::size_t count) {
  auto* sink = static_cast<Sink*>(libpng()->png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  if (sink->out_of_memory) libpng()->png_error(png, "out of memory");
}

void flushsink(png_structp) {}

// Reads the chunks before the image data into info; false when libpng finds the file damaged.
bool readinfo(png_structp png, png_infop info) {
  if (setjmp(*libpng()->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  libpng()->png_read_info(png, info);
  return true;
}

// The tEXt chunks before the image data that libpng keeps (it leaves out one whose checksum is
// wrong) and that have a keyword of 1 to 79 bytes; nothing, with libpng's reason in error, when
// it finds the file damaged there. libpng gives zTXt and iTXt chunks beside them, marked
// compressed or international, which are left out; only one of those with an empty text it
// gives as a tEXt chunk, which then comes as an empty text.
std::optional<std::vector<PngText>> textsof(const uint8_t* data, std::size_t size, std::string& error) {
  Pass pass{data, size, 0, "out of memory"};
  png_structp png = libpng()->png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &pass, jumpback, quiet, &pass,
                                                       allocate, release);
  png_infop info = png ? libpng()->png_create_info_struct(png) : nullptr;
  if (png) libpng()->png_set_read_fn(png, &pass, readpass);
  const bool read = info && readinfo(png, info);
  png_textp text = nullptr;
  const int count = read ? libpng()->png_get_text(png, info, &text, nullptr) : 0;
  std::vector<PngText> texts;
  for (int n = 0; n < count; ++n)
    if (text[n].compression == PNG_TEXT_COMPRESSION_NONE && validkeyword(text[n].key))
      texts.push_back({text[n].key, std::string(text[n].text, text[n].text_length)});
  libpng()->png_destroy_read_struct(&png, &info, nullptr);
  if (!read) {
    error = pass.error;
    return std::nullopt;
  }
  return texts;
}

// Writes the whole file: header, sRGB, texts, rows, end; false when libpng fails.
bool writegrey(png_structp png, png_infop info, const uint8_t* grey, int width_px, int height_px,
               png_textp texts, int count) {
  if (setjmp(*libpng()->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  libpng()->png_set_IHDR(png, info, static_cast<png_uint_32>(width_px), static_cast<png_uint_32>(height_px),
                         8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                         PNG_FILTER_TYPE_BASE);
  libpng()->png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (count > 0) libpng()->png_set_text(png, info, texts, count);
  libpng()->png_write_info(png, info);
  for (int y = 0; y < height_px; ++y)
    libpng()->png_write_row(png, grey + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px));
  libpng()->png_write_end(png, info);
  return true;
}

}  // namespace

bool write_png_rgb(const char* path, const uint8_t* rgb, int width_px, int height_px) {
  if (!libpng()) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_px);
  image.height = static_cast<png_uint_32>(height_px);
  image.format = PNG_FORMAT_RGB;
  const bool written = libpng()->png_image_write_to_file(&image, path, 0, rgb, width_px * 3, nullptr) != 0;
  libpng()->png_image_free(&image);
  return written;
}

std::string png_missing() { return png_library.error(); }

// The signature is compared here, so that telling a PNG from other files opens no library.
bool is_png(const uint8_t* data, std::size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

Picture decode_png(const uint8_t* data, std::size_t size, std::size_t max_pixels) {
  Picture picture;
  if (!libpng()) {
    picture.error = png_library.error();
    return picture;
  }
  std::string error;
  std::optional<std::vector<PngText>> texts = textsof(data, size, error);
  if (!texts) {
    picture.error = "damaged PNG (" + error + ")";
    return picture;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!libpng()->png_image_begin_read_from_memory(&image, data, size)) {
    picture.error = std::string("damaged PNG (") + image.message + ")";
    libpng()->png_image_free(&image);
    return picture;
  }
  if (static_cast<std::size_t>(image.width) * image.height > max_pixels) {
    picture.error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    " pixels is too large";
    libpng()->png_image_free(&image);
    return picture;
  }
  picture.deep = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  image.format = PNG_FORMAT_RGBA;
  picture.width_px = static_cast<int>(image.width);
  picture.height_px = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!libpng()->png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    Picture failed;
    failed.error = std::string("damaged PNG (") + image.message + ")";
    libpng()->png_image_free(&image);
    return failed;
  }
  libpng()->png_image_free(&image);
  picture.texts = std::move(*texts);
  return picture;
}

std::vector<uint8_t> encode_png_grey(const uint8_t* grey, int width_px, int height_px,
                                     const std::vector<PngText>& texts) {
  if (!libpng()) return {};
  std::vector<png_text> chunks;
  for (const PngText& text : texts) {
    if (!validkeyword(text.keyword)) return {};
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(text.keyword.c_str());  // libpng copies, and changes nothing
    chunk.text = const_cast<char*>(text.text.c_str());
    chunk.text_length = text.text.size();
    chunks.push_back(chunk);
  }
  std::vector<uint8_t> out;
  png_structp png = libpng()->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpback, quiet);
  if (!png) return {};
  png_infop info = libpng()->png_create_info_struct(png);
  Sink sink{&out, false};
  libpng()->png_set_write_fn(png, &sink, writesink, flushsink);
  const bool written =
      info && writegrey(png, info, grey, width_px, height_px, chunks.data(), static_cast<int>(chunks.size()));
  libpng()->png_destroy_write_struct(&png, &info);
  if (sink.out_of_memory) throw std::bad_alloc();
  if (!written) return {};
  return out;
}

}  // namespace platform
