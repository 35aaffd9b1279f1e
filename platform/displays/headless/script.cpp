/*
 * Turns the text of a script into a list of commands, or into the reason for the first line that
 * fails. read_script() passes each line that holds a command to a LineReader, which splits it into
 * words and lets the first word choose the handler. Handlers return an empty string for success
 * and check everything before they append to the shared command list, so a failing line adds
 * nothing. The first failure drops the commands gathered so far and ends the reading.
 */
#include "platform/displays/headless/script.h"

#include <charconv>
#include <optional>
#include <sstream>

#include "platform/cp437.h"
#include "platform/vga.h"

namespace platform::headless {

namespace {

struct Named {
  const char* name;
  Key key;
};

const Named kNamedKeys[] = {
    {"enter", {13, 0}},
    {"esc", {27, 0}},
    {"backspace", {8, 0}},
    {"tab", {9, 0}},
    {"space", {32, 0}},
    {"up", {0, vga::scan::kUp}},
    {"down", {0, vga::scan::kDown}},
    {"left", {0, vga::scan::kLeft}},
    {"right", {0, vga::scan::kRight}},
    {"pgup", {0, vga::scan::kPageUp}},
    {"pgdn", {0, vga::scan::kPageDown}},
    {"home", {0, vga::scan::kHome}},
    {"end", {0, vga::scan::kEnd}},
    {"ins", {0, vga::scan::kInsert}},
    {"del", {0, vga::scan::kDelete}},
};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool printable(char c) { return c >= 32 && c <= 126; }

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::size_t n = 0;
  while (n < line.size()) {
    while (n < line.size() && blank(line[n])) ++n;
    std::size_t start = n;
    while (n < line.size() && !blank(line[n])) ++n;
    // Blanks at the end of the line leave n equal to start, and no empty word is stored for them.
    if (n > start) words.push_back(line.substr(start, n - start));
  }
  return words;
}

// The whole word has to be a decimal int: "-3" passes, while "+3", "3x" and a value too large for
// int give nothing.
std::optional<int> number(const std::string& word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<int> button_bit(const std::string& word) {
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "middle") return 4;
  return std::nullopt;
}

// Reads one line that holds a command into `out`; the reason when it cannot.
class LineReader {
 public:
  // The line must hold at least one word, as read() takes words_[0] and arguments() subtracts 1
  // from the count; read_script() skips blank lines first.
  LineReader(const std::string& line, int number, std::vector<Command>& out)
      : line_(line), words_(split(line)), number_(number), out_(out) {}

  std::string read() {
    const std::string& op = words_[0];
    if (op == "move" || op == "pixel") return position(op == "move" ? Op::move : Op::pixel);
    if (op == "press" || op == "release") return button(op == "press" ? Op::press : Op::release);
    if (op == "click") return click();
    if (op == "wheel") return wheel();
    if (op == "key") return key();
    if (op == "type") return type();
    if (op == "frames") return count(Op::frames, "a number of pages");
    if (op == "wait") return count(Op::wait, "a number of milliseconds");
    if (op == "dump") return file(Op::dump);
    if (op == "screen") return file(Op::screen);
    if (op == "png") return file(Op::png);
    if (op == "title") return file(Op::title);
    return "unknown command \"" + op + "\"";
  }

 private:
  // The reference returned lasts only until the next add(), which may move the vector's elements.
  Command& add(Op op) {
    Command& c = out_.emplace_back();
    c.op = op;
    c.line = number_;
    return c;
  }

  // The arguments are words 1..; between `least` and `most` of them.
  std::string arguments(std::size_t least, std::size_t most, const char* what) {
    std::size_t given = words_.size() - 1;
    if (given < least) return words_[0] + " needs " + what;
    if (given > most) return "too many arguments for " + words_[0];
    return "";
  }

  // Call it only after arguments() has made sure both words exist. Both are checked before either
  // output is written, so a bad second number leaves first and second as they were.
  std::string numbers(std::size_t from, int& first, int& second) {
    for (std::size_t n = from; n < from + 2; ++n)
      if (!number(words_[n])) return "\"" + words_[n] + "\" is not a number";
    first = *number(words_[from]);
    second = *number(words_[from + 1]);
    return "";
  }

  std::string position(Op op) {
    std::string why = arguments(2, 2, op == Op::move ? "a column and a row" : "x and y");
    if (why.empty()) why = numbers(1, a_, b_);
    if (!why.empty()) return why;
    Command& c = add(op);
    c.a = a_;
    c.b = b_;
    return "";
  }

  std::string button(Op op) {
    std::string why = arguments(1, 1, "a button (left, right or middle)");
    if (!why.empty()) return why;
    auto bit = button_bit(words_[1]);
    if (!bit) return "unknown button \"" + words_[1] + "\" (left, right or middle)";
    add(op).a = *bit;
    return "";
  }

  std::string click() {
    std::string why = arguments(2, 3, "a column and a row");
    if (why.empty()) why = numbers(1, a_, b_);
    if (!why.empty()) return why;
    std::optional<int> bit = 1;
    if (words_.size() == 4) bit = button_bit(words_[3]);
    if (!bit) return "unknown button \"" + words_[3] + "\" (left, right or middle)";
    // `click 10 5 right` becomes move 10 5, press 2, frames 1, release 2, frames 1, and all five
    // carry the same line number.
    Command& move = add(Op::move);
    move.a = a_;
    move.b = b_;
    add(Op::press).a = *bit;
    add(Op::frames).a = 1;
    add(Op::release).a = *bit;
    add(Op::frames).a = 1;
    return "";
  }

  // wheel up|down [N]: N steps (1 if not given) away from the user or toward them.
  std::string wheel() {
    std::string why = arguments(1, 2, "up or down");
    if (!why.empty()) return why;
    if (words_[1] != "up" && words_[1] != "down")
      return "unknown wheel direction \"" + words_[1] + "\" (up or down)";
    int steps = 1;
    if (words_.size() == 3) {
      auto value = number(words_[2]);
      if (!value || *value < 1 || *value > 1000)
        return "\"" + words_[2] + "\" is not a number of steps 1..1000";
      steps = *value;
    }
    add(Op::wheel).a = words_[1] == "up" ? -steps : steps;
    return "";
  }

  std::string key() {
    std::string why = arguments(1, 1, "a key");
    if (!why.empty()) return why;
    auto key = key_named(words_[1]);
    if (!key) return "unknown key \"" + words_[1] + "\"";
    add(Op::key).key = *key;
    return "";
  }

  // The text is the rest of the line after "type" and one blank, blanks included.
  std::string type() {
    // The text is cut from the raw line because splitting would lose its blanks. The 4 is the
    // length of "type": in "  type  hi" the word begins at 2, start is 6 and the text is " hi"
    // from position 7.
    std::size_t start = line_.find_first_not_of(" \t") + 4;
    std::string text = start < line_.size() ? line_.substr(start + 1) : "";
    if (text.empty()) return "type needs text";
    // The loop has no step of its own: next_utf8() moves `at` past each character. Controls are
    // refused on both sides of ASCII, below 32 and 127 as well as 0x80 to 0x9F, so a tab within
    // the text fails too.
    for (std::size_t at = 0; at < text.size();) {
      const std::optional<char32_t> c = next_utf8(text, at);
      if (!c || (*c < 0x80 && !printable(static_cast<char>(*c))) || (*c >= 0x80 && *c < 0xA0))
        return "type takes printable characters only";
    }
    add(Op::type).text = text;
    return "";
  }

  std::string count(Op op, const char* what) {
    std::string why = arguments(1, 1, what);
    if (!why.empty()) return why;
    auto value = number(words_[1]);
    if (!value || *value < 0) return "\"" + words_[1] + "\" is not a number 0 or more";
    add(op).a = *value;
    return "";
  }

  std::string file(Op op) {
    std::string why = arguments(1, 1, "a file name");
    if (!why.empty()) return why;
    add(op).text = words_[1];
    return "";
  }

  const std::string& line_;
  std::vector<std::string> words_;
  int number_;
  std::vector<Command>& out_;
  int a_ = 0, b_ = 0;
};

}  // namespace

std::optional<Key> key_named(const std::string& name) {
  // Tested first so that "f" is the letter and not the start of a function key; a blank has to be
  // written as "space".
  if (name.size() == 1 && printable(name[0]) && name[0] != ' ') return Key{static_cast<uint8_t>(name[0]), 0};
  for (const Named& named : kNamedKeys)
    if (name == named.name) return named.key;
  // The letters map to codes 1 to 26, so "ctrl-c" gives 3; a capital letter does not match.
  if (name.size() == 6 && name.compare(0, 5, "ctrl-") == 0 && name[5] >= 'a' && name[5] <= 'z')
    return Key{static_cast<uint8_t>(name[5] - 'a' + 1), 0};
  if (name.size() >= 2 && name[0] == 'f') {
    // The test on name[1] below refuses a leading zero, so "f01" is no key though its number is 1.
    auto n = number(name.substr(1));
    // F11 belongs to the window.
    if (n && ((*n >= 1 && *n <= 10) || *n == 12) && name[1] != '0')
      return Key{0, vga::scan::function_key(*n)};
  }
  return std::nullopt;
}

Script read_script(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string line;
  for (int line_number = 1; std::getline(lines, line); ++line_number) {
    // Without this the '\r' of a CRLF line would stick to the last word, and "frames 1" would fail
    // as not a number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string why = LineReader(line, line_number, script.commands).read();
    if (!why.empty()) {
      script.commands.clear();
      script.error = "script line " + std::to_string(line_number) + ": " + why;
      return script;
    }
  }
  return script;
}

}  // namespace platform::headless
