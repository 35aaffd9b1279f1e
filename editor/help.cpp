// The help viewer: the help text in a scrolling window of 30 lines over the background page.
//
// The text is read whole at every call into one block of 60-character records, one a line;
// a read takes at most 80 characters, so a longer line goes on as further lines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;

namespace {

constexpr int kRecord = 60;
constexpr int kShown = 30;
constexpr int kWheelLines = 3;  // lines a step of the mouse wheel scrolls
const char* const kHelpFile = "mirtavon.txt";
const char* const kNotFound = "mirtavon.txt not found";

// The help text of the current directory, else the copy installed with the program.
std::optional<std::vector<uint8_t>> openhelp() {
  platform::FileBytes here = platform::read_file(kHelpFile);
  if (here.status.ok()) return std::move(here.bytes);
  std::string installed = platform::installed_file(kHelpFile);
  if (installed.empty()) return std::nullopt;
  platform::FileBytes there = platform::read_file(installed);
  if (!there.status.ok()) return std::nullopt;
  return std::move(there.bytes);
}

// The help text, read in pieces as a line-reading call would take them.
struct HelpText {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;

  // The next read of at most 80 characters, up to and with a line end, into holdit; false at
  // the end of the text.
  bool readline(char* holdit) {
    if (at >= bytes.size()) return false;
    int n = 0;
    while (n < 80 && at < bytes.size()) {
      const char ch = static_cast<char>(bytes[at++]);
      holdit[n++] = ch;
      if (ch == '\n') break;
    }
    holdit[n] = 0;
    return true;
  }
};

// One record: the line's first 60 characters, blanks from its line end (or its end) on.
void putrecord(char* record, const char* holdit) {
  size_t end = std::strcspn(holdit, "\n\r");
  for (int p = 0; p < kRecord; ++p) record[p] = p < static_cast<int>(end) ? holdit[p] : ' ';
}

[[noreturn]] void noroom() {
  platform::write_stdout("No mem");
  platform::read_key();
  platform::exit_program(0);
}

// Reads the help text into a new block of records; lines receives their number.
char* readhelp(long& lines) {
  char holdit[191];
  std::optional<std::vector<uint8_t>> bytes = openhelp();
  if (!bytes) {
    lines = 1;
    char* holder = static_cast<char*>(platform::allocate(kRecord));
    if (holder == nullptr) noroom();
    putrecord(holder, kNotFound);
    return holder;
  }
  lines = 0;
  HelpText text{*bytes};
  while (text.readline(holdit)) ++lines;
  text.at = 0;
  char* holder = static_cast<char*>(platform::allocate(static_cast<size_t>(lines) * kRecord));
  if (holder == nullptr) noroom();
  unsigned long counter = 0;
  for (long n = 0; n < lines && text.readline(holdit); ++n) {
    putrecord(holder + counter, holdit);
    counter += kRecord;
  }
  return holder;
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

void drawwindow(const char* holder, long lines, long off) {
  std::memcpy(screen3, screen2, kPageBytes);
  box(9, 11, 73, 42, 0, 0, kWhite, kBlue, screen3);
  box(34, 4, 45, 6, 1, 1, kWhite, kBlue, screen3);
  print("HELP FILE", -40, 5, kWhite, kBlue, 0, screen3);
  drawlabel(control(Action::back).control, kWhite, kBlue, screen3);
  char holdit[kRecord + 1];
  for (long n = 1; n <= kShown && off + n <= lines; ++n) {
    std::memcpy(holdit, holder + (off + n - 1) * kRecord, kRecord);
    holdit[kRecord] = 0;
    for (int c = 0; c < kRecord; ++c)
      sprint(static_cast<uint8_t>(holdit[c]), 10 + c, 11 + static_cast<int>(n), kWhite, kBlue, 0, screen3);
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
  for (const Entry& e : kControls) {
    if (!hit(e.control)) continue;
    if (e.action == Action::back) return true;
    off = scrolled(e.action, lines, off);
  }
  return false;
}

}  // namespace

void help() {
  long lines = 0;
  char* holder = readhelp(lines);
  long off = 0;
  for (;;) {
    mousestat();
    pollkeys();
    off = keyscrolled(lines, off);
    drawwindow(holder, lines, off);
    if (testcontrols(lines, off)) break;
    box(9, 11, 73, 42, 1, -1, kWhite, kBlue, screen3);
    for (const Entry& e : kControls)
      if (e.action != Action::back) drawlabel(e.control, e.forcol, kBlue, screen3);
    echopointer(screen3);
    showpage(screen3);
  }
  platform::release(holder);
}

}  // namespace editor
