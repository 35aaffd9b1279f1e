// The terminal's input byte stream turned into BIOS keys and mouse reports.
//
// Keys arrive as single bytes (printable characters, Ctrl+letter, Enter, Backspace) or as
// escape sequences (the arrows, Page Up and Down, Home, End, Insert, Delete, F1..F10, in
// the forms that xterm, tmux, rxvt and the Linux console send); a character beyond ASCII, in
// UTF-8, is text of its own (Input::add_text takes it). The mouse arrives as SGR
// reports, ESC [ < b ; col ; row M (press or motion) or m (release); b 64 and 65 are a step
// of the wheel away from the user and toward them. A lone Esc cannot be
// told from the start of a sequence until no more bytes follow, so it becomes the Esc key
// only once kEscTimeoutMs have passed without another byte; Esc followed at once by another
// key is that key typed with Alt held.
//
// The parser is pure: bytes and the time they came in, events out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace platform::terminal {

struct TermEvent {
  enum class Kind { key, mouse, text };
  Kind kind = Kind::key;
  Key key;               // Kind::key
  int col = 0, row = 0;  // Kind::mouse: the 1-based terminal cell the pointer is on
  uint16_t buttons = 0;  // Kind::mouse: held after this report, bit 0 left, 1 right, 2 middle
  int wheel = 0;         // Kind::mouse: wheel steps of this report, positive toward the user
  std::string text;      // Kind::text: a character beyond ASCII, its UTF-8 bytes
};

class InputParser {
 public:
  static constexpr int kEscTimeoutMs = 60;

  // Bytes that arrived at `now_ms`; the events they complete are appended to `out`.
  void feed(std::string_view bytes, uint64_t now_ms, std::vector<TermEvent>& out);
  // Ends what has waited kEscTimeoutMs for its next byte: a lone Esc becomes the Esc key,
  // Esc with '[' or 'O' the two keys, a longer torn sequence is dropped.
  void expire(uint64_t now_ms, std::vector<TermEvent>& out);
  // Milliseconds until expire() has something to end; -1 while nothing waits.
  int ms_to_timeout(uint64_t now_ms) const;

 private:
  void take(uint8_t byte, std::vector<TermEvent>& out);
  void take_plain(uint8_t byte, std::vector<TermEvent>& out);
  void finish_sequence(std::vector<TermEvent>& out);
  void mouse_report(const std::vector<int>& params, bool release, std::vector<TermEvent>& out);

  std::string pending_;        // an escape sequence begun, from its Esc
  uint64_t last_byte_ms_ = 0;  // when its latest byte came
  int utf8_left_ = 0;          // continuation bytes still to come of a non-ASCII character
  std::string utf8_;           // its bytes so far
  uint16_t buttons_ = 0;
};

}  // namespace platform::terminal
