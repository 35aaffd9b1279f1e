// A display for unit tests: keeps no window, counts what the program did, and lets a test
// feed the mouse and the keys through platform::input() directly. Its clock only moves by
// the program's pauses.
#pragma once

#include <memory>
#include <string>

#include "platform/displays/display.h"
#include "platform/input.h"

namespace testing_support {

class FakeDisplay : public platform::Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  void on_poll() override { ++polls; }
  void on_present() override { ++presents; }
  void on_pause(int ms) override {
    paused_ms += ms;
    clock_ms += ms;
  }
  void on_wait_key() override { ++key_waits; }
  uint64_t now_ms() override { return clock_ms; }

  int polls = 0;
  int presents = 0;
  int key_waits = 0;
  long paused_ms = 0;
  uint64_t clock_ms = 0;
};

// Installs a fresh fake display and returns it (owned by the platform).
inline FakeDisplay& install_fake_display() {
  auto display = std::make_unique<FakeDisplay>();
  FakeDisplay& ref = *display;
  platform::install_display(std::move(display));
  return ref;
}

// Puts the host mouse at pixel (x, y) with the given buttons (bit 0 left, bit 1 right).
inline void set_mouse(int x, int y, uint16_t buttons) {
  platform::input().x = x;
  platform::input().y = y;
  platform::input().buttons = buttons;
}

// Puts the mouse at the centre of text cell (col, row).
inline void set_mouse_cell(int col, int row, uint16_t buttons) {
  set_mouse(col * 8 - 4, row * 8 - 4, buttons);
}

}  // namespace testing_support
