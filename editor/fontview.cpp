// The font view (F2 on the editing screen): the font as it is now, unsaved changes included,
// loaded into the adapter and seen at the size a VGA shows it. The glyph table is packed and
// loaded into font block 0 in the mode whose cells fit the glyph height (the 80x50 mode for
// 8 rows, text mode 3 for 14 and 16), and the view shows:
//   - the 256 glyphs as a 16 x 16 map, the current glyph and the selection marked in the
//     colours of the editing screen's map;
//   - the code of the glyph under the pointer (else of the current one) in decimal and hex,
//     the characters it stands for (font::charactersof: the font's Unicode table, else the
//     code page of its name, else code page 437) and the Unicode name of the first;
//   - a sample line the user types into, and the start of it in the 16 colours, as text and
//     as background;
//   - the box-drawing characters (code page 437's B3h..DAh), each tiled 2 x 2 so that it
//     meets itself on every side, and four frames (single, double and the two mixed kinds)
//     that hold every one of them where it meets the lines it joins, each in the glyph the
//     font gives it (glyphfor);
//   - the keys: Esc or F2 back, F4 the glyph's characters, F9 9-dot cells, F10 the 4:3
//     aspect, both switched live.
// A left click on a glyph of the map goes back with that glyph current; Esc goes back. F4
// opens a line input in place of the sample, where the user types the characters of the glyph
// under the pointer (else of the current one): font::setcharacters takes them into the font's
// table and marks the font changed, or says in the view why it took nothing. Esc ends the line
// with nothing taken; characters another glyph has are taken from it only after a PROCEED. That edit is the
// only change the view makes to the font; the undo history does not hold it.
//
// The labels are drawn in the loaded font, through its characters (glyphfor): they read right
// in every font that has its letters, whatever order its glyphs are in. The VGA's second
// character set would keep them in the ROM font, but every display would then have to choose
// the set by attribute bit 3, which is more than the view needs.
//
// Typed characters (those beyond ASCII too, which the view takes from the key queue while it
// is open), the labels and the box-drawing characters take the glyph whose characters hold the
// character (the font's table, else the code page of its name, else code page 437); a font
// that lacks the character shows the glyph at the character's code, "?" for one past FFh.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/characters.h"
#include "font/font.h"
#include "platform/codecs/uniname.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

namespace {

using namespace tui;
using namespace tui::colour;
using font::state;

// Where the parts of the view stand, in its 25 rows (rows 13..37 of the 80x50 mode).
constexpr int kMapCol = 3, kMapRow = 3;       // the map: columns 3..18, rows 3..18
constexpr int kInfoCol = 22;                  // the texts right of the map
constexpr int kCodeRow = 3, kUnicodeRow = 4, kNameRow = 5;  // the glyph under the pointer
constexpr int kSampleLabelRow = 6, kSampleRow = 7;          // or the line input of F4
constexpr int kNoteRow = 8;                                 // why an edit of the characters took nothing
constexpr int kColoursRow = 9;  // and the row below it
constexpr int kBoxRow = 12;     // two bands of 20 tiles, rows 12..13 and 15..16
constexpr int kFramesRow = 18;  // four frames, rows 18..22
constexpr int kKeysRow = 24;
constexpr int kSampleChars = 57;       // columns 22..78
constexpr int kColourSampleChars = 3;  // of the sample, in each colour

// The line the user types, kept from one opening of the view to the next: its characters,
// those beyond ASCII included.
std::u32string sample;
// The glyph whose characters the line input of F4 is taking, -1 while there is none; and why
// the last edit took nothing, "" when it did.
int editing = -1;
std::string note;

// The glyph that shows character c: the first whose characters (font::charactersof) hold it,
// else the glyph at its code ("?" for a character past FFh).
uint8_t glyphfor(char32_t c) {
  for (int n = 0; n < 256; ++n) {
    const std::vector<char32_t>& chars = font::charactersof(n).chars;
    if (std::find(chars.begin(), chars.end(), c) != chars.end()) return static_cast<uint8_t>(n);
  }
  return c < 256 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?');
}

// A text in the loaded font, each character through glyphfor; returns the column after it.
int label(const char* text, int x, int y, int forcol, int backcol, uint8_t* page) {
  for (; *text != 0; ++text, ++x)
    sprint(glyphfor(static_cast<unsigned char>(*text)), x, y, forcol, backcol, 0, page);
  return x;
}
int label(std::u32string_view text, int x, int y, int forcol, int backcol, uint8_t* page) {
  for (char32_t c : text) sprint(glyphfor(c), x++, y, forcol, backcol, 0, page);
  return x;
}

// Rows of cells the view's mode has: 8-pixel cells for a font of 8 rows, else 16.
int cellheight() { return state.fontsize == 8 ? 8 : 16; }
// The 25 rows of the view stand in the middle of the 50 of the 80x50 mode.
int firstrow() { return state.fontsize == 8 ? 13 : 1; }
// The pointer's cell in the view's mode (io.yc counts 8-pixel rows), and the view's row there.
int pointerrow() { return (io.yc - 1) * 8 / cellheight() + 1; }
int viewrow() { return pointerrow() - firstrow() + 1; }
bool onviewmap() {
  return io.xc >= kMapCol && io.xc < kMapCol + 16 && viewrow() >= kMapRow && viewrow() < kMapRow + 16;
}
int viewmapcharacter() { return (viewrow() - kMapRow) * 16 + (io.xc - kMapCol); }

// The glyph table, as it is now, into font block 0 in the mode that fits its height; the
// rows below the glyphs blank.
void loadview() {
  static const uint8_t kBlankRows[256 * 16] = {};
  const font::Font packed = font::packtable();
  if (state.fontsize == 8) {
    platform::clear_screen();
    platform::set_mode_80x50();
  } else {
    platform::set_mode3();
  }
  setcursorsize(0x7FFF);
  togglebit(0);  // 16 background colours
  platform::load_user_font(kBlankRows, 256, 0, 0, 16);
  platform::load_user_font(packed.bitmaps.data(), 256, 0, 0, state.fontsize);
}

// Back to the editing screen's mode and ROM font; the next frame redraws everything.
void leaveview() {
  platform::clear_screen();
  platform::set_mode_80x50();
  setcursorsize(0x7FFF);
  togglebit(0);
}

void drawmap(uint8_t* page) {
  for (int c = 0; c <= 255; ++c) mapcell(c, kMapCol + c % 16, kMapRow + c / 16, page);
}

// The Unicode name of the glyph's first character, cut to the width of the texts.
void drawname(const font::Mapping& entry, uint8_t* page) {
  if (entry.chars.empty()) return;
  std::string name = platform::unicode_name(entry.chars.front());
  if (name.size() > static_cast<std::size_t>(kSampleChars)) name.resize(kSampleChars);
  label(name.c_str(), kInfoCol, kNameRow, kLightGrey, kBlack, page);
}

// The code of the glyph, the characters it stands for, each followed by the glyph that
// character takes in this font (what does not fit ends in "..."), and the name of the first.
void drawglyphinfo(int glyph, uint8_t* page) {
  char text[40];
  std::snprintf(text, sizeof text, "CODE %d = %02XH", glyph, glyph);
  int x = label(text, kInfoCol, kCodeRow, kWhite, kBlack, page);
  sprint(static_cast<uint8_t>(glyph), x + 2, kCodeRow, kWhite, kBlack, 0, page);

  x = label("UNICODE ", kInfoCol, kUnicodeRow, kWhite, kBlack, page);
  const font::Mapping& entry = font::charactersof(glyph);
  drawname(entry, page);
  if (entry.chars.empty() && entry.sequences.empty()) {
    label("NONE", x, kUnicodeRow, kLightGrey, kBlack, page);
    return;
  }
  std::vector<std::u32string> shown;
  for (char32_t c : entry.chars) shown.push_back(std::u32string(1, c));
  for (const std::u32string& s : entry.sequences) shown.push_back(s);
  for (const std::u32string& chars : shown) {
    const std::string text = font::unicodetext(chars);
    const int width = static_cast<int>(text.size()) + (chars.size() == 1 ? 3 : 1);
    if (x + width > 77) {
      label("...", x, kUnicodeRow, kWhite, kBlack, page);
      return;
    }
    x = label(text.c_str(), x, kUnicodeRow, kWhite, kBlack, page);
    if (chars.size() == 1) {
      sprint(glyphfor(chars[0]), x + 1, kUnicodeRow, kLightCyan, kBlack, 0, page);
      x += 2;
    }
    ++x;
  }
}

// The sample as typed, a mark where the next character goes, and its start in the 16
// colours: each as text on black (black on light grey), then white (black) on each as background.
void drawsample(uint8_t* page) {
  if (!note.empty()) label(note.substr(0, kSampleChars).c_str(), kInfoCol, kNoteRow, kLightCyan, kRed, page);
  if (editing >= 0) {
    // The line input draws what is typed over the field.
    char text[kSampleChars + 1];
    std::snprintf(text, sizeof text, "CHARACTERS OF %02XH (U+XXXX OR TYPED), ENTER:", editing);
    label(text, kInfoCol, kSampleLabelRow, kWhite, kBlack, page);
    for (int n = 0; n < kSampleChars; ++n) sprint(32, kInfoCol + n, kSampleRow, kWhite, kBlue, 0, page);
    return;
  }
  label("TYPE A SAMPLE:", kInfoCol, kSampleLabelRow, kWhite, kBlack, page);
  const int length = static_cast<int>(sample.size());
  label(sample, kInfoCol, kSampleRow, kWhite, kBlack, page);
  if (length < kSampleChars) sprint(32, kInfoCol + length, kSampleRow, kBlack, kWhite, 0, page);
  const std::u32string shown = length > 0 ? sample : U"Aa";
  const int count = std::min(std::max(length, 2), kColourSampleChars);
  for (int colour = 0; colour < 16; ++colour) {
    const int x = kInfoCol + colour * kColourSampleChars;
    for (int n = 0; n < count; ++n) {
      const uint8_t glyph = glyphfor(shown[static_cast<std::size_t>(n)]);
      sprint(glyph, x + n, kColoursRow, colour, colour == kBlack ? kLightGrey : kBlack, 0, page);
      sprint(glyph, x + n, kColoursRow + 1, colour == kWhite ? kBlack : kWhite, colour, 0, page);
    }
  }
}

// The glyph that shows the box-drawing character at `code` in code page 437 in this font.
uint8_t boxglyph(uint8_t code) { return glyphfor(platform::cp437_to_unicode(code)); }

// The box-drawing characters of code page 437's B3h..DAh, each as a 2 x 2 tile, 20 tiles a
// band with a blank column between them.
void drawboxpatch(uint8_t* page) {
  for (int c = 0xB3; c <= 0xDA; ++c) {
    const int n = c - 0xB3;
    const int x = kInfoCol + (n % 20) * 3, y = kBoxRow + (n / 20) * 3;
    const uint8_t glyph = boxglyph(static_cast<uint8_t>(c));
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) sprint(glyph, x + dx, y + dy, kWhite, kBlack, 0, page);
  }
}

// The parts of a frame, by their codes in code page 437: its corners and tees, then its
// horizontal and vertical lines.
struct FrameParts {
  uint8_t topleft, toptee, topright, lefttee, cross, righttee, bottomleft, bottomtee, bottomright;
  uint8_t across, down;
};
constexpr FrameParts kFrames[] = {
    {0xDA, 0xC2, 0xBF, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9, 0xC4, 0xB3},  // single
    {0xC9, 0xCB, 0xBB, 0xCC, 0xCE, 0xB9, 0xC8, 0xCA, 0xBC, 0xCD, 0xBA},  // double
    {0xD5, 0xD1, 0xB8, 0xC6, 0xD8, 0xB5, 0xD4, 0xCF, 0xBE, 0xCD, 0xB3},  // double across, single down
    {0xD6, 0xD2, 0xB7, 0xC7, 0xD7, 0xB6, 0xD3, 0xD0, 0xBD, 0xC4, 0xBA},  // single across, double down
};

// A frame of 5 x 5 cells with a cross in its middle, at (x, y), in the font's glyphs.
void drawframe(const FrameParts& f, int x, int y, uint8_t* page) {
  // clang-format off
  const uint8_t rows[5][5] = {
      {f.topleft,    f.across, f.toptee,    f.across, f.topright},
      {f.down,       32,       f.down,      32,       f.down},
      {f.lefttee,    f.across, f.cross,     f.across, f.righttee},
      {f.down,       32,       f.down,      32,       f.down},
      {f.bottomleft, f.across, f.bottomtee, f.across, f.bottomright},
  };
  // clang-format on
  for (int dy = 0; dy < 5; ++dy)
    for (int dx = 0; dx < 5; ++dx) {
      const uint8_t part = rows[dy][dx];
      sprint(part == 32 ? part : boxglyph(part), x + dx, y + dy, kWhite, kBlack, 0, page);
    }
}

void drawframes(uint8_t* page) {
  int x = kInfoCol;
  for (const FrameParts& f : kFrames) {
    drawframe(f, x, kFramesRow, page);
    x += 7;
  }
}

void drawkeys(uint8_t* page) {
  label("ESC OR F2: BACK     LEFT CLICK ON A GLYPH: EDIT IT     F4: ITS CHARACTERS", kMapCol, kKeysRow,
        kWhite, kBlack, page);
  int x = label("F9: 9-DOT CELLS ", kMapCol, kKeysRow + 1, kWhite, kBlack, page);
  x = label(platform::cell_dots() == 9 ? "ON " : "OFF", x, kKeysRow + 1, kLightCyan, kBlack, page);
  x = label("     F10: 4:3 ASPECT ", x, kKeysRow + 1, kWhite, kBlack, page);
  label(platform::true_aspect() ? "ON " : "OFF", x, kKeysRow + 1, kLightCyan, kBlack, page);
}

void compose(uint8_t* page) {
  for (int n = 0; n < kPageBytes; n += 2) {
    page[n] = 32;
    page[n + 1] = 0x07;
  }
  label("FONT VIEW", 36, 1, kWhite, kBlack, page);
  drawmap(page);
  drawglyphinfo(editing >= 0 ? editing : onviewmap() ? viewmapcharacter() : state.letter, page);
  drawsample(page);
  drawboxpatch(page);
  drawframes(page);
  drawkeys(page);
  // The view's 25 rows down to their place, and the rows above them blank.
  const int above = (firstrow() - 1) * 160;
  std::memmove(page + above, page, 25 * 160);
  for (int n = 0; n < above; n += 2) {
    page[n] = 32;
    page[n + 1] = 0x07;
  }
  // The pointer, black on white, on the cell under it.
  const int row = pointerrow();
  sprint(page[(row - 1) * 160 + (io.xc - 1) * 2], io.xc, row, kBlack, kWhite, 0, page);
}

// A glyph's code as the question names it: "05h", "1A0h".
std::string glyphname(int glyph) {
  char text[16];
  std::snprintf(text, sizeof text, "%02Xh", glyph);
  return text;
}

// Whether the characters typed for `glyph` may be taken: yes when no other glyph has any of
// them, else as the user answers the question, which names the first such glyph and says that
// they move from it. The question is asked on the editing screen, in its own font, and the view
// comes back after it.
bool maytake(int glyph, const char* typed) {
  const std::vector<font::Taken> taken = font::takenelsewhere(glyph, typed);
  if (taken.empty()) return true;
  const font::Taken& first = taken.front();
  std::string line1 =
      "Glyph " + glyphname(first.glyph) + " has " + font::unicodetext(first.chars) + " already";
  std::string line2;
  if (taken.size() == 1) {
    line1 += ".";
    line2 = "PROCEED moves it from glyph " + glyphname(first.glyph) + " to glyph " + glyphname(glyph) + ".";
  } else {
    line1 += ", " + std::to_string(taken.size() - 1) + " more taken too.";
    line2 = "PROCEED moves them from their glyphs to glyph " + glyphname(glyph) + ".";
  }
  leaveview();
  const bool proceed = takecharacters(line1.c_str(), line2.c_str()) == 1;
  loadview();
  return proceed;
}

// F4: the characters of the glyph under the pointer (else of the current one), typed into a
// line input where the sample stands. An empty line, and Esc, take nothing; characters another
// glyph has are taken only after the question.
void editcharacters() {
  const int glyph = onviewmap() ? viewmapcharacter() : state.letter;
  note = font::tablerefusal();
  if (!note.empty()) return;
  editing = glyph;
  compose(screen3);
  showpage(screen3);
  char typed[100];
  const bool entered = input(kInfoCol, firstrow() - 1 + kSampleRow, kWhite, kBlue, kSampleChars, typed, 0,
                             Waiting::take, Escape::cancels);
  editing = -1;
  const std::optional<std::vector<font::Mapping>> before = state.opened.unicode;
  if (entered && typed[0] != 0 && maytake(glyph, typed)) note = font::setcharacters(glyph, typed);
  // The undo history keeps glyphs only: undoing a stroke must not make the font look saved.
  if (state.opened.unicode != before) forgetsaved();
  showtitle();
}

// The key in io.keyhit: into the sample, or a setting switched. True when it ends the view.
bool viewkey() {
  if (pressed(key::kEsc, false) || pressed(key::kF2, true)) return true;
  note.clear();
  if (pressed(key::kF4, true)) {
    editcharacters();  // the line input has read keys of its own: this key is done
    return false;
  }
  if (pressed(key::kF9, true)) platform::set_cell_dots(platform::cell_dots() == 9 ? 8 : 9);
  if (pressed(key::kF10, true)) platform::set_true_aspect(!platform::true_aspect());
  const bool room = sample.size() < static_cast<std::size_t>(kSampleChars);
  if (io.extended && io.keyhit != 0) {
    keymoves();  // the arrows move the pointer
    return false;
  }
  if (io.extended) {
    // A character beyond ASCII is the extended key of scan code 0.
    if (platform::typed_unicode() != 0 && room) sample += platform::typed_unicode();
  } else {
    if (io.keyhit == key::kBackspace && !sample.empty()) sample.pop_back();
    if (io.keyhit >= 32 && io.keyhit <= 126 && room) sample += static_cast<char32_t>(io.keyhit);
  }
  // Where the next character goes, kept in sight where the display shows only part of the screen.
  platform::keep_in_sight(kInfoCol + static_cast<int>(sample.size()), firstrow() - 1 + kSampleRow);
  return false;
}

// Every key waiting, one after the other (typed text comes in faster than one a pass); true
// when one of them ends the view.
bool viewkeys() {
  while (platform::key_waiting()) {
    io.keyhit = platform::read_key();
    io.extended = io.keyhit == 0;
    if (io.extended) io.keyhit = platform::read_key();
    if (viewkey()) return true;
  }
  io.keyhit = 0;
  io.extended = false;
  return false;
}

}  // namespace

void fontview() {
  note.clear();
  loadview();
  platform::take_unicode_keys(true);  // the sample line and F4 take characters beyond ASCII
  for (;;) {
    mousestat();
    if (viewkeys()) break;
    if (io.lb == 1 && onviewmap()) {
      state.letter = static_cast<uint8_t>(viewmapcharacter());
      // The button comes up here, so that the editing screen does not take the press as its own.
      while (io.lb == 1) {
        compose(screen3);
        showpage(screen3);
        mousestat();
      }
      break;
    }
    compose(screen3);
    showpage(screen3);
  }
  platform::take_unicode_keys(false);
  leaveview();
}

}  // namespace editor
