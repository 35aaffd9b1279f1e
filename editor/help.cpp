// The help viewer: the help text in a scrolling window of 30 lines over the background page.
//
// The text is read at every call, up to its first kMostHelpBytes, into one block, with the
// offset of each line; a read of a line takes at most 80 characters, so a longer line goes on
// as further lines, and a line shows its first 60.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

constexpr int kRecord = 60;  // the characters of a line shown
constexpr int kRead = 80;    // the most a read of a line takes; a longer line goes on as more lines
constexpr int kShown = 30;
constexpr int kWheelLines = 3;  // lines a step of the mouse wheel scrolls
// The most of the help file that is read: far more than the manual, little enough that its
// lines (one offset each) cost a few megabytes even when the text is nothing but line ends.
constexpr std::size_t kMostHelpBytes = 256 * 1024;
const char* const kHelpFile = "mirtavon.txt";
const char* const kNotFound = "mirtavon.txt not found";

// The start of the help text of the current directory, else of the copy installed with the
// program, else the note that there is none.
std::vector<uint8_t> helpbytes() {
  platform::FileBytes here = platform::read_file_start(kHelpFile, kMostHelpBytes);
  if (here.status.ok()) return std::move(here.bytes);
  std::string installed = platform::installed_file(kHelpFile);
  if (!installed.empty()) {
    platform::FileBytes there = platform::read_file_start(installed, kMostHelpBytes);
    if (there.status.ok()) return std::move(there.bytes);
  }
  return std::vector<uint8_t>(kNotFound, kNotFound + std::strlen(kNotFound));
}

// The help text in one block, with the offset of each line it shows: the reads of at most
// kRead characters, up to and with a line end, that a line-reading call would take. Line n
// is bytes[starts[n]] up to starts[n + 1] (or the end).
struct HelpText {
  uint8_t* bytes = nullptr;
  std::size_t size = 0;
  uint32_t* starts = nullptr;
  long lines = 0;

  // The characters line n shows: up to kRecord of them, to its line end or a zero byte.
  std::size_t shown(long n) const {
    const std::size_t from = starts[n];
    const std::size_t to = n + 1 < lines ? starts[n + 1] : size;
    std::size_t length = 0;
    while (from + length < to && length < kRecord) {
      const uint8_t ch = bytes[from + length];
      if (ch == '\n' || ch == '\r' || ch == 0) break;
      ++length;
    }
    return length;
  }
};

// No memory for the text: "No mem" where the user sees it (on the screen, as DOS printed it
// there, and on standard output), a key, and the end; unsaved changes are kept on the way out.
[[noreturn]] void noroom() {
  print("No mem", 0, 25, 15, 4, 0, textmemory());
  platform::present();
  platform::write_stdout("No mem");
  platform::read_key();
  platform::exit_program(0);
}

// Calls `line` with the offset of each line of the text, in order; returns their number.
template <typename Line>
long eachline(const std::vector<uint8_t>& text, Line line) {
  long lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    line(lines, at);
    const std::size_t end = std::min(text.size(), at + kRead);
    while (at < end && text[at++] != '\n') {
    }
  }
  return lines;
}

// Reads the help text into its block and its lines' offsets.
HelpText readhelp() {
  const std::vector<uint8_t> text = helpbytes();
  HelpText help;
  help.size = text.size();
  help.bytes = static_cast<uint8_t*>(platform::allocate(text.size()));
  if (help.bytes == nullptr) noroom();
  std::copy(text.begin(), text.end(), help.bytes);
  help.lines = eachline(text, [](long, std::size_t) {});
  help.starts = static_cast<uint32_t*>(platform::allocate(static_cast<std::size_t>(help.lines) * sizeof(uint32_t)));
  if (help.starts == nullptr) noroom();
  eachline(text, [&](long n, std::size_t at) { help.starts[n] = static_cast<uint32_t>(at); });
  return help;
}

using namespace colour;

enum class Action { linedown, lineup, pagedown, pageup, back };

// A control of the viewer with what it does and its colour: the arrows of the line steps
// are white, those of the page steps light cyan.
struct Entry {
  Control control;
  Action action;
  int forcol;
};

// The scroll arrows (each reads the mouse anew) and BACK, in the order of testing.
const Entry kControls[] = {
    {point(71, 41, "\x19"), Action::linedown, kWhite},
    {point(71, 12, "\x18"), Action::lineup, kWhite},
    {point(71, 39, "\x19"), Action::pagedown, kLightCyan},
    {point(71, 14, "\x18"), Action::pageup, kLightCyan},
    {button(1, 50, "< BACK >"), Action::back, kWhite},
};
const Entry& control(Action action) { return kControls[static_cast<int>(action)]; }

void drawwindow(const HelpText& help, long off) {
  std::memcpy(screen3, screen2, kPageBytes);
  box(9, 11, 73, 42, 0, 0, kWhite, kBlue, screen3);
  box(34, 4, 45, 6, 1, 1, kWhite, kBlue, screen3);
  print("HELP FILE", -40, 5, kWhite, kBlue, 0, screen3);
  drawlabel(control(Action::back).control, kWhite, kBlue, screen3);
  for (long n = 1; n <= kShown && off + n <= help.lines; ++n) {
    const long line = off + n - 1;
    const std::size_t length = help.shown(line);
    for (int c = 0; c < kRecord; ++c) {
      const uint8_t ch = static_cast<std::size_t>(c) < length ? help.bytes[help.starts[line] + c] : ' ';
      sprint(ch, 10 + c, 11 + static_cast<int>(n), kWhite, kBlue, 0, screen3);
    }
  }
}

// The first line shown after a hit on a scroll arrow.
long scrolled(Action action, long lines, long off) {
  switch (action) {
    case Action::linedown: return off + 1 <= lines - kShown ? off + 1 : off;
    case Action::lineup: return off - 1 >= 0 ? off - 1 : off;
    case Action::pagedown:
      off += kShown;
      if (off > lines - kShown) off = lines - kShown;
      return off < 0 ? 0 : off;
    case Action::pageup: return off - kShown < 0 ? 0 : off - kShown;
    case Action::back: break;
  }
  return off;
}

// The first line shown after the keys and the wheel of the pass: Page Up and Page Down as the
// page arrows, Home and End to the top and the bottom (each only as an extended key, so the
// plain letters of the same codes do nothing), the wheel by kWheelLines lines a step.
long keyscrolled(long lines, long off) {
  const long last = lines > kShown ? lines - kShown : 0;
  if (pressed(key::kPageDown, true)) off = scrolled(Action::pagedown, lines, off);
  if (pressed(key::kPageUp, true)) off = scrolled(Action::pageup, lines, off);
  if (pressed(key::kHome, true)) off = 0;
  if (pressed(key::kEnd, true)) off = last;
  if (io.wheel != 0) off = std::clamp(off + static_cast<long>(io.wheel) * kWheelLines, 0L, last);
  return off;
}

// The scroll arrows, then BACK: true when BACK is hit.
bool testcontrols(long lines, long& off) {
  for (std::size_t n = firsthit(kControls); n < std::size(kControls); n = firsthit(kControls, n + 1)) {
    if (kControls[n].action == Action::back) return true;
    off = scrolled(kControls[n].action, lines, off);
  }
  return false;
}

}  // namespace

// The help viewer, until BACK or Esc.
void help() {
  const HelpText text = readhelp();
  long off = 0;
  for (;;) {
    mousestat();
    pollkeys();
    off = keyscrolled(text.lines, off);
    drawwindow(text, off);
    if (testcontrols(text.lines, off) || pressed(key::kEsc, false)) break;
    box(9, 11, 73, 42, 1, -1, kWhite, kBlue, screen3);
    for (const Entry& e : kControls)
      if (e.action != Action::back) drawlabel(e.control, e.forcol, kBlue, screen3);
    echopointer(screen3);
    showpage(screen3);
  }
  platform::release(text.starts);
  platform::release(text.bytes);
}

}  // namespace editor
