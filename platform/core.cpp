// The machine's services: the adapter's BIOS operations, the mouse driver, the keyboard,
// the clock, memory, the process and the display in use. Everything here is a few lines of
// state change; the displays do the showing and the host input.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/displays/display.h"
#include "platform/displays/table.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace platform {

extern const uint8_t rom_font_8x16[4096];
extern const uint8_t rom_font_8x14[3584];
extern const uint8_t rom_font_8x8[2048];

namespace {

Adapter the_adapter;
Input the_input;

// ---- the display in use ----
std::vector<const DisplayRow*> asked;  // the rows of the table to try, in order (start())
std::string why_none_asked;            // why there are none, where there are none
std::unique_ptr<Display> chosen;       // the first of them made, until one has opened
bool opened = false;
std::string held_stdout;  // written while the terminal showed the screen
std::string held_stderr;

// ---- the mouse driver's own state ----
int range_x_min = 0, range_x_max = kScreenWidthPx - 1;
int range_y_min = 0, range_y_max = kScreenHeightPx - 1;
uint16_t speed_x = 8, speed_y = 16, speed_threshold = 64;
MouseState last_read;
// The way the pointer went to the last read since the trail was last taken (take_mouse_trail),
// from the state it began at: a read, or where the program last put the pointer.
std::array<MouseState, PointerPath::kCapacity + 2> trail;
std::size_t trail_length = 1;
std::array<MouseState, PointerPath::kCapacity + 2> taken;  // what the last take returned
bool trail_taken = false;                                  // taken since the last present

// ---- the window ----
WindowChoice chosen_window;
struct ShownCells {
  int dots = 8;
  bool aspect = false;
} shown_cells;
std::string shown_title;  // the program's title, "" until set

// ---- memory ----
long allocations = 0;
long fail_allocation = 0;

// ---- ending from outside ----
volatile sig_atomic_t pending_signal = 0;
bool (*exit_handler)() = nullptr;

// Turns readable once an end is asked for, so that a display asleep in poll() wakes for it.
int end_pipe[2] = {-1, -1};

void note_signal(int signo) {
  int saved = errno;
  pending_signal = signo;
  if (end_pipe[1] >= 0) (void)!write(end_pipe[1], "e", 1);
  errno = saved;
}

// What a crash writes: two of them, so that the one being replaced is never the one in use.
struct CrashFile {
  KeptFile kept;
  std::string written, unwritten;
};
CrashFile crash_files[2];
std::atomic<int> crash_file{-1};  // the one in use; -1: none
static_assert(std::atomic<int>::is_always_lock_free);

// Writes text and a line's end to standard error as they are, from a signal handler.
void tell(const char* text, std::size_t size) {
  (void)!write(STDERR_FILENO, text, size);
  (void)!write(STDERR_FILENO, "\n", 1);
}

void crash(int signo) {
  // Best effort: the kept file first, while nothing else has been touched, then the terminal
  // or window given back (so that the note is seen), then death by the same signal.
  static char name[kPathMax + 8];
  const int kept = crash_file.exchange(-1);  // once, whatever crashes next
  const bool written = kept >= 0 && write_kept_file(crash_files[kept].kept, name, sizeof name);
  if (chosen && opened) chosen->close();
  if (written) {
    const std::string& note = crash_files[kept].written;
    (void)!write(STDERR_FILENO, note.data(), note.size());
    tell(name, std::strlen(name));
  } else if (kept >= 0) {
    tell(crash_files[kept].unwritten.data(), crash_files[kept].unwritten.size());
  }
  signal(signo, SIG_DFL);
  raise(signo);
}

// Every signal that would end the process and can be caught, apart from the faults of the
// program itself: each ends the program as an end asked for from outside, so that the font
// is rescued first. A write to a closed pipe or past the file size limit then fails as an
// error instead, and the program ends at its next call into the platform.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// The crash handler runs on a stack of its own, so that it can write the kept file and give the
// terminal back even when the program's stack has overflowed. A web page has no stack for
// signals.
void use_crash_stack() {
#ifndef __EMSCRIPTEN__
  alignas(16) static char crash_stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = crash_stack;
  alternate.ss_size = sizeof crash_stack;
  sigaltstack(&alternate, nullptr);
#endif
}

void install_signal_handlers() {
  if (end_pipe[0] < 0 && pipe2(end_pipe, O_NONBLOCK | O_CLOEXEC) != 0) end_pipe[0] = end_pipe[1] = -1;
  use_crash_stack();
  struct sigaction quiet {};
  quiet.sa_handler = note_signal;
  sigemptyset(&quiet.sa_mask);
  for (int signo : kEndingSignals) sigaction(signo, &quiet, nullptr);
  struct sigaction fatal {};
  fatal.sa_handler = crash;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signo, &fatal, nullptr);
}

// An end asked for from outside is carried out at the next call into the platform.
void check_signal() {
  if (!pending_signal) return;
  int signo = pending_signal;
  pending_signal = 0;
  exit_program(128 + signo);
}

// The display that opens first, or before that the first to try, made but not open: paths
// that end before anything is shown (/r, /t:) tell it of the mode set all the same.
Display& display_object() {
  if (!chosen)
    chosen = asked.empty() ? make_unopenable_display(why_none_asked) : asked.front()->make(machine());
  return *chosen;
}

bool fill_rows(uint8_t* block, const uint8_t* rows, int count, int first, int height) {
  if (height <= 0) return false;
  int copied = std::min(height, kGlyphStride);
  for (int n = 0; n < count; ++n) {
    int code = first + n;
    if (code < 0 || code > 255) continue;
    std::memcpy(block + code * kGlyphStride, rows + n * height, copied);
  }
  return true;
}

}  // namespace

Display& display() {
  display_object();
  if (!opened) {
    std::string why = why_none_asked;
    chosen = open_first(asked, machine(), std::move(chosen), why);
    if (!chosen) {
      std::fprintf(stderr, "mirtavon: cannot open the display: %s\n", why.c_str());
      std::fflush(stdout);
      std::exit(1);
    }
    opened = true;
    if (!shown_title.empty()) chosen->on_title(shown_title);
  }
  return *chosen;
}

void install_display(std::unique_ptr<Display> replacement) {
  chosen = std::move(replacement);
  opened = true;
}

Input& input() { return the_input; }

Machine machine() { return {the_adapter, the_input}; }

// ---- KeyQueue ----
void KeyQueue::push(Key key) {
  if (count_ == kCapacity) return;
  keys_[tail_] = key;
  tail_ = (tail_ + 1) % kCapacity;
  ++count_;
}

uint8_t KeyQueue::read() {
  if (owed_) {
    owed_ = false;
    return owed_scan_;
  }
  if (count_ == 0) return 0;
  Key key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  last_unicode_ = key.unicode;
  if (key.ascii == 0) {
    owed_ = true;
    owed_scan_ = key.scan;
  }
  return key.ascii;
}

void KeyQueue::take_unicode(bool on) {
  unicode_ = on;
  if (on) return;
  std::array<Key, kCapacity> kept{};
  int count = 0;
  for (int n = 0; n < count_; ++n) {
    const Key& key = keys_[(head_ + n) % kCapacity];
    if (key.unicode == 0) kept[count++] = key;
  }
  keys_ = kept;
  head_ = 0;
  tail_ = count % kCapacity;
  count_ = count;
}

void Input::add_text(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = next_utf8(text, at);
    if (!c) continue;
    if (*c < 0x80) {
      keys.push_char(static_cast<uint8_t>(*c));
    } else if (*c >= 0xA0) {  // the C1 controls type nothing
      keys.push_unicode(*c);
    }
  }
  if (!text.empty()) ++events_;
}

// ---- Adapter ----
Adapter& adapter() { return the_adapter; }

bool Adapter::cursor_visible() const {
  if (cursor_shape & 0x2000) return false;
  int first = (cursor_shape >> 8) & 0x1F;
  return first < cell_height_px();
}

const uint8_t* rom_font(int height) {
  switch (height) {
    case 16: return rom_font_8x16;
    case 14: return rom_font_8x14;
    default: return rom_font_8x8;
  }
}

void set_mode_80x50() {
  fill_rows(the_adapter.font[0], rom_font_8x8, 256, 0, 8);
  the_adapter.mode = Mode::text80x50;
  the_adapter.font_height = 8;
  if (the_adapter.cursor_row > 50) the_adapter.cursor_row = 50;
  display_object().on_mode_set();
}

namespace {

void enter_mode3() {
  for (int n = 0; n < kTextBytes; n += 2) {
    the_adapter.text[n] = 32;
    the_adapter.text[n + 1] = 0x07;
  }
  fill_rows(the_adapter.font[0], rom_font_8x16, 256, 0, 16);
  the_adapter.mode = Mode::text3;
  the_adapter.font_height = 16;
  the_adapter.cursor_shape = 0x0D0E;
  the_adapter.cursor_col = 1;
  the_adapter.cursor_row = 1;
  the_adapter.blink = true;
}

}  // namespace

void set_mode3() {
  enter_mode3();
  display_object().on_mode_set();
}

bool reset_mode3() {
  enter_mode3();
  return display_object().on_reset();
}

void clear_screen() {
  int cells = the_adapter.rows() * kColumns;
  for (int n = 0; n < cells; ++n) {
    the_adapter.text[n * 2] = 32;
    the_adapter.text[n * 2 + 1] = 0x07;
  }
  the_adapter.cursor_col = 1;
  the_adapter.cursor_row = 1;
}

void set_cursor_shape(uint16_t shape) { the_adapter.cursor_shape = shape; }

void set_cursor_position(int col, int row) {
  the_adapter.cursor_col = col;
  the_adapter.cursor_row = row;
}

void set_attribute_bit7(uint16_t bx) { the_adapter.blink = (bx & 0xFF) != 0; }

const uint8_t* font_address(int bh) {
  switch (bh) {
    case 6: return rom_font_8x16;
    case 2: return rom_font_8x14;
    case 3: return rom_font_8x8;
    case 0: return rom_font_8x8 + 1024;
    default: return rom_font_8x8;
  }
}

namespace {
std::vector<GlyphChar> user_chars;  // what the font in block 0 stands for; empty: code page 437
}  // namespace

void load_user_font(const uint8_t* rows, int count, int first, int block, int height) {
  load_user_font(rows, count, first, block, height, {});
}

void load_user_font(const uint8_t* rows, int count, int first, int block, int height,
                    std::span<const GlyphChar> chars) {
  if (block < 0 || block >= kFontBlocks) return;
  if (!fill_rows(the_adapter.font[block], rows, count, first, height)) return;
  if (block != 0) return;
  the_adapter.font_height = std::min(height, kGlyphStride);
  user_chars.assign(chars.begin(), chars.end());
  display_object().on_user_font();
}

std::span<const GlyphChar> user_font_chars() { return user_chars; }

// ---- Mouse ----
namespace {

// The pointer at (x, y) with `buttons`, as a read returns it: clipped to the ranges.
MouseState read_state(int x, int y, uint16_t buttons) {
  MouseState state;
  state.buttons = buttons & 7;
  state.x = static_cast<uint16_t>(std::clamp(x, range_x_min, range_x_max));
  state.y = static_cast<uint16_t>(std::clamp(y, range_y_min, range_y_max));
  return state;
}

bool same_state(const MouseState& a, const MouseState& b) {
  return a.buttons == b.buttons && a.x == b.x && a.y == b.y;
}

// The trail begins anew at `state`.
void start_trail(const MouseState& state) {
  trail[0] = state;
  trail_length = 1;
}

// A step of the trail, unless it is where the trail already is; when the trail is full, the
// newest step takes the place of the last.
void add_step(const MouseState& step) {
  if (same_state(step, trail[trail_length - 1])) return;
  if (trail_length == trail.size()) --trail_length;
  trail[trail_length++] = step;
}

// A read that returned `state`: the pointer's path up to it goes into the trail.
void extend_trail(const MouseState& state) {
  for (const PointerPath::Point& point : the_input.path.points())
    add_step(read_state(point.x, point.y, point.buttons));
  add_step(state);
  the_input.path.clear();
}

}  // namespace

void mouse_reset() {
  range_x_min = 0;
  range_x_max = kScreenWidthPx - 1;
  range_y_min = 0;
  range_y_max = kScreenHeightPx - 1;
  the_input.wheel = 0;
  the_input.set_pointer(kScreenWidthPx / 2, kScreenHeightPx / 2);
  start_trail(read_state(the_input.x, the_input.y, the_input.buttons));
  display().on_pointer_set(the_input.x, the_input.y);
}

MouseState mouse_read() {
  check_signal();
  display().on_poll();
  MouseState state = read_state(the_input.x, the_input.y, the_input.buttons);
  if (state.buttons != last_read.buttons || state.x != last_read.x || state.y != last_read.y)
    the_input.note_changed_read();
  last_read = state;
  extend_trail(state);
  display().on_mouse_read();
  return state;
}

std::span<const MouseState> take_mouse_trail() {
  std::copy_n(trail.begin(), trail_length, taken.begin());
  const std::size_t length = trail_length;
  start_trail(trail[trail_length - 1]);
  trail_taken = true;
  return {taken.data(), length};
}

void mouse_set_position(int16_t x, int16_t y) {
  the_input.set_pointer(std::clamp(clip_x(x), range_x_min, range_x_max),
                        std::clamp(clip_y(y), range_y_min, range_y_max));
  start_trail(read_state(the_input.x, the_input.y, the_input.buttons));
  display().on_pointer_set(the_input.x, the_input.y);
}

int mouse_wheel() { return the_input.take_wheel(); }

void mouse_show() {}
void mouse_hide() {}

void mouse_set_range_x(uint16_t min, uint16_t max) {
  range_x_min = std::min<int>(min, kScreenWidthPx - 1);
  range_x_max = std::clamp<int>(max, range_x_min, kScreenWidthPx - 1);
}

void mouse_set_range_y(uint16_t min, uint16_t max) {
  range_y_min = std::min<int>(min, kScreenHeightPx - 1);
  range_y_max = std::clamp<int>(max, range_y_min, kScreenHeightPx - 1);
}

void mouse_set_speed(uint16_t sx, uint16_t sy, uint16_t threshold) {
  speed_x = sx;
  speed_y = sy;
  speed_threshold = threshold;
}

void mouse_get_speed(uint16_t& sx, uint16_t& sy, uint16_t& threshold) {
  sx = speed_x;
  sy = speed_y;
  threshold = speed_threshold;
}

// ---- Keyboard ----
bool key_waiting() {
  check_signal();
  display().on_poll();
  return the_input.keys.waiting();
}

uint8_t read_key() {
  check_signal();
  while (!the_input.keys.waiting()) {
    display().on_wait_key();
    check_signal();
  }
  return the_input.read_key();
}

void flush_keys() { the_input.keys.flush(); }

void take_unicode_keys(bool on) { the_input.keys.take_unicode(on); }

char32_t typed_unicode() { return the_input.keys.last_unicode(); }

// ---- Clock ----
void pause_ms(int ms) {
  check_signal();
  if (ms > 0) display().on_pause(ms);
  check_signal();
}

uint64_t now_ms() { return display_object().now_ms(); }

void present() {
  check_signal();
  // A loop that does not take the trail leaves no old way behind for one that does.
  if (!trail_taken) start_trail(trail[trail_length - 1]);
  trail_taken = false;
  display().on_present();
}

void show_cell_ahead(int col, int row, uint8_t character, uint8_t attribute) {
  if (col < 1 || col > kColumns || row < 1 || row > the_adapter.rows()) return;
  display().on_cell_ahead(((row - 1) * kColumns + (col - 1)) * 2, character, attribute);
}

void keep_in_sight(int col, int row) {
  if (chosen && opened) chosen->on_keep_in_sight(col, row);
}

// ---- Memory ----
void* allocate(std::size_t bytes) {
  ++allocations;
  if (fail_allocation > 0 && allocations == fail_allocation) return nullptr;
  return std::malloc(bytes ? bytes : 1);
}

void release(void* block) { std::free(block); }

// ---- Process ----
void start() {
  // Without a window system to ask, the terminal is the first row to try (where both ends are
  // one): the font operations of the command line then reach a Linux console too.
  const DisplayEnv env = read_display_env();
  if (!display_known(display_rows(), env.display)) {
    std::fprintf(stderr, "mirtavon: unknown display \"%s\" (%s)\n", env.display.c_str(),
                 display_names(display_rows()).c_str());
    std::exit(1);
  }
  asked = rows_asked(display_rows(), env, why_none_asked);
  if (const char* fail = std::getenv("MIRTAVON_FAIL_ALLOC")) fail_allocation = std::atol(fail);
  install_signal_handlers();
  // A headless script is read now, so that a bad line stops the program before anything runs;
  // an end asked for from outside while it was read is carried out here.
  if (!asked.empty() && asked.front()->at_start) {
    display_object();
    check_signal();
  }
}

void write_stdout(const char* text) {
  // While the terminal shows the screen, text written there would vanish with it at the end;
  // it is kept and written once the terminal is given back (so is standard error's).
  if (opened && chosen->shows_on_standard_output()) {
    held_stdout += text;
    return;
  }
  std::fputs(text, stdout);
  std::fflush(stdout);
}

void write_stderr(const char* text) {
  if (opened && chosen->shows_on_standard_output()) {
    held_stderr += text;
    return;
  }
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void exit_program(int code) {
  if (bool (*handler)() = exit_handler) {
    exit_handler = nullptr;  // once, even if it ends the program itself
    if (!handler() && code == 0) code = 1;
  }
  if (chosen && opened) chosen->close();
  std::fputs(held_stdout.c_str(), stdout);
  std::fputs(held_stderr.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

// ---- The window ----
bool set_window_scale(const char* text) {
  int scale = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    scale = scale * 10 + (*p - '0');
    if (scale > kMaxWindowScale) return false;
  }
  if (scale < 1) return false;
  chosen_window.scale = scale;
  return true;
}

void set_window_fit() { chosen_window.fit = true; }

const WindowChoice& window_choice() { return chosen_window; }

// ---- How cells are shown ----
void set_cell_dots(int dots) {
  if (dots == 8 || dots == 9) shown_cells.dots = dots;
}
int cell_dots() { return shown_cells.dots; }
void set_true_aspect(bool on) { shown_cells.aspect = on; }
bool true_aspect() { return shown_cells.aspect; }

// ---- The title ----
void set_title(const char* title) {
  if (shown_title == title) return;
  shown_title = title;
  if (chosen && opened) chosen->on_title(shown_title);
}

std::string without_controls(std::string_view text) {
  std::string kept;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const auto c = static_cast<unsigned char>(text[n]);
    if (c < 32 || c == 127) continue;
    // C2h is only ever the first byte of a character, so with 80h..9Fh after it it is C1.
    if (c == 0xC2 && n + 1 < text.size() && (static_cast<unsigned char>(text[n + 1]) & 0xE0) == 0x80) {
      ++n;
      continue;
    }
    kept += text[n];
  }
  return kept;
}

bool take_quit_request() {
  if (!the_input.quit_requested) return false;
  the_input.quit_requested = false;
  return true;
}

void before_exit(bool (*handler)()) { exit_handler = handler; }

void keep_for_crash(KeptFile kept, std::string written, std::string unwritten) {
  if (kept.bytes.empty()) {
    crash_file = -1;
    return;
  }
  const int next = crash_file == 0 ? 1 : 0;
  crash_files[next] = {std::move(kept), std::move(written), std::move(unwritten)};
  crash_file = next;
}

bool keep_unsaved() { return exit_handler == nullptr || exit_handler(); }

bool end_requested() { return pending_signal != 0; }
int end_request_fd() { return end_pipe[0]; }

}  // namespace platform
