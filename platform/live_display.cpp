/*
 * Each time the program polls, presents, pauses or waits for a key, this takes host input,
 * refreshes the screen and decides whether to sleep. Polls and presents sleep only once pacer_
 * reports that nothing is changing, and then for a single wait. Every sleep goes through
 * sleep_until_input, which takes input and refreshes again before it returns.
 */
#include "platform/live_display.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace platform {

void LiveDisplay::on_poll() {
  if (!showing()) return;
  // A loop that only polls reaches none of the other places that drop the hold, so the count ends
  // it here.
  if (holding_ && ++held_polls_ > kHoldPolls) holding_ = false;
  take_input();
  refresh();
  if (pacer_.settled_at_poll()) sleep_until_input(kLongestSleepMs);
}

void LiveDisplay::on_present() {
  if (!showing()) return;
  holding_ = false;
  take_input();
  refresh();
  if (pacer_.settled_at_present(adapter())) sleep_until_input(kLongestSleepMs);
}

void LiveDisplay::on_pause(int ms) {
  uint64_t deadline = now_ms() + static_cast<uint64_t>(ms);
  holding_ = false;
  take_input();
  refresh();
  // Input can end a sleep early, so the loop sleeps again for whatever is left of the pause.
  for (uint64_t now = now_ms(); now < deadline; now = now_ms())
    sleep_until_input(static_cast<int>(deadline - now));
  // The count makes the next poll and the next present unsettled, so frames spaced by pauses keep
  // running.
  pacer_.note_pause();
}

void LiveDisplay::on_wait_key() {
  uint64_t deadline = now_ms() + kLongestSleepMs;
  holding_ = false;
  take_input();
  refresh();
  // The wait may end at the deadline with no key waiting.
  for (uint64_t now = now_ms(); now < deadline && !input().keys.waiting(); now = now_ms()) {
    holding_ = false;
    sleep_until_input(static_cast<int>(deadline - now));
  }
}

uint64_t LiveDisplay::now_ms() {
  auto elapsed = std::chrono::steady_clock::now() - started_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int LiveDisplay::ms_to_phase_change(bool blinking, bool cursor) {
  if (!blinking && !cursor) return kLongestSleepMs;
  uint64_t now = now_ms();
  bool blink_on = blink_phase_on(now), cursor_on = cursor_phase_on(now);
  // The cursor turns over every 16 frames at 70 a second, first at 229 ms: from 200 the search
  // stops at 29.
  for (int ms = 1; ms < kLongestSleepMs; ++ms) {
    if (blinking && blink_phase_on(now + ms) != blink_on) return ms;
    if (cursor && cursor_phase_on(now + ms) != cursor_on) return ms;
  }
  return kLongestSleepMs;
}

void LiveDisplay::sleep_until_input(int longest_ms) {
  wait_for_input(std::min(longest_ms, ms_to_next_change()));
  take_input();
  refresh();
}

}  // namespace platform
