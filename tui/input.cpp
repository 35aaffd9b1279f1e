// The one-line text input field and the text search helper of the toolkit.
//
// `input` is the only place where the user types text. It shows the hardware cursor at the
// insertion point, takes one key at a time until Enter (the keys already waiting first, where
// the caller says they were typed after the key that opened the field) and draws the field straight into the
// text memory after each key; it reads no pointer and presents no page, so everything else on
// the screen stays as the caller presented it. Where the screen takes characters beyond ASCII
// (platform::take_unicode_keys: the font view's F4), such a character is typed as its word
// "U+XXXX".
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tui/tui.h"

namespace tui {

namespace {

constexpr int kInputBytes = 100;  // custinp and maskinp: 99 characters and the terminator
constexpr int kMostChars = kInputBytes - 1;

char custinp[kInputBytes];
char maskinp[kInputBytes];
int along = 0;
int8_t holdit = 0;

// The field as typed (or masked), then one blank in the field's colours right after it, so
// that a character removed by backspace disappears.
void drawfield(int localx, int localy, int col1, int col2, uint8_t mask) {
  print(mask != 0 ? maskinp : custinp, localx, localy, col1, col2, 0, textmemory());
  print(" ", localx + static_cast<int>(std::strlen(custinp)), localy, col1, col2, 0, textmemory());
}

void emptyfield() {
  custinp[0] = 0;
  maskinp[0] = 0;
  along = 0;
}

// A character beyond ASCII (the extended key of scan code 0, where a screen takes them) as the
// word "U+XXXX" that names it, with blanks around it, when it fits whole.
void typeunicode(char32_t c, int length, uint8_t mask) {
  char word[16];
  std::snprintf(word, sizeof word, "%sU+%04X ", along > 0 && custinp[along - 1] != ' ' ? " " : "",
                static_cast<unsigned>(c));
  const int size = static_cast<int>(std::strlen(word));
  if (c == 0 || along + size > length) return;
  std::memcpy(custinp + along, word, static_cast<std::size_t>(size) + 1);
  std::memset(maskinp + along, mask, static_cast<std::size_t>(size));
  along += size;
  maskinp[along] = 0;
}

}  // namespace

bool input(int localx, int localy, int col1, int col2, int length, char* ptr, uint8_t mask, Waiting waiting,
           Escape escape) {
  // The buffers hold 99 characters; a limit outside 0..99 would let the text run past them.
  if (length < 0) length = 0;
  if (length > kMostChars) length = kMostChars;

  setcursorsize(0x0304);
  if (waiting == Waiting::drop) clrkb();
  emptyfield();
  platform::set_cursor_position(localx, localy);

  do {
    holdit = static_cast<int8_t>(getkey());
    if (holdit == key::kEsc && escape == Escape::cancels && !io.extended) {
      emptyfield();
      break;
    }
    // As a signed byte, codes 127..255 are negative and fall outside 32..126 with the controls.
    bool printable = holdit >= 32 && holdit <= 126;
    if (holdit != key::kEnter && holdit != key::kBackspace && std::strlen(custinp) < static_cast<unsigned>(length) && printable) {
      custinp[along] = static_cast<char>(holdit);
      maskinp[along] = static_cast<char>(mask);
      ++along;
      custinp[along] = 0;
      maskinp[along] = 0;
    }
    if (holdit == 0 && io.extended) typeunicode(platform::typed_unicode(), length, mask);
    if (holdit == key::kBackspace) {
      if (std::strlen(custinp) <= 1) {
        emptyfield();
      } else {
        --along;
        custinp[along] = 0;
        maskinp[along] = 0;
      }
    }
    drawfield(localx, localy, col1, col2, mask);
    platform::set_cursor_position(localx + along, localy);
  } while (holdit != key::kEnter);

  drawfield(localx, localy, col1, col2, mask);
  std::strcpy(ptr, custinp);
  setcursorsize(0x7FFF);
  return holdit == key::kEnter;
}

int strin(const char* string1, const char* string2) {
  int length1 = static_cast<int>(std::strlen(string1));
  int length2 = static_cast<int>(std::strlen(string2));
  int numtotry = length1 - length2 + 1;
  // Each start position is compared in place, so string2 may be of any length.
  for (int start = 0; start < numtotry; ++start) {
    if (std::strncmp(string1 + start, string2, length2) == 0) return 1;
  }
  return 0;
}

}  // namespace tui
