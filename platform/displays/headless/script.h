// The headless display's script: text in, a list of commands out, each with its line number.
//
// One command a line; blank lines and lines whose first non-blank character is '#' are
// skipped. `click C R [BUTTON]` is taken apart here into move, press, frames 1, release,
// frames 1, so that the runner knows only the simple commands. Reading is pure: nothing runs
// and nothing is written until the whole text has been understood.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace platform::headless {

enum class Op { move, pixel, press, release, wheel, key, type, frames, wait, dump, screen, png, title };

struct Command {
  Op op = Op::move;
  int line = 0;      // 1-based line of the script
  int a = 0;         // move: column; pixel: x; press, release: button bits; wheel: steps,
                     // positive down; frames: pages; wait: ms
  int b = 0;         // move: row; pixel: y
  Key key;           // key
  std::string text;  // type: the characters; dump, screen, png, title: the file name
};

struct Script {
  std::vector<Command> commands;
  std::string error;  // "script line N: ..." when a line cannot be understood, else empty
};

Script read_script(const std::string& text);

// The longest script the headless display reads, far beyond any real one (a long run is a few
// hundred KB), so that a device, a growing file or an endless standard input cannot fill memory.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// The key a name of the script stands for: a printable character as itself, or one of enter
// esc backspace tab space up down left right pgup pgdn home end ins del f1..f10 f12 ctrl-a..ctrl-z.
std::optional<Key> key_named(const std::string& name);

}  // namespace platform::headless
