// gzip streams through zlib.
#include "platform/codecs/compress.h"

#include <zlib.h>

#include <algorithm>

namespace platform {

namespace {
constexpr int kGzipWindow = 15 + 16;  // a 32 KiB window with the gzip header and trailer
constexpr std::size_t kChunkBytes = 64 * 1024;
}  // namespace

bool is_gzip(const uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

Inflated gunzip(const uint8_t* data, std::size_t size, std::size_t max_bytes) {
  Inflated out;
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return {{}, "zlib cannot start"};
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  while (status == Z_OK) {
    if (out.bytes.size() >= max_bytes + 1) break;
    const std::size_t done = out.bytes.size();
    const std::size_t room = std::min(kChunkBytes, max_bytes + 1 - done);
    out.bytes.resize(done + room);
    stream.next_out = out.bytes.data() + done;
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.bytes.resize(done + room - stream.avail_out);
  }
  inflateEnd(&stream);
  if (out.bytes.size() > max_bytes)
    return {{}, "gzip stream expands past " + std::to_string(max_bytes) + " bytes"};
  if (status == Z_STREAM_END) return out;
  if (status == Z_DATA_ERROR) return {{}, "damaged gzip stream"};
  if (status == Z_MEM_ERROR) return {{}, "out of memory in the gzip stream"};
  return {{}, "gzip stream cut short"};
}

Inflated gunzip_start(const uint8_t* data, std::size_t size, std::size_t most) {
  Inflated out;
  out.ended = false;
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return {{}, "zlib cannot start", false};
  out.bytes.resize(most);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.bytes.data();
  stream.avail_out = static_cast<uInt>(most);
  int status = Z_OK;
  while (status == Z_OK && stream.avail_out > 0 && stream.avail_in > 0) status = inflate(&stream, Z_NO_FLUSH);
  out.bytes.resize(most - stream.avail_out);
  inflateEnd(&stream);
  if (status == Z_DATA_ERROR) return {{}, "damaged gzip stream", false};
  if (status == Z_MEM_ERROR) return {{}, "out of memory in the gzip stream", false};
  out.ended = status == Z_STREAM_END;
  return out;
}

std::vector<uint8_t> gzip(const uint8_t* data, std::size_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(size)) + 32);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  return out;
}

}  // namespace platform
