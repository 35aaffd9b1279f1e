// When the SDL2 window sends what it has drawn to the window system, while input streams in
// (a pointer moving: see LiveDisplay::input_streaming()). Each send wakes the window system,
// which costs the program about as much as the frame that drew the update, so an update drawn
// within kSendGapMs of the last send is held and goes with the next one. The next input of
// the stream brings that next update before the held one is kSendDelayMs old; else a wait
// sends it when that time comes. A stream faster than about 60 a second is then sent at most
// about 60 times a second, each update at most kSendDelayMs late; slower input is sent at once.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::sdl {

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

}  // namespace platform::sdl
