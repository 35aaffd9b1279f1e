#include "platform/displays/terminal/input_parser.h"

#include <algorithm>

#include "platform/vga.h"

namespace platform::terminal {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 64;

using namespace vga::scan;

TermEvent key_event(Key key) {
  TermEvent event;
  event.key = key;
  return event;
}

void add_char(uint8_t code, std::vector<TermEvent>& out) { out.push_back(key_event(Key{code, 0})); }
void add_extended(uint8_t scan, std::vector<TermEvent>& out) { out.push_back(key_event(Key{0, scan})); }

// The extended key of a final byte shared by the CSI and SS3 forms; 0 when there is none.
uint8_t scan_for_final(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return 0;
  }
}

// The extended key of ESC [ n ~; 0 when there is none.
uint8_t scan_for_tilde(int n) {
  switch (n) {
    case 1:
    case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4:
    case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    default: break;
  }
  if (n >= 11 && n <= 15) return static_cast<uint8_t>(kF1 + n - 11);        // F1..F5
  if (n >= 17 && n <= 21) return static_cast<uint8_t>(kF1 + 5 + n - 17);    // F6..F10
  if (n == 23) return kF11;
  if (n == 24) return kF12;
  return 0;
}

// The numbers of a parameter string such as "1;5" or "<0;11;5"; an empty one counts as 0.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> values(1, 0);
  for (char c : params) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = std::min(values.back() * 10 + (c - '0'), 1 << 20);
    }
  }
  return values;
}

}  // namespace

void InputParser::feed(std::string_view bytes, uint64_t now_ms, std::vector<TermEvent>& out) {
  expire(now_ms, out);
  for (char byte : bytes) take(static_cast<uint8_t>(byte), out);
  last_byte_ms_ = now_ms;
}

void InputParser::expire(uint64_t now_ms, std::vector<TermEvent>& out) {
  if (pending_.empty() || now_ms - last_byte_ms_ < static_cast<uint64_t>(kEscTimeoutMs)) return;
  std::string torn = pending_;
  pending_.clear();
  if (torn.size() > 2) return;
  add_char(kEsc, out);
  if (torn.size() == 2) take_plain(static_cast<uint8_t>(torn[1]), out);
}

int InputParser::ms_to_timeout(uint64_t now_ms) const {
  if (pending_.empty()) return -1;
  uint64_t waited = now_ms - last_byte_ms_;
  return waited >= static_cast<uint64_t>(kEscTimeoutMs) ? 0 : kEscTimeoutMs - static_cast<int>(waited);
}

void InputParser::take(uint8_t byte, std::vector<TermEvent>& out) {
  if (utf8_left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ += static_cast<char>(byte);
      if (--utf8_left_ == 0) out.push_back(TermEvent{TermEvent::Kind::text, {}, 0, 0, 0, 0, utf8_});
      return;
    }
    utf8_left_ = 0;  // a torn character gives nothing
  }
  if (pending_.empty()) {
    take_plain(byte, out);
    return;
  }
  if (pending_.size() == 1) {  // Esc alone so far
    if (byte == '[' || byte == 'O') {
      pending_ += static_cast<char>(byte);
      return;
    }
    pending_.clear();
    if (byte == kEsc) {
      // Esc twice: the first is the Esc key, the second may begin a sequence.
      add_char(kEsc, out);
      pending_.assign(1, static_cast<char>(kEsc));
      return;
    }
    // Esc and at once another key is that key with Alt held: the key alone, as in the window.
    take_plain(byte, out);
    return;
  }
  bool csi = pending_[1] == '[';
  bool console_function_key = csi && pending_.size() == 3 && pending_[2] == '[';  // ESC [ [ A..E
  if (!csi || console_function_key || (byte >= 0x40 && byte <= 0x7E)) {
    if (csi && pending_.size() == 2 && byte == '[') {
      pending_ += '[';
      return;
    }
    pending_ += static_cast<char>(byte);
    finish_sequence(out);
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
    if (pending_.size() < kLongestSequence) pending_ += static_cast<char>(byte);
    return;
  }
  // A control byte breaks the sequence off; it counts on its own.
  pending_.clear();
  take_plain(byte, out);
}

void InputParser::take_plain(uint8_t byte, std::vector<TermEvent>& out) {
  if (byte == kEsc) {
    pending_.assign(1, static_cast<char>(kEsc));
  } else if (byte == 127) {
    add_char(8, out);  // the Backspace key of most terminals
  } else if (byte >= 1 && byte < 128) {
    add_char(byte, out);  // printable characters, and Ctrl+letter as 1..26
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // A character beyond ASCII is text of its own, once its other bytes are in.
    utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    utf8_.assign(1, static_cast<char>(byte));
  }
}

void InputParser::finish_sequence(std::vector<TermEvent>& out) {
  std::string sequence = pending_;
  pending_.clear();
  char final = sequence.back();
  if (sequence[1] == 'O') {  // SS3: the cursor keys in application mode, F1..F4, keypad Enter
    if (final == 'M') {
      add_char(13, out);
    } else if (uint8_t scan = scan_for_final(final)) {
      add_extended(scan, out);
    }
    return;
  }
  std::string_view params(sequence.data() + 2, sequence.size() - 3);
  if (params == "[") {  // the Linux console's F1..F5
    if (final >= 'A' && final <= 'E') add_extended(static_cast<uint8_t>(kF1 + final - 'A'), out);
    return;
  }
  if (!params.empty() && params[0] == '<') {
    if (final == 'M' || final == 'm') mouse_report(numbers(params.substr(1)), final == 'm', out);
    return;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // replies to queries
  std::vector<int> values = numbers(params);
  if (final == '~') {
    if (uint8_t scan = scan_for_tilde(values[0])) add_extended(scan, out);
    return;
  }
  // ESC [ 1 ; 5 A and the like: the key with a modifier held, which changes nothing here.
  bool plain_or_modified = params.empty() || values[0] == 1;
  if (uint8_t scan = scan_for_final(final); scan && plain_or_modified) add_extended(scan, out);
}

void InputParser::mouse_report(const std::vector<int>& params, bool release, std::vector<TermEvent>& out) {
  if (params.size() < 3) return;
  int code = params[0];
  if (code & 128) return;  // the extra buttons
  int button = code & 3;
  bool wheel = code & 64;
  if (wheel && (release || button > 1)) return;  // no release of the wheel; sideways means nothing
  bool motion = code & 32;
  uint16_t bit = button == 0 ? 1 : button == 1 ? 4 : button == 2 ? 2 : 0;
  if (wheel) {
    // A step of the wheel leaves the buttons as they are.
  } else if (release) {
    buttons_ &= static_cast<uint16_t>(~bit);
  } else if (motion && button == 3) {
    buttons_ = 0;  // a move with no button held
  } else {
    buttons_ |= bit;
  }
  TermEvent event;
  event.kind = TermEvent::Kind::mouse;
  event.col = params[1];
  event.row = params[2];
  event.buttons = buttons_;
  if (wheel) event.wheel = button == 0 ? -1 : 1;
  out.push_back(event);
}

}  // namespace platform::terminal
