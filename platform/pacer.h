// Keeps a live display (window, terminal) from spinning a core while the program's loops
// poll with nothing to do. The program is driven only by input and by its own pauses, so
// once a frame shows exactly what the frame before it showed, with no input, no pause and no
// pointer move in between, the next frame will show it again: the display may then sleep
// until input comes instead of letting the loop run.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform {

class Pacer {
 public:
  // From on_present: true when the display may wait for input before it returns.
  bool settled_at_present(const Adapter& adapter) {
    bool same = have_last_ && std::memcmp(last_text_, adapter.text, kTextBytes) == 0;
    if (!same) std::memcpy(last_text_, adapter.text, kTextBytes);
    have_last_ = true;
    bool settled = same && input().events == events_at_present_ && pauses_ == pauses_at_present_;
    events_at_present_ = input().events;
    pauses_at_present_ = pauses_;
    quiet_polls_ = 0;
    return settled;
  }
  // From on_poll: true after many polls with no present, pause or input between them (a loop
  // that waits for a click without drawing, such as the font preview).
  bool settled_at_poll() {
    if (input().events != events_at_poll_ || pauses_ != pauses_at_poll_) {
      events_at_poll_ = input().events;
      pauses_at_poll_ = pauses_;
      quiet_polls_ = 0;
      return false;
    }
    return ++quiet_polls_ > kQuietPolls;
  }
  void note_pause() { ++pauses_; }

 private:
  static constexpr int kQuietPolls = 64;
  uint8_t last_text_[kTextBytes]{};
  bool have_last_ = false;
  uint64_t pauses_ = 0;
  uint64_t events_at_present_ = 0, pauses_at_present_ = 0;
  uint64_t events_at_poll_ = 0, pauses_at_poll_ = 0;
  int quiet_polls_ = 0;
};

}  // namespace platform
