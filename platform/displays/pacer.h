// How a live display (window, terminal, web canvas) paces itself: when it hands host input
// over, when it may sleep, and when a window sends what it has drawn. One machine, fed the
// moments at which the program hands the display control and the window's clock.
//
// Usage: a live display feeds its Pacer each moment once, with the input's counts of that
// moment (Input::events(), Input::button_changes()), and does as it answers:
//   1. at each read of the mouse: at_mouse_read(events, changes), true for a frame's first
//      read since the last present;
//   2. at a poll, a present, the start of a pause, a wait for a key: at_poll(changes),
//      at_present(changes), at_pause(changes), at_wait_key(changes). Then it takes the host
//      input waiting, up to and including a change of the buttons, none while
//      holding(changes);
//   3. having taken it, at a present: present_pace(adapter, events, pressed) (`pressed`: a
//      button is down), at a poll: poll_pace(events). go_on returns, settled sleeps until
//      input comes, await_input sleeps until input comes or kAwaitInputMs have passed; a pause
//      sleeps until its time is up, a wait for a key until a key is queued; while holding(),
//      no sleep is longer than kHeldSleepMs;
//   4. a window that drew an update at now_ms, while input streams in (a present answered
//      await_input): at_drawn(now_ms), true when it goes now with whatever was held, else it
//      is held; ms_to_send(now_ms) is how long a sleep may last before what is held must go
//      (send_due(now_ms) when it must go now); at_sent(now_ms) after each send.
//
// The hold. A quick click brings its press and release in one batch of host input, and each
// must reach the first read of the mouse of a frame: after a change of the buttons no more
// host input is handed over until a frame has seen it: a first read after a present returned
// it and the program then presents or pauses. The hold also ends when the program presents a
// second time without such a read, polls more than kHoldPolls times, or waits for a key (it
// reads no mouse meanwhile).
//
// Sleeping. The program is driven only by input and by its own pauses, so once a page shows
// exactly what the page before it showed, with no input, no pause and no pointer move in
// between, the next page will show it again: the display may then sleep until input comes. A
// loop that polls without presenting settles in the same way after kQuietPolls quiet polls.
//
// Waiting for more input. A page that answers input is followed by one more, which confirms
// that nothing else changes. While input streams in (a pointer moving), that page may as well
// answer the next input: a page whose frame saw all its input at its first read of the mouse,
// after a quiet present, waits a little for more input before the program goes on. A moving
// pointer then costs one frame a move, not two; when no more input comes, the confirming page
// follows the wait. A loop that draws something new in every frame (never quiet) is not held
// up. The wait is only while a button is down (a drag): a pointer moving with none down is
// shown at every move at once, and its page sent as soon as it is drawn.
//
// Sending. Each send wakes the window system, which costs the program about as much as the
// frame that drew the update, so while input streams in, an update drawn within kSendGapMs of
// the last send is held and goes with the next one. The next input of the stream brings that
// next update before the held one is kSendDelayMs old; else a sleep sends it when that time
// comes. A stream faster than about 60 a second is then sent at most about 60 times a second,
// each update at most kSendDelayMs late; slower input is sent at once.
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
  static constexpr int kHoldPolls = 64;     // the most polls a hold lasts
  static constexpr int kHeldSleepMs = 250;  // the longest sleep while input is held back
  static constexpr uint64_t kSendGapMs = 16;
  static constexpr uint64_t kSendDelayMs = 16;

  // ---- the moments ----

  // The program read the mouse; true at the frame's first read since the last present, which
  // returned a change of the buttons held back.
  bool at_mouse_read(uint64_t events, uint64_t changes) {
    if (events_at_first_read_) return false;
    events_at_first_read_ = events;
    note(changes);
    if (hold_ != Hold::free) hold_ = Hold::seen;
    return true;
  }

  // The program polled: past kHoldPolls polls the hold ends.
  void at_poll(uint64_t changes) {
    note(changes);
    if (hold_ != Hold::free && ++hold_polls_ > kHoldPolls) hold_ = Hold::free;
  }

  // The program presented: a change that a first read returned has been seen by its frame;
  // one that none did is let go at the second present.
  void at_present(uint64_t changes) {
    note(changes);
    if (hold_ != Hold::free && (hold_ == Hold::seen || ++hold_presents_ > 1)) hold_ = Hold::free;
    held_at_present_ = holding(changes);
  }

  // A pause of the program begins: a change that a first read returned is let go.
  void at_pause(uint64_t changes) {
    note(changes);
    if (hold_ == Hold::seen) hold_ = Hold::free;
    ++pauses_;
  }

  // The program waits for a key: it reads no mouse meanwhile.
  void at_wait_key(uint64_t changes) {
    note(changes);
    hold_ = Hold::free;
  }

  // A change of the buttons is held back: no more host input is to be handed over.
  bool holding(uint64_t changes) const { return changes > changes_ || hold_ != Hold::free; }

  // ---- having taken the input ----

  // What follows the present of `adapter`'s page; `pressed`: a button is down.
  Pace present_pace(const Adapter& adapter, uint64_t events, bool pressed) {
    // The frame's first read of the mouse came after every input that the frame was given
    // (nothing arrived later in the frame, no button change waits).
    const bool input_seen_at_start = !held_at_present_ && events_at_first_read_ == events;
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

  // What follows a poll: settled after more than kQuietPolls polls with no present, pause or
  // input between them (a loop that waits for a click without drawing, such as the font preview).
  Pace poll_pace(uint64_t events) {
    if (events != events_at_poll_ || pauses_ != pauses_at_poll_) {
      events_at_poll_ = events;
      pauses_at_poll_ = pauses_;
      quiet_polls_ = 0;
      return Pace::go_on;
    }
    return ++quiet_polls_ > kQuietPolls ? Pace::settled : Pace::go_on;
  }

  // ---- a window's sends ----

  // An update drawn at now_ms while input streams in: true when it goes now, with whatever is
  // held; else it is held.
  bool at_drawn(uint64_t now_ms) {
    if (!sending_held_) held_since_ = now_ms;
    sending_held_ = true;
    return !have_sent_ || now_ms >= sent_at_ + kSendGapMs || send_due(now_ms);
  }
  // True when what is held must go now.
  bool send_due(uint64_t now_ms) const { return sending_held_ && now_ms >= held_since_ + kSendDelayMs; }
  // Milliseconds until what is held must go (0 when it is due); nothing while nothing is held.
  std::optional<int> ms_to_send(uint64_t now_ms) const {
    if (!sending_held_) return std::nullopt;
    return send_due(now_ms) ? 0 : static_cast<int>(held_since_ + kSendDelayMs - now_ms);
  }
  // Everything drawn until now_ms has been sent.
  void at_sent(uint64_t now_ms) {
    sending_held_ = false;
    have_sent_ = true;
    sent_at_ = now_ms;
  }

 private:
  static constexpr int kQuietPolls = 64;
  enum class Hold { free, held, seen };

  // A change of the buttons handed over since the last moment begins the hold (an input
  // made anew, whose count starts again, begins none).
  void note(uint64_t changes) {
    if (changes == changes_) return;
    const bool changed = changes > changes_;
    changes_ = changes;
    if (!changed) return;
    hold_ = Hold::held;
    hold_polls_ = 0;
    hold_presents_ = 0;
  }

  // The hold.
  uint64_t changes_ = 0;  // the input's button changes the hold has seen
  Hold hold_ = Hold::free;
  int hold_polls_ = 0;     // polls since the hold began
  int hold_presents_ = 0;  // presents since the hold began
  bool held_at_present_ = false;

  // Sleeping.
  uint8_t last_text_[kTextBytes]{};
  bool have_last_ = false;
  Pace last_present_ = Pace::go_on;               // settled or await_input: the last present was quiet
  std::optional<uint64_t> events_at_first_read_;  // none: no read of the mouse since the last present
  uint64_t pauses_ = 0;
  uint64_t events_at_present_ = 0, pauses_at_present_ = 0;
  uint64_t events_at_poll_ = 0, pauses_at_poll_ = 0;
  int quiet_polls_ = 0;

  // Sending.
  bool have_sent_ = false;
  bool sending_held_ = false;  // an update drawn is held
  uint64_t sent_at_ = 0;
  uint64_t held_since_ = 0;  // when the oldest update held was drawn
};

}  // namespace platform
