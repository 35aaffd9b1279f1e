// The part every live display (the windows, the terminal, the web canvas) shares: what each
// hook does, the hold after a click, the wall clock and the time to the next blink or cursor
// phase.
//
// Every call from the program first takes the waiting host input and shows the adapter; a
// poll shows it at most once a millisecond (the program polls many times a frame, and each
// refresh compares the whole adapter with what is shown), and always before it sleeps.
// When the Pacer says the program has settled, the call sleeps until input comes, the next
// phase of something shown is due or an end is asked for from outside; with nothing on
// screen that can change by itself it sleeps with no timeout at all, so that an idle program
// is not woken. A pause sleeps in the same way until its time is up; a wait for a key until a
// key is queued or an end is asked for. A present after a frame that answered input may wait
// up to kAwaitInputMs for more input first (see the Pacer), so that the next frame answers
// both: the next input, and the question whether anything else changes.
//
// A quick click brings its press and its release in one batch of host input. After a change
// of the buttons (Input::add_button) the display hands over no more input until a frame has
// seen it (holding(), the Pacer's hold): the first read of the mouse after a present returned
// it, and the program presents or pauses after that. A change taken later in a frame (in a
// poll for keys, a pause, a second read of the mouse) is still held through that frame's
// present and seen by the next frame's first read. The hold also ends when the program waits
// for a key, presents a second time without its first read having seen the change, or has
// polled Pacer::kHoldPolls times.
//
// Cells shown ahead (platform::show_cell_ahead) are what makes an edit show the moment it is
// made: the editor changes the font after a frame has drawn its page, so the page that ends
// that frame still shows the cell as it was, and only the next frame's page shows the change.
// The display keeps each such cell and shows it over text memory (shown()) from the refresh
// that follows it (a pause refreshes at its start, before it sleeps) through the next present,
// and lets it go at the present after that, whose page was composed after the change. A
// derived display draws from shown() rather than from adapter() in its refresh(); it has
// nothing else to do for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/displays/display.h"
#include "platform/displays/pacer.h"
#include "platform/input.h"

namespace platform {

class LiveDisplay : public Display {
 public:
  explicit LiveDisplay(const Machine& machine) : machine_(machine) {}

  void on_poll() final;
  void on_present() final;
  void on_pause(int ms) final;
  // The program reads no mouse while it waits for a key, so no button change is held here.
  void on_wait_key() final;
  void on_mouse_read() final;
  void on_cell_ahead(int offset, uint8_t character, uint8_t attribute) final;
  uint64_t now_ms() final;

 protected:
  // The least time between two polls that show the adapter.
  static constexpr std::chrono::milliseconds kPolledRefreshGap{1};

  // The adapter shown and the input fed: those the display was made with.
  Adapter& adapter() const { return machine_.adapter; }
  Input& input() const { return machine_.input; }

  // Whether the hooks that poll and present do anything (a display not yet open ignores them).
  virtual bool showing() const { return true; }
  // Hands the waiting host input to input() through its add_ calls, up to a change of the
  // buttons, and none while holding().
  virtual void take_input() = 0;
  // A change of the buttons is held back: no more host input is to be handed over.
  bool holding() const;
  // The display's pacing, which a window also asks when to send what it has drawn.
  Pacer& pacer() { return pacer_; }
  // Shows the adapter where it shows something else than the last frame.
  virtual void refresh() = 0;
  // Blocks until host input comes, end_request_fd() turns readable or timeout_ms has passed
  // (with no timeout, until one of the first two); takes nothing from the input but what the
  // wait itself returns.
  virtual void wait_for_input(std::optional<int> timeout_ms) = 0;
  // Milliseconds until what the display shows next changes by itself (a blink or cursor
  // phase, a timeout of the input); nothing when nothing will.
  virtual std::optional<int> ms_to_next_change() = 0;

  // Milliseconds from now until the blink phase (while blinking) or the cursor phase (while
  // cursor) next turns; nothing when neither is shown.
  std::optional<int> ms_to_phase_change(bool blinking, bool cursor);
  // The same for a display that shows the adapter as a picture: blinking while a cell of the
  // adapter blinks (attribute bit 7 with blinking on), the cursor where it is visible.
  std::optional<int> ms_to_picture_change();

  // Called at the end of each refresh that showed something: the first time,
  // MIRTAVON_TRACE_FIRST_FRAME, where it names a file, receives the wall-clock time
  // (microseconds since the epoch) at which the first frame was shown; the start-up
  // measurement reads it.
  void note_first_frame();

  // The adapter as it is to be shown: text memory with the cells shown ahead over it. The
  // adapter itself while there are none.
  const Adapter& shown();

  // True during the refresh of a present after which the display waits for more input: the
  // frame answered a stream of input (a pointer moving), whose next input is due soon.
  bool input_streaming() const { return input_streaming_; }

 private:
  // Sleeps until input comes, the next change is due, an end is asked for or longest_ms (if
  // given) has passed; then takes the input and refreshes.
  void sleep_until_input(std::optional<int> longest_ms);

  // A cell shown ahead of the pages: its character byte's offset in text memory, what it shows
  // and the presents since it was shown.
  struct AheadCell {
    int offset = 0;
    uint8_t character = 0;
    uint8_t attribute = 0;
    int presents = 0;
  };
  // Lets go of the cells whose change the page just presented shows itself.
  void age_cells_ahead();

  Machine machine_;

  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::vector<AheadCell> ahead_;
  Adapter shown_;  // what shown() returns while cells are shown ahead
  bool first_frame_noted_ = false;
  Pacer pacer_;
  bool input_streaming_ = false;
  std::chrono::steady_clock::time_point polled_refresh_;  // when a poll last refreshed
};

}  // namespace platform
