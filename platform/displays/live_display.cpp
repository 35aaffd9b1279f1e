/*
 * Keeps a live display up to date and sleeps while a program has nothing new to show. The handlers
 * for polls, presents, pauses and key waits tell the pacer of the call, take the pending input and
 * refresh when due; the pacer's answer or the call itself then decides on a sleep.
 * sleep_until_input() does the sleeping for them, up to the next change of the picture at the
 * latest. Cells announced ahead are kept apart and laid over the adapter's text by shown().
 */
#include "platform/displays/live_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/displays/renderer.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/vga.h"

namespace platform {

namespace {

// The earlier of two limits, either of which may be none.
std::optional<int> earlier(std::optional<int> a, std::optional<int> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

}  // namespace

void LiveDisplay::on_poll() {
  if (!showing()) return;
  // The button count is read before take_input() can change it, so the pacer gets the one that
  // stood when the program polled.
  pacer_.at_poll(input().button_changes());
  take_input();
  const bool settled = pacer_.poll_pace(input().events()) == Pace::settled;
  auto now = std::chrono::steady_clock::now();
  // A settled program may now sleep without a limit of its own, so its latest picture is shown
  // first; otherwise refreshes from polls keep at least kPolledRefreshGap apart.
  if (settled || now - polled_refresh_ >= kPolledRefreshGap) {
    polled_refresh_ = now;
    refresh();
  }
  if (settled) sleep_until_input(std::nullopt);
}

void LiveDisplay::on_present() {
  if (!showing()) return;
  Input& in = input();
  pacer_.at_present(in.button_changes());
  take_input();
  age_cells_ahead();
  const Pace pace = pacer_.present_pace(adapter(), in.events(), in.buttons != 0);
  input_streaming_ = pace == Pace::await_input;
  refresh();
  input_streaming_ = false;
  switch (pace) {
    case Pace::settled:
      sleep_until_input(std::nullopt);
      break;
    case Pace::await_input:
      sleep_until_input(kAwaitInputMs);
      break;
    case Pace::go_on:
      break;
  }
}

void LiveDisplay::on_pause(int ms) {
  uint64_t deadline = now_ms() + static_cast<uint64_t>(ms);
  pacer_.at_pause(input().button_changes());
  take_input();
  refresh();
  // Input can end a sleep early, so each pass sleeps only for what is left: a pause of 100 ms
  // woken after 30 goes on for 70.
  for (uint64_t now = now_ms(); now < deadline && !end_requested(); now = now_ms())
    sleep_until_input(static_cast<int>(deadline - now));
}

void LiveDisplay::on_wait_key() {
  pacer_.at_wait_key(input().button_changes());
  take_input();
  refresh();
  while (!input().keys.waiting() && !end_requested()) {
    pacer_.at_wait_key(input().button_changes());
    sleep_until_input(std::nullopt);
  }
}

bool LiveDisplay::holding() const { return pacer_.holding(input().button_changes()); }

uint64_t LiveDisplay::now_ms() {
  auto elapsed = std::chrono::steady_clock::now() - started_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::optional<int> LiveDisplay::ms_to_phase_change(bool blinking, bool cursor) {
  if (!blinking && !cursor) return std::nullopt;
  uint64_t now = now_ms();
  uint64_t ms = blinking ? ms_to_blink_phase_change(now) : ms_to_cursor_phase_change(now);
  if (cursor) ms = std::min(ms, ms_to_cursor_phase_change(now));
  return static_cast<int>(ms);
}

std::optional<int> LiveDisplay::ms_to_picture_change() {
  const Adapter& a = adapter();
  return ms_to_phase_change(vga::any_blinks(a), a.cursor_visible());
}

void LiveDisplay::on_mouse_read() { pacer_.at_mouse_read(input().events(), input().button_changes()); }

void LiveDisplay::on_cell_ahead(int offset, uint8_t character, uint8_t attribute) {
  // A cell takes two bytes, character and attribute, and shown() writes both, so the second has to
  // lie within text memory too.
  if (offset < 0 || offset + 1 >= kTextBytes) return;
  auto same =
      std::find_if(ahead_.begin(), ahead_.end(), [offset](const AheadCell& c) { return c.offset == offset; });
  if (same == ahead_.end()) same = ahead_.insert(ahead_.end(), AheadCell{offset});
  same->character = character;
  same->attribute = attribute;
  same->presents = 0;
}

void LiveDisplay::age_cells_ahead() {
  // A cell starts at 0, reaches 1 at the next present and is still shown, and goes at the one
  // after; announcing it again restarts the count.
  std::erase_if(ahead_, [](AheadCell& c) { return ++c.presents > 1; });
}

void LiveDisplay::note_first_frame() {
  if (first_frame_noted_) return;
  first_frame_noted_ = true;
  const char* path = std::getenv("MIRTAVON_TRACE_FIRST_FRAME");
  if (!path) return;
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (FILE* out = std::fopen(path, "w")) {
    std::fprintf(
        out, "%lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count()));
    std::fclose(out);
  }
}

const Adapter& LiveDisplay::shown() {
  const Adapter& a = adapter();
  if (ahead_.empty()) return a;
  // What the displays read of the adapter: text memory, the font block shown and the settings.
  // The other font blocks (seven eighths of the adapter) stay out of a copy made at every
  // refresh while a stroke is drawn.
  std::memcpy(shown_.text, a.text, sizeof shown_.text);
  std::memcpy(shown_.font[0], a.font[0], sizeof shown_.font[0]);
  shown_.mode = a.mode;
  shown_.cursor_shape = a.cursor_shape;
  shown_.cursor_col = a.cursor_col;
  shown_.cursor_row = a.cursor_row;
  shown_.blink = a.blink;
  shown_.font_height = a.font_height;
  // Laid on after the text has been copied afresh, so cells that have aged out leave no trace in
  // the copy.
  for (const AheadCell& c : ahead_) {
    shown_.text[c.offset] = c.character;
    shown_.text[c.offset + 1] = c.attribute;
  }
  return shown_;
}

void LiveDisplay::sleep_until_input(std::optional<int> longest_ms) {
  // The earliest limit wins: a caller's 50 ms and a change due in 20 give 20.
  std::optional<int> timeout_ms = earlier(longest_ms, ms_to_next_change());
  if (holding()) timeout_ms = earlier(timeout_ms, Pacer::kHeldSleepMs);
  wait_for_input(timeout_ms);
  take_input();
  refresh();
}

}  // namespace platform
