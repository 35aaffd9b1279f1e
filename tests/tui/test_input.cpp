// The line input and the text helpers.
//
// The keys reach `input` through a display that hands over one key each time the program
// waits for one, so the keys arrive after the field has opened (and emptied the buffer), as
// typed keys do; at every wait it also notes where the cursor stands.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/cells.h"
#include "support/fake_display.h"
#include "tui/tui.h"

namespace {

using platform::Key;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;

// One entry is taken at each wait, before that wait's key is handed over, so entry n shows the
// cursor as the first n keys left it.
struct CursorSeen {
  bool visible;
  int col;
  int row;
};

class TypingDisplay : public testing_support::FakeDisplay {
 public:
  void on_wait_key() override {
    // The override still calls the base, so that key_waits goes on counting.
    FakeDisplay::on_wait_key();
    const platform::Adapter& adapter = platform::adapter();
    seen.push_back({adapter.cursor_visible(), adapter.cursor_col, adapter.cursor_row});
    if (keys.empty()) {
      // With no key left the field would go on waiting, so the test is marked as failed and an
      // Enter is pushed to let input return.
      ADD_FAILURE() << "input waited for a key after the last one";
      platform::input().keys.push_char(kEnter);
      return;
    }
    platform::input().keys.push(keys.front());
    keys.pop_front();
  }

  std::deque<Key> keys;
  std::vector<CursorSeen> seen;
};

// A key with a character code has scan 0. An extended key has character code 0, and the program
// reads it as two codes, first the 0 and then the scan code.
Key ch(uint8_t code) { return Key{code, 0}; }
Key extended(uint8_t scan) { return Key{0, scan}; }

// A "\r" in the string becomes code 13, the same as kEnter, so a text that ends in it also closes
// the field.
std::vector<Key> text(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(ch(static_cast<uint8_t>(c)));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The character bytes of `count` cells of text memory from (col, row).
std::string cells(int col, int row, int count) {
  // The last column is col + count - 1, so four cells from 33 are columns 33 to 36. Cells throws
  // when a column lies beyond 80.
  return testing_support::Cells{tui::textmemory()}.text(col, col + count - 1, row);
}

uint8_t attribute(int col, int row) { return testing_support::Cells{tui::textmemory()}.attribute(col, row); }

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tui::reset();
    // The raw pointer is taken before the display moves to the platform, which owns it from then
    // on. The tests use it to queue keys and to read what was seen.
    auto owned = std::make_unique<TypingDisplay>();
    display = owned.get();
    platform::install_display(std::move(owned));
    // This shape is a marker: the cursor test expects to find the same value again once input has
    // returned.
    platform::set_cursor_shape(0x7FFF);
    // A screen of 'x' on 70h, so that every cell the field writes shows.
    for (int n = 0; n < platform::kTextBytes; n += 2) {
      tui::textmemory()[n] = 'x';
      tui::textmemory()[n + 1] = 0x70;
    }
  }

  // Runs input at (33, 25) in 15 on 2 with the keys typed one by one.
  std::string type(const std::vector<Key>& keys, int length = 8, uint8_t mask = 0) {
    // The keys wait in the display's queue and not in the platform's buffer, because input empties
    // that buffer when it opens.
    display->keys.assign(keys.begin(), keys.end());
    char result[128];
    // The buffer starts full of '?', so the returned string is right only if input wrote both the
    // characters and the closing zero. Its 128 bytes are enough for the longest field, 99
    // characters.
    std::memset(result, '?', sizeof result);
    tui::input(33, 25, 15, 2, length, result, mask);
    EXPECT_TRUE(display->keys.empty()) << "input returned before the last key";
    return result;
  }

  TypingDisplay* display = nullptr;
};

struct TypingCase {
  const char* what;
  std::vector<Key> keys;
  int length;
  std::string expected;
};

TEST_F(InputTest, ReturnsWhatWasTyped) {
  // On a full field, backspace drops H, Y takes its place and Z is refused, which gives ABCDEFGY.
  // For the extended keys each leading 0 is refused as a control, then 75, 59 and 72 are taken as
  // K, ; and H, while 200 is refused for being above 126.
  const std::vector<TypingCase> cases = {
      {"ten letters into eight", text("ABCDEFGHIJ\r"), 8, "ABCDEFGH"},
      {"backspace removes the last", text("AB") + std::vector<Key>{ch(kBackspace)} + text("C\r"), 8, "AC"},
      {"backspace on an empty field", std::vector<Key>{ch(kBackspace), ch(kBackspace)} + text("A\r"), 8, "A"},
      {"backspace on a full field makes room",
       text("ABCDEFGH") + std::vector<Key>{ch(kBackspace)} + text("YZ\r"), 8, "ABCDEFGY"},
      {"backspace of the only character", text("A") + std::vector<Key>{ch(kBackspace)} + text("\r"), 8, ""},
      {"Enter at once", text("\r"), 8, ""},
      {"controls and codes above 126 refused",
       {ch(27), ch('a'), ch(9), ch(1), ch(31), ch(127), ch(128), ch('b'), ch(200), ch(255), ch(kEnter)}, 8, "ab"},
      {"space and tilde are the ends of the range", text(" ~\r"), 8, " ~"},
      {"an extended key's second code is a character",
       {extended(75), extended(59), extended(72), extended(200), ch(kEnter)}, 8, "K;H"},
      {"a limit above 99 stops at 99", text(std::string(105, 'q') + "\r"), 200, std::string(99, 'q')},
      {"a negative limit takes nothing", text("abc\r"), -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(type(c.keys, c.length), c.expected);
  }
}

TEST_F(InputTest, DrawsTheFieldAndABlankAfterItIntoTextMemoryOnly) {
  // The copy is taken before typing, so that every byte outside the field can be compared with it
  // afterwards.
  std::vector<uint8_t> before(tui::textmemory(), tui::textmemory() + platform::kTextBytes);
  EXPECT_EQ(type(text("AB") + std::vector<Key>{ch(kBackspace)} + text("C\r")), "AC");

  // C has replaced the removed B, column 35 is the blank after the text, and column 36 still holds
  // the background's x. The attribute 0x2F is background 2 in the high half and foreground 15 in
  // the low half.
  EXPECT_EQ(cells(33, 25, 4), "AC x");
  for (int col = 33; col <= 35; ++col) EXPECT_EQ(attribute(col, 25), 0x2F) << "column " << col;
  // Nothing but columns 33..35 of row 25 changed, and no page was presented.
  for (int n = 0; n < platform::kTextBytes; ++n) {
    // Two bytes make a cell and 160 a row: byte 3904 is 64 bytes into row 25, and 64 / 2 + 1 gives
    // column 33.
    int col = n % 160 / 2 + 1, row = n / 160 + 1;
    if (row == 25 && col >= 33 && col <= 35) continue;
    ASSERT_EQ(tui::textmemory()[n], before[n]) << "cell " << col << ", " << row;
  }
  EXPECT_EQ(display->presents, 0);
}

TEST_F(InputTest, BackspaceBlanksTheRemovedCell) {
  EXPECT_EQ(type(text("ABC") + std::vector<Key>{ch(kBackspace), ch(kBackspace)} + text("\r")), "A");
  // With ABC typed, the blank after the text reached column 36. Both backspaces leave blanks
  // behind them, so columns 34 to 36 are empty and the first untouched x is in column 37.
  EXPECT_EQ(cells(33, 25, 5), "A   x");
}

TEST_F(InputTest, MaskShowsInPlaceOfTheTypedCharacters) {
  // The mask changes what is drawn, while the result still receives the typed characters.
  EXPECT_EQ(type(text("abc\r"), 8, '*'), "abc");
  EXPECT_EQ(cells(33, 25, 5), "*** x");
}

TEST_F(InputTest, CursorStandsAtTheInsertionPointWhileEditing) {
  type(text("AB") + std::vector<Key>{ch(kBackspace), ch(kBackspace), ch(kBackspace)} + text("Z\r"));
  // One wait before each key: the columns after 0, A, B, backspace, backspace, backspace, Z.
  const std::vector<int> columns = {33, 34, 35, 34, 33, 33, 34};
  // The sizes are asserted first, because the loop indexes seen by the expected columns. The third
  // backspace finds the field empty, so the cursor stays in column 33.
  ASSERT_EQ(display->seen.size(), columns.size());
  for (size_t n = 0; n < columns.size(); ++n) {
    EXPECT_TRUE(display->seen[n].visible) << "wait " << n;
    EXPECT_EQ(display->seen[n].col, columns[n]) << "wait " << n;
    EXPECT_EQ(display->seen[n].row, 25) << "wait " << n;
  }
  // Once input has returned, the cursor is hidden and has the shape that SetUp gave it.
  EXPECT_FALSE(platform::adapter().cursor_visible());
  EXPECT_EQ(platform::adapter().cursor_shape, 0x7FFF);
}

TEST_F(InputTest, KeysTypedBeforeTheFieldOpenedAreDropped) {
  // If these two keys were kept, the field would return "X" at the early Enter and leave the typed
  // keys in the queue.
  platform::input().keys.push_char('X');
  platform::input().keys.push_char(kEnter);
  EXPECT_EQ(type(text("ok\r")), "ok");
}

TEST_F(InputTest, AScanCodeReadByTheFieldIsNoExtendedKeyAfterIt) {
  // The key step read the 0 of F1; the field takes the scan code that is still owed.
  platform::input().keys.push_extended(59);
  tui::pollkeys();
  ASSERT_EQ(tui::io.keyhit, 0);
  // Opening the field drops waiting keys but not the second half of a key already begun, so 59
  // arrives as ';' before the Enter.
  EXPECT_EQ(type({ch(kEnter)}), ";");
  // The field has used up the scan code, so the note that a 0 was read must be gone too. Otherwise
  // this typed semicolon, also code 59, would pass for F1.
  platform::input().keys.push_char(';');
  tui::pollkeys();
  EXPECT_EQ(tui::io.keyhit, ';');
  EXPECT_FALSE(tui::io.extended);
}

TEST(Strin, FindsTheTextAnywhere) {
  struct Case {
    const char* string1;
    const char* string2;
    int expected;
  };
  // An empty second text is found in any string, even an empty one. The comparison minds case, so
  // "/T:font" does not contain "/t:".
  const Case cases[] = {
      {"/t:font", "/t:", 1}, {"x/t:", "/t:", 1}, {"/t", "/t:", 0}, {"anything", "", 1},
      {"", "", 1},           {"/l:a", "/t:", 0}, {"ab/t", "/t", 1}, {"/T:font", "/t:", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tui::strin(c.string1, c.string2), c.expected) << c.string1 << " / " << c.string2;
  }
  // A text longer than any temporary buffer is compared whole.
  std::string longer(200, 'a');
  EXPECT_EQ(tui::strin((longer + "b").c_str(), (longer + "b").c_str()), 1);
  // The two texts differ in their 201st character alone, so a comparison cut short before it would
  // wrongly report a match.
  EXPECT_EQ(tui::strin((longer + "b").c_str(), (longer + "c").c_str()), 0);
}

TEST(Ftoa, RoundsToTwoDecimals) {
  struct Case {
    float f;
    const char* expected;
  };
  // Rounding can carry into the whole part, as 9.999 gives 10.00. The float nearest to 12.345 lies
  // slightly above it and so rounds up to 12.35. Large values are written out in full, without an
  // exponent.
  const Case cases[] = {
      {0.5f, "0.50"},   {12.345f, "12.35"},   {0.1f, "0.10"},          {999999.0f, "999999.00"},
      {9.999f, "10.00"}, {0.05f, "0.05"},     {0.0f, "0.00"},          {1234567.0f, "1234567.00"},
      {-3.14159f, "-3.14"},
  };
  for (const auto& c : cases) {
    char str[48];
    tui::ftoa(c.f, str);
    EXPECT_STREQ(str, c.expected) << c.f;
  }
}

TEST(TextHelpers, CapitAndSwap) {
  // The characters '`' and '{' sit directly before 'a' and after 'z', so they catch a range that
  // is one too wide. The byte above 127 must stay as it is.
  char s[] = "abc xyz {`@} Z\xe9";
  tui::capit(s);
  EXPECT_STREQ(s, "ABC XYZ {`@} Z\xe9");

  // Swapping texts exchanges the contents of the arrays, so each needs room for the other's text.
  // That is why b has 80 bytes for a single letter.
  char a[80] = "first text";
  char b[80] = "b";
  tui::swap(a, b);
  EXPECT_STREQ(a, "b");
  EXPECT_STREQ(b, "first text");

  int x = 1, y = 2;
  tui::swap(x, y);
  float f = 1.5f, g = -2.5f;
  tui::swap(f, g);
  char c = 'c', d = 'd';
  tui::swap(c, d);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(f, -2.5f);
  EXPECT_EQ(g, 1.5f);
  EXPECT_EQ(c, 'd');
  EXPECT_EQ(d, 'c');
}

}  // namespace
