// When a live display (window, terminal) may sleep, so that it does not spin a core while the
// program's loops poll with nothing to do.
//
// Usage: a live display feeds its Pacer at each moment the program hands it control, with the
// input count of that moment (Input::events()):
//   1. at each read of the mouse: at_mouse_read(events), true for a frame's first read;
//   2. at a present, having taken the waiting host input: at_present(adapter, events, held,
//      pressed), `held` telling whether a change of the buttons is still held back, `pressed`
//      whether a button is down; it shows the page
//      and does as the Pace says: go_on returns, settled sleeps until input comes,
//      await_input sleeps until input comes or kAwaitInputMs have passed;
//   3. at a poll, having taken the waiting host input: at_poll(events); settled sleeps until
//      input comes;
//   4. at the end of a pause: at_pause().
//
// The program is driven only by input and by its own pauses, so once a page shows exactly what
// the page before it showed, with no input, no pause and no pointer move in between, the next
// page will show it again: the display may then sleep until input comes. A loop that polls
// without presenting settles in the same way after kQuietPolls quiet polls.
//
// A page that answers input is followed by one more, which confirms that nothing else
// changes. While input streams in (a pointer moving), that page may as well answer the next
// input: a page whose frame saw all its input at its first read of the mouse, after a quiet
// present, waits a little for more input before the program goes on. A moving pointer then
// costs one frame a move, not two; when no more input comes, the confirming page follows the
// wait. A loop that draws something new in every frame (never quiet) is not held up. The wait
// is only while a button is down (a drag): a pointer moving with none down is shown at every
// move at once, and its page sent as soon as it is drawn, at the cost of the confirming page.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/platform.h"

namespace platform {

// What a display does at a present or a poll.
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
  // The program read the mouse; true at the frame's first read since the last present.
  bool at_mouse_read(uint64_t events) {
    if (events_at_first_read_) return false;
    events_at_first_read_ = events;
    return true;
  }

  // The program presented `adapter`'s page. `held`: a change of the buttons is held back;
  // `pressed`: a button is down.
  Pace at_present(const Adapter& adapter, uint64_t events, bool held, bool pressed) {
    // The frame's first read of the mouse came after every input that the frame was given
    // (nothing arrived later in the frame, no button change waits).
    const bool input_seen_at_start = !held && events_at_first_read_ == events;
    events_at_first_read_.reset();
    const bool same = have_last_ && std::memcmp(last_text_, adapter.text, kTextBytes) == 0;
    if (!same) std::memcpy(last_text_, adapter.text, kTextBytes);
    have_last_ = true;
    const bool input_came = events != events_at_present_;
    const bool paused = pauses_ != pauses_at_present_;
    Pace pace = Pace::go_on;
    if (same && !input_came && !paused)
      pace = Pace::settled;
    else if (pressed && input_came && !paused && input_seen_at_start && last_present_ != Pace::go_on)
      pace = Pace::await_input;
    last_present_ = pace;
    events_at_present_ = events;
    pauses_at_present_ = pauses_;
    quiet_polls_ = 0;
    return pace;
  }

  // The program polled: settled after more than kQuietPolls polls with no present, pause or
  // input between them (a loop that waits for a click without drawing, such as the font preview).
  Pace at_poll(uint64_t events) {
    if (events != events_at_poll_ || pauses_ != pauses_at_poll_) {
      events_at_poll_ = events;
      pauses_at_poll_ = pauses_;
      quiet_polls_ = 0;
      return Pace::go_on;
    }
    return ++quiet_polls_ > kQuietPolls ? Pace::settled : Pace::go_on;
  }

  // A pause of the program ended.
  void at_pause() { ++pauses_; }

 private:
  static constexpr int kQuietPolls = 64;
  uint8_t last_text_[kTextBytes]{};
  bool have_last_ = false;
  Pace last_present_ = Pace::go_on;               // settled or await_input: the last present was quiet
  std::optional<uint64_t> events_at_first_read_;  // none: no read of the mouse since the last present
  uint64_t pauses_ = 0;
  uint64_t events_at_present_ = 0, pauses_at_present_ = 0;
  uint64_t events_at_poll_ = 0, pauses_at_poll_ = 0;
  int quiet_polls_ = 0;
};

}  // namespace platform
