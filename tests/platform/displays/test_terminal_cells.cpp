// How the terminal shows a text cell: one printable character for every code, and the terminal
// colours chosen for VGA colours.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/displays/terminal/cells.h"

namespace {

using namespace platform::terminal;

// wcwidth() answers by the LC_CTYPE locale, so the test runs in C.UTF-8 and puts the earlier
// locale back at its end. Where C.UTF-8 is missing, setlocale() changes nothing and the assertion
// ends the test with nothing to restore.
TEST(TerminalCells, EveryCodeIsOnePrintableCell) {
  // Copied into a string, because the next setlocale() call may overwrite the text the returned
  // pointer leads to.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<wchar_t> shown;
  // Code 0 stands outside the loop: it shows the same space as code 32, so counting it would still
  // leave 255 different characters.
  EXPECT_EQ(cell_character(0), L' ');
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE(code);
    wchar_t c = cell_character(static_cast<uint8_t>(code));
    EXPECT_EQ(static_cast<char32_t>(c), platform::cp437_to_unicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(wcwidth(c), 1);
    // Printable ASCII is checked against the code itself, which does not lean on the conversion
    // table as the check above does.
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(c, static_cast<wchar_t>(code));
    }
    shown.insert(c);
  }
  EXPECT_EQ(shown.size(), 255u) << "two codes share a character";
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(TerminalCells, VgaColoursAsTheTerminalsSixteen) {
  // VGA numbers its colours blue 1, green 2, red 4; a terminal red 1, green 2, blue 4. Each
  // VGA colour is shown as the terminal colour of the same components and brightness.
  std::set<int> used;
  // Red and blue trade bits 0 and 2 while green and brightness stay: 12 (1100, bright red) must
  // become 9 (1001).
  for (int vga = 0; vga < 16; ++vga) {
    SCOPED_TRACE(vga);
    int ansi = ansi_colour(vga);
    EXPECT_EQ((ansi & 1) != 0, (vga & 4) != 0) << "red";
    EXPECT_EQ((ansi & 2) != 0, (vga & 2) != 0) << "green";
    EXPECT_EQ((ansi & 4) != 0, (vga & 1) != 0) << "blue";
    EXPECT_EQ((ansi & 8) != 0, (vga & 8) != 0) << "bright";
    used.insert(ansi);
  }
  EXPECT_EQ(used.size(), 16u);
  EXPECT_EQ(ansi_colour(6), 3);  // brown is the terminal's dark yellow
}

TEST(TerminalCells, PaletteForTheTerminal) {
  struct Case {
    const char* name;
    bool has_colours;
    int colours;
    bool can_change, rgb;
    int pairs;
    Palette palette;
  };
  // The colour count alone does not decide. An RGB flag with 256 colours is not direct colour, and
  // 8 changeable colours are not redefined. Pairs limit the choice too: at 16 colours, 256 pairs
  // fall back to ansi8; at 8 colours, 64 pairs suffice but 16 give mono.
  const Case cases[] = {
      {"direct colour (xterm-direct)", true, 0x1000000, false, true, 0x10000, Palette::direct},
      {"256 colours that can change (xterm-256color)", true, 256, true, false, 0x10000, Palette::redefine},
      {"256 fixed colours (tmux-256color)", true, 256, false, false, 0x10000, Palette::ansi16},
      {"RGB flag without the colours", true, 256, false, true, 0x10000, Palette::ansi16},
      {"16 colours", true, 16, false, false, 0x10000, Palette::ansi16},
      {"16 colours, too few pairs for all 256 (rxvt-16color)", true, 16, false, false, 256, Palette::ansi8},
      {"the linux console", true, 8, true, false, 64, Palette::ansi8},
      {"too few pairs", true, 8, false, false, 16, Palette::mono},
      {"no colour (vt100)", false, 0, false, false, 0, Palette::mono},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_palette(c.has_colours, c.colours, c.can_change, c.rgb, c.pairs), c.palette);
  }
}

}  // namespace
