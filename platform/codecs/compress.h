// gzip streams through zlib, as plain data: a stream in, its bytes out, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// True when the bytes begin with the gzip magic (1F 8B).
bool is_gzip(const uint8_t* data, std::size_t size);

struct Inflated {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success: why the stream could not be read otherwise
  bool ended = true;  // gunzip_start: the stream ended within bytes
};

// The bytes of the gzip stream in data. Fails, with an error that says why, on a damaged or
// cut stream and on one that would expand to more than max_bytes.
Inflated gunzip(const uint8_t* data, std::size_t size, std::size_t max_bytes);

// The first bytes of the gzip stream that data begins, at most `most` of them, for what a
// header there tells: ended when the stream ended within them (its check sum read and found
// right), not when it goes on past them or data ends first (the start of a longer file). Fails
// only on a damaged stream.
Inflated gunzip_start(const uint8_t* data, std::size_t size, std::size_t most);

// Why zlib could not be opened, for a gzip() that came back empty; "" when it was, or has not
// been needed yet.
std::string zlib_missing();

// data as a gzip stream at the best compression, with no name and no time in its header, so
// the same bytes always give the same stream. Empty only when zlib fails.
std::vector<uint8_t> gzip(const uint8_t* data, std::size_t size);

}  // namespace platform
