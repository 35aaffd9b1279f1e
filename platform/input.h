// Host input as the program's drivers see it: the mouse in its 640 x 400 pixel space and the
// BIOS keyboard buffer. Displays push into it; the core's driver calls read from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Clips a pixel position into the mouse's 640 x 400 space.
inline int clip_x(int x) { return x < 0 ? 0 : x > 639 ? 639 : x; }
inline int clip_y(int y) { return y < 0 ? 0 : y > 399 ? 399 : y; }

// A key as the BIOS buffer holds it: its character code and its scan code; and beside them,
// for a character typed beyond ASCII, that character (the pair is then 0, 0).
struct Key {
  uint8_t ascii = 0;  // 0 for an extended key (arrows, Page Up, F1 ...)
  uint8_t scan = 0;
  char32_t unicode = 0;  // 0 for every key but a character beyond ASCII
};

// The BIOS keyboard buffer and the DOS read that splits extended keys into 0 and a scan code.
class KeyQueue {
 public:
  static constexpr int kCapacity = 16;

  // A key typed on the host; dropped when the buffer is full.
  void push(Key key);
  void push_char(uint8_t code) { push(Key{code, 0}); }
  void push_extended(uint8_t scan) { push(Key{0, scan}); }
  // A character beyond ASCII typed on the host: the key (0, 0) with the character beside it,
  // taken only while such characters are read (take_unicode); dropped otherwise, so that every
  // screen but the ones that read them sees nothing of it.
  void push_unicode(char32_t c) {
    if (unicode_) push(Key{0, 0, c});
  }
  // Whether characters beyond ASCII are taken; when it ends, those still buffered are dropped.
  void take_unicode(bool on);
  // The character beside the key the last read began: 0 for every key but one beyond ASCII.
  char32_t last_unicode() const { return last_unicode_; }
  // A key waiting: a buffered one, or the scan code owed for an extended key already read.
  bool waiting() const { return owed_ || count_ > 0; }
  // The next code: an extended key gives 0 now and its scan code at the next read. 0 when empty.
  uint8_t read();
  // Drops every buffered key; the scan code owed for an extended key is still delivered.
  void flush() {
    head_ = tail_;
    count_ = 0;
  }
  int buffered() const { return count_; }

 private:
  std::array<Key, kCapacity> keys_{};
  int head_ = 0;
  int tail_ = 0;
  int count_ = 0;
  bool owed_ = false;
  uint8_t owed_scan_ = 0;
  bool unicode_ = false;
  char32_t last_unicode_ = 0;
};

// The pointer's states handed over since the program last read the mouse, in order: each
// position it moved to and each change of the buttons, so that a read can tell the way the
// pointer went and not only where it ended (platform::take_mouse_trail). When it is full, the
// newest state takes the place of the last one: the way is then cut short, never its end.
class PointerPath {
 public:
  // Over a second of a 100 Hz mouse, a frame's worth of the fastest ones.
  static constexpr int kCapacity = 256;
  struct Point {
    int x = 0;
    int y = 0;
    uint16_t buttons = 0;
  };

  void add(Point point) {
    if (count_ == kCapacity) --count_;
    points_[count_++] = point;
  }
  std::span<const Point> points() const { return {points_.data(), static_cast<std::size_t>(count_)}; }
  void clear() { count_ = 0; }

 private:
  std::array<Point, kCapacity> points_{};
  int count_ = 0;
};

// The mouse and the keys as the drivers read them. A display hands host input over through
// the add_ calls, which count it (events()) and count the changes of the buttons apart
// (button_changes(), after which a live display's Pacer holds further input back until a
// frame has seen the change); the drivers' own changes go through the calls below them. Unit tests, standing
// in for the host, may set the state directly.
class Input {
 public:
  int x = 0;             // 0..639
  int y = 0;             // 0..399
  uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int wheel = 0;         // wheel steps not yet read: positive toward the user, negative away
  KeyQueue keys;
  PointerPath path;             // the states the pointer went through since the last read of the mouse
  bool quit_requested = false;  // the user asked to close the window

  // ---- host input, from a display ----
  // A key typed on the host (dropped by a full buffer, counted all the same).
  void add_key(Key key) {
    keys.push(key);
    ++events_;
  }
  // Characters typed as one piece of text, UTF-8, each a key: an ASCII byte its code, a
  // character beyond ASCII a key of its own (KeyQueue::push_unicode), a byte of no character
  // nothing; counted once.
  void add_text(std::string_view text);
  // The host pointer at pixel (x, y), clipped into 640 x 400; counted when it moved.
  void add_pointer(int to_x, int to_y) {
    to_x = clip_x(to_x);
    to_y = clip_y(to_y);
    if (to_x == x && to_y == y) return;
    x = to_x;
    y = to_y;
    path.add({x, y, buttons});
    ++events_;
  }
  // A host button (its bit) goes down or up.
  void add_button(uint16_t bit, bool down) {
    add_buttons(static_cast<uint16_t>(down ? (buttons | bit) : (buttons & ~bit)));
  }
  // The buttons as a whole, as a terminal reports them. A change is counted, also apart.
  void add_buttons(uint16_t now_down) {
    if (now_down == buttons) return;
    buttons = now_down;
    path.add({x, y, buttons});
    ++events_;
    ++button_changes_;
  }
  // Wheel steps, positive toward the user.
  void add_wheel(int steps) {
    if (steps == 0) return;
    wheel += steps;
    ++events_;
  }
  // The user asked to close the window.
  void add_quit() {
    quit_requested = true;
    ++events_;
  }

  // ---- the drivers' own changes ----
  // The program put the pointer at (x, y), already clipped to its ranges: a jump, which ends
  // the way the pointer went before it.
  void set_pointer(int to_x, int to_y) {
    x = to_x;
    y = to_y;
    path.clear();
    ++events_;
  }
  // The wheel steps not yet read, now read.
  int take_wheel() {
    const int steps = wheel;
    wheel = 0;
    if (steps != 0) ++events_;
    return steps;
  }
  // The next code of the key queue, read by the program.
  uint8_t read_key() {
    ++events_;
    return keys.read();
  }
  // A read of the mouse returned something else than the read before it.
  void note_changed_read() { ++events_; }

  // Counts every input that arrived, every key read, every change a read of the mouse
  // returned and every move of the pointer by the program: a count that stays the same
  // means nothing came in between.
  uint64_t events() const { return events_; }
  // Counts the changes of the buttons handed over.
  uint64_t button_changes() const { return button_changes_; }

 private:
  uint64_t events_ = 0;
  uint64_t button_changes_ = 0;
};

Input& input();

}  // namespace platform
