// Keeps a live display (window, terminal) from spinning a core while the program's loops
// poll with nothing to do. The program is driven only by input and by its own pauses, so
// once a frame shows exactly what the frame before it showed, with no input, no pause and no
// pointer move in between, the next frame will show it again: the display may then sleep
// until input comes instead of letting the loop run.
//
// A frame that answers input is followed by one more, which confirms that nothing else
// changes. While input streams in (a pointer moving), that frame may as well answer the next
// input: a frame that saw all its input at its start, after a quiet present, waits a little
// for more input before the program goes on. A moving pointer then costs one frame a move,
// not two; when no more input comes, the confirming frame follows the wait. A loop that
// draws something new in every frame (never quiet) is not held up.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform {

// What a display does at a present.
enum class Pace {
  go_on,        // return at once: the program has more to draw
  settled,      // sleep until input comes
  await_input,  // wait a little for more input (kAwaitInputMs), then return
};

// The longest a frame that answered input waits for more: about one frame of a VGA (70 a
// second), longer than the time between two moves of a pointer.
inline constexpr int kAwaitInputMs = 15;

class Pacer {
 public:
  // From on_present. `input_seen_at_start`: the frame's first read of the mouse came after
  // every input that the frame was given (nothing arrived later in the frame, no button held).
  Pace at_present(const Adapter& adapter, bool input_seen_at_start) {
    bool same = have_last_ && std::memcmp(last_text_, adapter.text, kTextBytes) == 0;
    if (!same) std::memcpy(last_text_, adapter.text, kTextBytes);
    have_last_ = true;
    const bool input_came = input().events != events_at_present_;
    const bool paused = pauses_ != pauses_at_present_;
    Pace pace = Pace::go_on;
    if (same && !input_came && !paused)
      pace = Pace::settled;
    else if (input_came && !paused && input_seen_at_start && quiet_)
      pace = Pace::await_input;
    quiet_ = pace != Pace::go_on;
    events_at_present_ = input().events;
    pauses_at_present_ = pauses_;
    quiet_polls_ = 0;
    return pace;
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
  bool quiet_ = false;  // the last present settled or waited for input
  uint64_t pauses_ = 0;
  uint64_t events_at_present_ = 0, pauses_at_present_ = 0;
  uint64_t events_at_poll_ = 0, pauses_at_poll_ = 0;
  int quiet_polls_ = 0;
};

// When a window sends what it has drawn to the window system, while input streams in (a
// pointer moving: see input_streaming()). Each send wakes the window system, which costs the
// program about as much as the frame that drew the update, so an update drawn within
// kSendGapMs of the last send is held and goes with the next one. The next input of the
// stream brings that next update before the held one is kSendDelayMs old; else a wait sends
// it when that time comes. A stream faster than about 60 a second is then sent at most about
// 60 times a second, each update at most kSendDelayMs late; slower input is sent at once.
class SendPacer {
 public:
  static constexpr uint64_t kSendGapMs = 16;
  static constexpr uint64_t kSendDelayMs = 16;

  // An update drawn at now_ms: true when it goes now, with whatever is held; else it is held.
  bool send_now(uint64_t now_ms) {
    if (!holding_) held_at_ = now_ms;
    holding_ = true;
    return !have_sent_ || now_ms >= sent_at_ + kSendGapMs || due(now_ms);
  }
  // True when what is held must go now.
  bool due(uint64_t now_ms) const { return holding_ && now_ms >= held_at_ + kSendDelayMs; }
  // Milliseconds until what is held must go (0 when it is due); nothing while nothing is held.
  std::optional<int> ms_to_due(uint64_t now_ms) const {
    if (!holding_) return std::nullopt;
    return due(now_ms) ? 0 : static_cast<int>(held_at_ + kSendDelayMs - now_ms);
  }
  // Everything drawn until now_ms has been sent.
  void sent(uint64_t now_ms) {
    holding_ = false;
    have_sent_ = true;
    sent_at_ = now_ms;
  }

 private:
  bool have_sent_ = false;
  bool holding_ = false;
  uint64_t sent_at_ = 0;
  uint64_t held_at_ = 0;  // when the oldest update held was drawn
};

}  // namespace platform
