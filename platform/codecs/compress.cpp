// gzip streams through zlib, opened the first time a stream is read or written.
#include "platform/codecs/compress.h"

#include <zlib.h>

#include <algorithm>

#include "platform/codecs/library.h"

namespace platform {

namespace {
constexpr int kGzipWindow = 15 + 16;  // a 32 KiB window with the gzip header and trailer
constexpr std::size_t kChunkBytes = 64 * 1024;

// The functions of zlib this file calls, bound when it is first needed.
#define ZLIB_FUNCTIONS(F) \
  F(inflateInit2_) F(inflate) F(inflateEnd) F(deflateInit2_) F(deflateBound) F(deflate) F(deflateEnd)
// ZLIB_FUNCTIONS is expanded here to declare the members and again in zlib() to bind them, so a
// function added to that list gets both.
struct Zlib {
  ZLIB_FUNCTIONS(MIRTAVON_CODEC_POINTER)
};

codecs::Library zlib_library(MIRTAVON_ZLIB_SONAME, "gzip streams need zlib");

// Null when zlib could not be bound; gunzip, gunzip_start and gzip each check for it before any
// call through the table.
const Zlib* zlib() {
  return codecs::bind_once<Zlib>(
      zlib_library, [](codecs::Library& library, Zlib& table) { ZLIB_FUNCTIONS(MIRTAVON_CODEC_BIND) });
}
}  // namespace

std::string zlib_missing() { return zlib_library.error(); }

bool is_gzip(const uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

Inflated gunzip(const uint8_t* data, std::size_t size, std::size_t max_bytes) {
  const Zlib* z = zlib();
  if (!z) return {{}, zlib_library.error()};
  Inflated out;
  // Zeroed fields leave zalloc and zfree null, which makes zlib use its own allocator.
  z_stream stream{};
  if (z->inflateInit2_(&stream, kGzipWindow, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
    return {{}, "zlib cannot start"};
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  while (status == Z_OK) {
    // The output may grow one byte past max_bytes, so that a stream of exactly the limit can be
    // told from a longer one. With a limit of 100000, the rounds offer 65536 and then 34465 bytes:
    // 100000 bytes leave one unused, while a longer stream fills all 100001 and is refused below.
    if (out.bytes.size() >= max_bytes + 1) break;
    const std::size_t done = out.bytes.size();
    const std::size_t room = std::min(kChunkBytes, max_bytes + 1 - done);
    out.bytes.resize(done + room);
    stream.next_out = out.bytes.data() + done;
    stream.avail_out = static_cast<uInt>(room);
    status = z->inflate(&stream, Z_NO_FLUSH);
    // Cut back to what inflate really wrote, so the next round appends right after it.
    out.bytes.resize(done + room - stream.avail_out);
  }
  z->inflateEnd(&stream);
  // Tested before the status, since a stream one byte too long can still finish with Z_STREAM_END.
  if (out.bytes.size() > max_bytes)
    return {{}, "gzip stream expands past " + std::to_string(max_bytes) + " bytes"};
  if (status == Z_STREAM_END) return out;
  if (status == Z_DATA_ERROR) return {{}, "damaged gzip stream"};
  if (status == Z_MEM_ERROR) return {{}, "out of memory in the gzip stream"};
  // Input that runs out before the trailer leaves inflate unable to progress; its Z_BUF_ERROR ends
  // the loop and arrives here.
  return {{}, "gzip stream cut short"};
}

Inflated gunzip_start(const uint8_t* data, std::size_t size, std::size_t most) {
  const Zlib* z = zlib();
  if (!z) return {{}, zlib_library.error(), false};
  Inflated out;
  out.ended = false;
  z_stream stream{};
  if (z->inflateInit2_(&stream, kGzipWindow, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
    return {{}, "zlib cannot start", false};
  out.bytes.resize(most);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.bytes.data();
  stream.avail_out = static_cast<uInt>(most);
  int status = Z_OK;
  while (status == Z_OK && stream.avail_out > 0 && stream.avail_in > 0) status = z->inflate(&stream, Z_NO_FLUSH);
  out.bytes.resize(most - stream.avail_out);
  z->inflateEnd(&stream);
  if (status == Z_DATA_ERROR) return {{}, "damaged gzip stream", false};
  if (status == Z_MEM_ERROR) return {{}, "out of memory in the gzip stream", false};
  // Z_STREAM_END comes only after the trailer has been checked. A full buffer or used-up input is
  // no error here: the bytes so far are returned with ended false.
  out.ended = status == Z_STREAM_END;
  return out;
}

std::vector<uint8_t> gzip(const uint8_t* data, std::size_t size) {
  const Zlib* z = zlib();
  if (!z) return {};
  z_stream stream{};
  if (z->deflateInit2_(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 9, Z_DEFAULT_STRATEGY,
                       ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
    return {};
  // Room for the worst case lets a single Z_FINISH call write the whole stream; any status but
  // Z_STREAM_END means it is incomplete, and nothing is returned.
  std::vector<uint8_t> out(z->deflateBound(&stream, static_cast<uLong>(size)) + 32);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = z->deflate(&stream, Z_FINISH);
  out.resize(out.size() - stream.avail_out);
  z->deflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  return out;
}

}  // namespace platform
