// The terminal's byte stream into BIOS keys and mouse reports: the key sequences of the
// common terminals, the Esc that waits for its timeout, and SGR mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/displays/terminal/cells.h"
#include "platform/displays/terminal/input_parser.h"

namespace {

using platform::Key;
using platform::terminal::InputParser;
using platform::terminal::TermEvent;

// Feeds terminal bytes to an InputParser at hand-picked millisecond times and compares the events
// it gives, so no real clock is involved. The key table goes through keys_of, which feeds a fresh
// parser, lets its timeout pass and keeps the key events as text to compare. The timing, mouse and
// split-character tests keep one parser over several feeds, because unfinished bytes and held
// buttons carry over from one call to the next. The pointer test needs no parser: it checks how a
// reported cell becomes a pixel.
constexpr int kTimeout = InputParser::kEscTimeoutMs;

Key ch(int code) { return Key{static_cast<uint8_t>(code), 0}; }
// Extended keys have ascii 0 and are told apart by scan alone; ch() is the reverse, so even Enter
// is expected as (13,0) with no scan code.
Key ext(int scan) { return Key{0, static_cast<uint8_t>(scan)}; }

// Comparing the text checks number, order and both codes of the keys at once: Esc then the up
// arrow reads "(27,0)(0,72)", which also keeps control codes legible in a failure.
std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (Key key : keys) {
    text += '(';
    text += std::to_string(key.ascii);
    text += ',';
    text += std::to_string(key.scan);
    text += ')';
  }
  return text;
}

// Mouse and text events are dropped here, so a key case can't notice them; that is why the row
// with characters beyond ASCII expects just 'a'.
std::vector<Key> keys_in(const std::vector<TermEvent>& events) {
  std::vector<Key> keys;
  for (const auto& event : events)
    if (event.kind == TermEvent::Kind::key) keys.push_back(event.key);
  return keys;
}

// The keys of bytes that arrive at once, after whatever was left waiting has timed out.
std::vector<Key> keys_of(const std::string& bytes) {
  InputParser parser;
  std::vector<TermEvent> events;
  parser.feed(bytes, 1000, events);
  // Without this call a trailing Esc would still be waiting and "esc alone" would give nothing. A
  // gap of exactly kTimeout is enough, as LoneEscWaitsForItsTimeout shows.
  parser.expire(1000 + kTimeout, events);
  return keys_in(events);
}

struct KeyCase {
  const char* name;
  // A std::string, not a char pointer, so that the last row can carry a zero byte without ending
  // there.
  std::string bytes;
  std::vector<Key> keys;
};

// Modifiers are dropped: "\x1b[1;5A" is a plain up arrow. Unknown sequences vanish whole, and so
// does one torn after its digits, while a bare "\x1b[" comes back as Esc and '['. The literal
// before the last 'a' of the beyond-ASCII row is split because "\x80a" would be read as one hex
// escape.
const KeyCase kKeys[] = {
    {"printable", "aZ~ 0", {ch('a'), ch('Z'), ch('~'), ch(' '), ch('0')}},
    {"enter, tab", "\r\t", {ch(13), ch(9)}},
    {"backspace from 127 and from 8", "\x7f\x08", {ch(8), ch(8)}},
    {"ctrl letters", "\x01\x03\x13\x1a", {ch(1), ch(3), ch(19), ch(26)}},
    {"arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {ext(72), ext(80), ext(75), ext(77)}},
    {"arrows in application mode", "\x1bOA\x1bOB\x1bOD\x1bOC", {ext(72), ext(80), ext(75), ext(77)}},
    {"arrow with ctrl held", "\x1b[1;5A", {ext(72)}},
    {"home and end", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(71), ext(79), ext(71), ext(79)}},
    {"home and end as tilde keys", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {ext(71), ext(79), ext(71), ext(79)}},
    {"insert delete page up page down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
    {"delete with shift held", "\x1b[3;2~", {ext(83)}},
    {"f1..f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"f1..f10 as tilde keys",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {ext(59), ext(60), ext(61), ext(62), ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"f11 and f12", "\x1b[23~\x1b[24~\x1b[24;2~", {ext(133), ext(134), ext(134)}},
    {"f1..f5 of the linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"keypad enter", "\x1bOM", {ch(13)}},
    {"esc alone", "\x1b", {ch(27)}},
    {"esc twice", "\x1b\x1b", {ch(27), ch(27)}},
    {"alt and a letter", "\x1bx", {ch('x')}},
    {"alt and enter", "\x1b\r", {ch(13)}},
    {"esc then [ alone", "\x1b[", {ch(27), ch('[')}},
    {"esc then O alone", "\x1bO", {ch(27), ch('O')}},
    {"esc before a sequence", "\x1b\x1b[A", {ch(27), ext(72)}},
    {"torn sequence", "\x1b[12;", {}},
    {"control byte breaks a sequence off", "\x1b[1\x01", {ch(1)}},
    {"unknown sequences", "\x1b[?1;2c\x1b[200~\x1b[I\x1b[99~\x1bOz", {}},
    {"characters beyond ascii", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "a", {ch('a')}},
    {"nul", std::string(1, '\0') + "b", {ch('b')}},
};

TEST(TerminalInput, BytesGiveTheirKeys) {
  for (const auto& c : kKeys) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(keys_of(c.bytes)), describe(c.keys));
  }
}

TEST(TerminalInput, LoneEscWaitsForItsTimeout) {
  InputParser parser;
  std::vector<TermEvent> events;
  parser.feed("\x1b", 500, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(parser.ms_to_timeout(500), kTimeout);
  EXPECT_EQ(parser.ms_to_timeout(500 + kTimeout - 10), 10);
  parser.expire(500 + kTimeout - 1, events);
  EXPECT_TRUE(events.empty());
  parser.expire(500 + kTimeout, events);
  EXPECT_EQ(describe(keys_in(events)), describe({ch(27)}));
  // -1 means nothing is waiting, as opposed to 0 or more milliseconds left.
  EXPECT_EQ(parser.ms_to_timeout(500 + kTimeout), -1);
}

TEST(TerminalInput, SequenceSplitAcrossReads) {
  // Within the timeout the pieces make one key; after it, the Esc stood alone.
  InputParser parser;
  std::vector<TermEvent> events;
  parser.feed("\x1b[", 0, events);
  parser.feed("6~", kTimeout - 1, events);
  EXPECT_EQ(describe(keys_in(events)), describe({ext(81)}));

  events.clear();
  parser.feed("\x1b", 1000, events);
  // No expire() comes between, so feed() itself has to settle the overdue Esc before it takes the
  // new bytes. Otherwise "[A" would complete the sequence into an up arrow, ext(72).
  parser.feed("[A", 1000 + kTimeout, events);
  EXPECT_EQ(describe(keys_in(events)), describe({ch(27), ch('['), ch('A')}));
}

TEST(TerminalInput, MouseReports) {
  struct Step {
    const char* name;
    const char* bytes;
    int col, row, buttons;
    int wheel = 0;
  };
  // The rows run in order on one parser, and buttons is the mask held after each: left adds 1,
  // right 2, middle 4. Left then right gives 1 | 2 = 3, the left release leaves 2, the right
  // release 0. A wheel step keeps the mask, and ctrl adds 16 to the code, so 81 is wheel down, 65,
  // with ctrl.
  const Step steps[] = {
      {"move with no button", "\x1b[<35;40;30M", 40, 30, 0},
      {"left press", "\x1b[<0;11;5M", 11, 5, 1},
      {"wheel down with left held", "\x1b[<65;11;5M", 11, 5, 1, 1},
      {"drag with left held", "\x1b[<32;12;5M", 12, 5, 1},
      {"right press as well", "\x1b[<2;12;5M", 12, 5, 3},
      {"left release", "\x1b[<0;12;6m", 12, 6, 2},
      {"right release", "\x1b[<2;12;6m", 12, 6, 0},
      {"middle press", "\x1b[<1;1;1M", 1, 1, 4},
      {"move reporting no button clears the held ones", "\x1b[<35;2;1M", 2, 1, 0},
      {"left press with ctrl held", "\x1b[<16;80;50M", 80, 50, 1},
      {"left release with shift held", "\x1b[<4;80;50m", 80, 50, 0},
      {"beyond column 223", "\x1b[<35;300;120M", 300, 120, 0},
      {"wheel up", "\x1b[<64;20;10M", 20, 10, 0, -1},
      {"wheel down with ctrl held", "\x1b[<81;20;11M", 20, 11, 0, 1},
  };
  InputParser parser;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    std::vector<TermEvent> events;
    parser.feed(step.bytes, 0, events);
    // An assertion that stops the test, since events[0] below needs an element.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TermEvent::Kind::mouse);
    EXPECT_EQ(events[0].col, step.col);
    EXPECT_EQ(events[0].row, step.row);
    EXPECT_EQ(events[0].buttons, step.buttons);
    EXPECT_EQ(events[0].wheel, step.wheel);
  }
}

TEST(TerminalInput, SidewaysWheelExtraButtonsAndBrokenReportsGiveNothing) {
  InputParser parser;
  std::vector<TermEvent> events;
  // All six go in one feed: a rejected report must be swallowed to its final byte, or its digits
  // would turn up as keys and the list would not be empty.
  parser.feed("\x1b[<66;5;5M\x1b[<67;5;5M\x1b[<64;5;5m\x1b[<128;5;5M\x1b[<0;5M\x1b[<0;5;5x", 0, events);
  EXPECT_TRUE(events.empty());
}

TEST(TerminalInput, MouseAndKeysInOneRead) {
  InputParser parser;
  std::vector<TermEvent> events;
  parser.feed("a\x1b[<0;2;3Mb", 0, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key.ascii, 'a');
  EXPECT_EQ(events[1].kind, TermEvent::Kind::mouse);
  EXPECT_EQ(events[2].key.ascii, 'b');
}

TEST(TerminalInput, PointerAtTheCentreOfItsCell) {
  using platform::terminal::pointer_pixel;
  struct Case {
    int col, row, cell_height, x, y;
  };
  // The centre is (col - 1) * 8 + 4 across and (row - 1) * cell_height + cell_height / 2 down:
  // cell 11, 5 gives 84, 36. Cell 81, 51 would give 644, 404 and is held to 639, 399.
  const Case cases[] = {
      {1, 1, 8, 4, 4},      {11, 5, 8, 84, 36},    {80, 50, 8, 636, 396},
      {81, 51, 8, 639, 399},  // a terminal larger than the screen: clipped to its edge
      {1, 1, 16, 4, 8},     {80, 25, 16, 636, 392},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row) + " in cells of " + std::to_string(c.cell_height));
    auto at = pointer_pixel(c.col, c.row, c.cell_height);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
  // The mouse driver reads every cell of the 80x50 screen back as the cell clicked.
  for (int row = 1; row <= 50; ++row)
    for (int col = 1; col <= 80; ++col) {
      auto at = pointer_pixel(col, row, 8);
      ASSERT_EQ(at.x / 8 + 1, col);
      ASSERT_EQ(at.y / 8 + 1, row);
    }
}

}  // namespace

// A character beyond ASCII, its UTF-8 bytes in one read or split across reads, is text of its
// own in order among the keys; a torn one is nothing, and the byte that tore it counts.
TEST(TerminalInput, CharactersBeyondAsciiAreTextOfTheirOwn) {
  InputParser parser;
  std::vector<TermEvent> events;
  parser.feed("\xc3\xa9x\xd0", 0, events);
  // The first byte completes the \xd0 left over from the previous feed. Further on, \xd1 expects a
  // continuation byte and gets 'z', so \xd1 is lost and 'z' is still a key.
  parser.feed("\xbf\xf0\x9f\x98\x80\xd1z", 1, events);
  std::string seen;
  for (const auto& event : events)
    seen += event.kind == TermEvent::Kind::text  ? "[" + event.text + "]"
            : event.kind == TermEvent::Kind::key ? std::string(1, static_cast<char>(event.key.ascii))
                                                 : "?";
  EXPECT_EQ(seen, "[\xc3\xa9]x[\xd0\xbf][\xf0\x9f\x98\x80]z");
}
