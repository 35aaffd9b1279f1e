// The terminal's input parser: any byte stream, arriving in any pieces at any times, gives
// keys and mouse reports within their ranges, the same events whether the bytes come in one
// piece or one by one, and nothing left waiting once the Esc timeout has passed.
//
// Input: steps of one header byte (low 4 bits: how many bytes follow; high 4 bits: the time
// that passes before they come, in steps of 8 ms) and the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/displays/terminal/input_parser.h"
#include "support.h"

using fuzz::require;
using platform::terminal::InputParser;
using platform::terminal::TermEvent;

namespace {

bool same(const TermEvent& a, const TermEvent& b) {
  return a.kind == b.kind && a.key.ascii == b.key.ascii && a.key.scan == b.key.scan && a.col == b.col &&
         a.row == b.row && a.buttons == b.buttons && a.wheel == b.wheel && a.text == b.text;
}

void check(const TermEvent& event) {
  if (event.kind == TermEvent::Kind::key) {
    require(event.key.ascii != 0 || event.key.scan != 0);
  } else if (event.kind == TermEvent::Kind::text) {
    // One character beyond ASCII: a lead byte and its continuation bytes.
    require(event.text.size() >= 2 && event.text.size() <= 4);
    require((static_cast<unsigned char>(event.text[0]) & 0xC0) == 0xC0);
    for (std::size_t n = 1; n < event.text.size(); ++n)
      require((static_cast<unsigned char>(event.text[n]) & 0xC0) == 0x80);
  } else {
    require(event.buttons <= 7);
    require(event.wheel >= -1 && event.wheel <= 1);
    require(event.col >= 0 && event.row >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  InputParser whole, bytewise;
  std::vector<TermEvent> from_whole, from_bytes;
  uint64_t now = 1000;
  std::size_t at = 0;
  while (at < size) {
    uint8_t header = data[at++];
    now += (header >> 4) * 8u;
    std::size_t length = header & 15u;
    if (length > size - at) length = size - at;
    std::string_view piece(reinterpret_cast<const char*>(data + at), length);
    at += length;
    whole.feed(piece, now, from_whole);
    if (piece.empty()) bytewise.feed(piece, now, from_bytes);
    for (char byte : piece) bytewise.feed(std::string_view(&byte, 1), now, from_bytes);
    int wait = whole.ms_to_timeout(now);
    require(wait >= -1 && wait <= InputParser::kEscTimeoutMs);
    require(wait == bytewise.ms_to_timeout(now));
  }
  now += InputParser::kEscTimeoutMs;
  whole.expire(now, from_whole);
  bytewise.expire(now, from_bytes);
  require(whole.ms_to_timeout(now) == -1);
  require(from_whole.size() == from_bytes.size());
  for (std::size_t n = 0; n < from_whole.size(); ++n) {
    check(from_whole[n]);
    require(same(from_whole[n], from_bytes[n]));
  }
  return 0;
}
