// The headless display: no window, a script in the user's place and a virtual clock.
//
// The script runs as a coroutine of the program. At every call that hands control to the
// display (a poll, a presented page, a pause, a wait for a key) its commands run one after
// another until one blocks: `frames N` until N more pages have been presented (or the
// program waits for a key, or polls in a loop that presents nothing), `wait MS` until the
// clock has passed MS more milliseconds. Input commands hand their input to the machine's input
// at once, so the program sees them at its next poll. A call that finds the script used up
// ends the run with "script ended" and status 3.
//
// The clock moves only with the program: a pause by its length, a presented page to the next
// 1/70 s, a poll of a loop that neither pauses nor presents by 1 ms, and a wait for a key to
// the end of the script's `wait`. Nothing sleeps for real, so a run is fast and the same
// every time.
//
// The script is read whole before anything runs: a regular file of at most kMaxScriptBytes,
// or standard input up to as much. Anything else (a folder, a FIFO, a device, more text) ends
// the program with "script: NAME: REASON" and status 2.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/displays/display.h"
#include "platform/displays/headless/script.h"
#include "platform/displays/renderer.h"

namespace platform {

namespace {

using headless::Command;
using headless::Op;

constexpr int kFramesPerSecond = 70;

// The first 1/70 s boundary after `time_ms`, rounded up to a whole millisecond.
uint64_t next_frame_ms(uint64_t time_ms) {
  uint64_t frame = time_ms * kFramesPerSecond / 1000 + 1;
  return (frame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
}

int clipped(long long value, int last) { return static_cast<int>(std::clamp<long long>(value, 0, last)); }

bool write_dump(const Adapter& a, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(a.text), a.rows() * kColumns * 2);
  out.close();
  return static_cast<bool>(out);
}

bool write_screen(const Adapter& a, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int row = 0; row < a.rows(); ++row) {
    for (int col = 0; col < kColumns; ++col) out << cp437_utf8(a.text[(row * kColumns + col) * 2]);
    out << '\n';
  }
  out.close();
  return static_cast<bool>(out);
}

// The title the program set, as UTF-8, and a newline.
bool write_title(const char* path, const std::string& title) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << title << '\n';
  out.close();
  return static_cast<bool>(out);
}

// The picture in the cells' width of the moment (640 or 720 x 400), never stretched to 4:3:
// a script compares its pixels one for one.
bool write_picture(const Adapter& a, const char* path, uint64_t time_ms) {
  const int dots = cell_dots();
  std::vector<uint32_t> pixels(picture_width_px(dots) * kScreenHeightPx);
  render(a, time_ms, pixels.data(), dots);
  return write_png(path, pixels.data(), picture_width_px(dots), kScreenHeightPx);
}

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay(const Machine& machine, std::vector<Command> commands)
      : machine_(machine), commands_(std::move(commands)) {}

  bool open(std::string&) override { return true; }
  void close() override {}

  // A loop that presents or pauses polls a few times a pass and gets its time from those; only
  // a loop that does neither (waiting for a click without drawing) lets time pass by polling:
  // past kQuietPolls polls without a present or a pause, each poll counts 1 ms, those included.
  // Such a loop will present no page until the script gives it input, so `frames` ends there,
  // as in a wait for a key: no script can hang the program.
  void on_poll() override {
    ++polls_since_busy_;
    if (polls_since_busy_ == kQuietPolls) {
      clock_ms_ += kQuietPolls;
    } else if (polls_since_busy_ > kQuietPolls) {
      clock_ms_ += 1;
    }
    if (polls_since_busy_ >= kQuietPolls && block_ == Block::frames) block_ = Block::none;
    run();
  }

  void on_present() override {
    clock_ms_ = next_frame_ms(clock_ms_);
    polls_since_busy_ = 0;
    if (block_ == Block::frames && --frames_left_ == 0) block_ = Block::none;
    run();
  }

  void on_pause(int ms) override {
    clock_ms_ += ms;
    polls_since_busy_ = 0;
    run();
  }

  // No key will come unless the script types one: the time it waits passes at once.
  void on_wait_key() override {
    if (block_ == Block::wait) clock_ms_ = std::max(clock_ms_, deadline_ms_);
    block_ = Block::none;
    polls_since_busy_ = 0;
    run();
  }

  uint64_t now_ms() override { return clock_ms_; }

  // Kept for the script's `title`, as a window would show it.
  void on_title(const std::string& title) override { title_ = title; }

 private:
  enum class Block { none, frames, wait };

  void run() {
    if (block_ == Block::wait && clock_ms_ >= deadline_ms_) block_ = Block::none;
    if (block_ != Block::none) return;
    if (next_ == commands_.size()) {
      std::fputs("script ended\n", stderr);
      std::fflush(stdout);
      std::exit(3);
    }
    while (block_ == Block::none && next_ < commands_.size()) execute(commands_[next_++]);
  }

  void execute(const Command& c) {
    Input& in = machine_.input;
    switch (c.op) {
      case Op::move:
        in.add_pointer(clipped(8LL * c.a - 4, kScreenWidthPx - 1),
                       clipped(8LL * c.b - 4, kScreenHeightPx - 1));
        break;
      case Op::pixel: in.add_pointer(clipped(c.a, kScreenWidthPx - 1), clipped(c.b, kScreenHeightPx - 1)); break;
      case Op::press: in.add_button(static_cast<uint16_t>(c.a), true); break;
      case Op::release: in.add_button(static_cast<uint16_t>(c.a), false); break;
      case Op::wheel: in.add_wheel(c.a); break;
      case Op::key: in.add_key(c.key); break;
      case Op::type: in.add_text(c.text); break;
      case Op::frames:
        frames_left_ = c.a;
        if (frames_left_ > 0) block_ = Block::frames;
        break;
      case Op::wait:
        deadline_ms_ = clock_ms_ + c.a;
        if (c.a > 0) block_ = Block::wait;
        break;
      case Op::dump: written(c, write_dump(machine_.adapter, c.text.c_str())); break;
      case Op::screen: written(c, write_screen(machine_.adapter, c.text.c_str())); break;
      case Op::png: written(c, write_picture(machine_.adapter, c.text.c_str(), clock_ms_)); break;
      case Op::title: written(c, write_title(c.text.c_str(), title_)); break;
    }
  }

  // A file the script asked for that cannot be written makes the run worthless: stop it.
  static void written(const Command& c, bool ok) {
    if (ok) return;
    std::fprintf(stderr, "script line %d: cannot write \"%s\"\n", c.line, c.text.c_str());
    std::fflush(stdout);
    std::exit(2);
  }

  Machine machine_;
  std::vector<Command> commands_;
  std::string title_;
  std::size_t next_ = 0;
  Block block_ = Block::none;
  int frames_left_ = 0;
  uint64_t deadline_ms_ = 0;
  uint64_t clock_ms_ = 0;
  static constexpr int kQuietPolls = 16;
  int polls_since_busy_ = 0;
};

// What reading the script came to: its whole text, a file that cannot be opened, a source
// refused (with the reason), or an end asked for from outside while it was read.
enum class Reading { done, cannot_open, refused, ended };

std::string not_regular(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "a character device, not a regular file";
  if (S_ISBLK(mode)) return "a block device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

std::string too_long() { return "longer than " + std::to_string(headless::kMaxScriptBytes >> 20) + " MiB"; }

// Reads `fd` to its end into `text`, at most kMaxScriptBytes. A wait for more (standard input
// from a pipe or a terminal) ends when an end is asked for from outside.
Reading read_to_end(int fd, std::string& text, std::string& why) {
  char piece[64 * 1024];
  for (;;) {
    if (end_requested()) return Reading::ended;
    pollfd ready[2] = {{fd, POLLIN, 0}, {end_request_fd(), POLLIN, 0}};
    if (poll(ready, 2, -1) < 0 && errno != EINTR) {
      why = std::strerror(errno);
      return Reading::refused;
    }
    if (end_requested()) return Reading::ended;
    ssize_t got = read(fd, piece, sizeof piece);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      why = std::strerror(errno);
      return Reading::refused;
    }
    if (got == 0) return Reading::done;
    if (text.size() + static_cast<std::size_t>(got) > headless::kMaxScriptBytes) {
      why = too_long();
      return Reading::refused;
    }
    text.append(piece, static_cast<std::size_t>(got));
  }
}

// A named script must be a regular file: it is looked at before it is opened, so that no
// device is opened at all, and opened without waiting, so that a FIFO without a writer that
// took its place in between is refused too.
Reading read_named(const char* path, std::string& text, std::string& why) {
  struct stat info {};
  if (stat(path, &info) != 0) return Reading::cannot_open;
  if (!S_ISREG(info.st_mode)) {
    why = not_regular(info.st_mode);
    return Reading::refused;
  }
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Reading::cannot_open;
  Reading result = Reading::refused;
  if (fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = not_regular(info.st_mode);
  } else if (static_cast<uint64_t>(info.st_size) > headless::kMaxScriptBytes) {
    why = too_long();
  } else {
    result = read_to_end(fd, text, why);
  }
  close(fd);
  return result;
}

}  // namespace

// Reads and checks the whole script now, so that a bad line stops the program before it runs.
// An end asked for from outside while the script is read leaves no commands: the program's
// next call into the platform ends it.
std::unique_ptr<Display> make_headless_display(const Machine& machine, const char* script_path) {
  const bool on_stdin = std::string(script_path) == "-";
  std::string text, why;
  Reading reading = on_stdin ? read_to_end(0, text, why) : read_named(script_path, text, why);
  if (reading == Reading::cannot_open) {
    std::fprintf(stderr, "mirtavon: cannot read the script \"%s\"\n", script_path);
    std::exit(1);
  }
  if (reading == Reading::refused) {
    std::fprintf(stderr, "script: %s: %s\n", on_stdin ? "standard input" : script_path, why.c_str());
    std::exit(2);
  }
  if (reading == Reading::ended) return std::make_unique<HeadlessDisplay>(machine, std::vector<Command>{});
  headless::Script script = headless::read_script(text);
  if (!script.error.empty()) {
    std::fprintf(stderr, "%s\n", script.error.c_str());
    std::exit(2);
  }
  return std::make_unique<HeadlessDisplay>(machine, std::move(script.commands));
}

}  // namespace platform
