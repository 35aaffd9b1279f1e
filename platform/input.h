// Host input as the program's drivers see it: the mouse in its 640 x 400 pixel space and the
// BIOS keyboard buffer. Displays push into it; the core's driver calls read from it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// A key as the BIOS buffer holds it: its character code and its scan code.
struct Key {
  uint8_t ascii = 0;  // 0 for an extended key (arrows, Page Up, F1 ...)
  uint8_t scan = 0;
};

// The BIOS keyboard buffer and the DOS read that splits extended keys into 0 and a scan code.
class KeyQueue {
 public:
  static constexpr int kCapacity = 16;

  // A key typed on the host; dropped when the buffer is full.
  void push(Key key);
  void push_char(uint8_t code) { push(Key{code, 0}); }
  void push_extended(uint8_t scan) { push(Key{0, scan}); }
  // A key waiting: a buffered one, or the scan code owed for an extended key already read.
  bool waiting() const { return owed_ || count_ > 0; }
  // The next code: an extended key gives 0 now and its scan code at the next read. 0 when empty.
  uint8_t read();
  // Drops every buffered key; the scan code owed for an extended key is still delivered.
  void flush() { head_ = tail_; count_ = 0; }
  int buffered() const { return count_; }

 private:
  std::array<Key, kCapacity> keys_{};
  int head_ = 0;
  int tail_ = 0;
  int count_ = 0;
  bool owed_ = false;
  uint8_t owed_scan_ = 0;
};

struct Input {
  int x = 0;  // 0..639
  int y = 0;  // 0..399
  uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int wheel = 0;         // wheel steps not yet read: positive toward the user, negative away
  KeyQueue keys;
  bool quit_requested = false;  // the user asked to close the window
  uint64_t events = 0;          // counts input that arrived, keys read and pointer moves by the program
};

Input& input();

// Clips a pixel position into the mouse's 640 x 400 space.
inline int clip_x(int x) { return x < 0 ? 0 : x > 639 ? 639 : x; }
inline int clip_y(int y) { return y < 0 ? 0 : y > 399 ? 399 : y; }

}  // namespace platform
