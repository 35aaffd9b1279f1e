// The text-mode toolkit: off-screen pages of character cells and the drawing into them, the
// adapter's cursor and blink settings, the mouse driver wrapper with the pointer state and
// hit tests, the keyboard step of every interactive loop, the one-line text input and a few
// text helpers.
//
// A page is 8000 bytes: 50 rows of 80 cells, each a character byte and an attribute byte;
// cell (col, row), both 1-based, starts at (row - 1) * 160 + (col - 1) * 2. The adapter's
// text memory has the same layout and is a drawing target like any page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/vga.h"

namespace tui {

inline constexpr int kPageBytes = 8000;

// The adapter's text memory (B800:0000), a drawing target like a page.
uint8_t* textmemory();

// ---- Pointer and key state ----
struct PointerState {
  uint16_t xc = 1, yc = 1;          // pointer column 1..80 and row 1..50
  uint16_t lb = 0, rb = 0, mb = 0;  // buttons down: 1, else 0
  uint8_t keyhit = 0;               // key code read in the current pass, 0 if none
  bool extended = false;            // keyhit is the scan code of an extended key (0 came before it)
  bool lead = false;                // the last code read was the 0 that begins an extended key
  int wheel = 0;                    // wheel steps of the current pass, positive toward the user
};
// The pointer and key state of the moment, refreshed by mousestat and the key step.
extern PointerState io;

// The adapter's text colours the program uses, for forcol and backcol.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightCyan = 11;
inline constexpr int kWhite = 15;
}  // namespace colour

// ---- Drawing ----
// The attribute byte of a cell drawn in these colours (forcol -1 leaves a cell's attribute).
inline uint8_t cellattribute(int forcol, int backcol, int blink) {
  return static_cast<uint8_t>(((backcol << 4) + forcol + (blink << 7)) & 0xFF);
}
// One cell; nothing outside columns 1..80 and rows 1..50. forcol -1 keeps the attribute.
// Inline: it is the innermost step of every drawing routine.
inline void sprint(uint8_t character, int posx, int posy, int forcol, int backcol, int blink, uint8_t* page) {
  if (posx < 1 || posx > 80 || posy < 1 || posy > 50) return;
  int offset = (posy - 1) * 160 + (posx - 1) * 2;
  page[offset] = character;
  if (forcol != -1) page[offset + 1] = cellattribute(forcol, backcol, blink);
}
// A text on row posy: posx 0 centres it on the screen, -c centres it on column c.
void print(const char* str, int posx, int posy, int forcol, int backcol, int blink, uint8_t* page);
// The decimal text of num, placed as the text form places a text.
void print(int num, int posx, int posy, int forcol, int backcol, int blink, uint8_t* page);
// Frame on columns x1..x2-1 and rows y1..y2; shadow in column x2 and row y2+1.
// set: 1 single, 2 double, 0 blank frame; negative: that frame without filling the inside.
void box(int x1, int y1, int x2, int y2, int shadow, int set, int col1, int col2, uint8_t* page);
// Copies the page into text memory: the only way a composed page reaches the screen.
void showpage(const uint8_t* page);
// Redraws the cell under the pointer black on white.
void echopointer(uint8_t* page);

// ---- Adapter settings ----
void setcursorsize(uint16_t size);  // 0x0304 visible, 0x7FFF hidden
void togglebit(uint16_t tog);       // 0 bright backgrounds, 1 blink

// ---- Mouse driver ----
void init();
void mousestat();
void setmousestat(uint16_t xx, uint16_t yy);

// ---- Hit tests: 1 on a hit, 0 otherwise ----
// Reads the mouse, then tests the cell and the exact button states; pauses 50 ms on a hit.
int coords(int x, int y, int lbut, int rbut);
// Tests the pointer state of the moment against the rectangle; pauses 40 ms on a hit.
int coords(int x1, int y1, int x2, int y2, int lbut, int rbut);

// ---- Controls ----
// A control of a screen: a rectangle of cells, the label drawn from its top-left cell, the
// button state it answers to, whether it is tested as a point (reading the mouse first,
// 50 ms on a hit) or as a rectangle (the pointer of the moment, 40 ms), and the pause its
// action needs after it has run. Each screen keeps its controls in one table, in the order
// they are tested, and draws them from the same rows; a row is a Control or a screen's row
// with its Control in `control` beside what the control does.
enum class Hit { rectangle, point };
struct Control {
  int x1, y1, x2, y2;
  const char* label;  // nullptr: the screen draws the control itself
  int lbut, rbut;
  Hit hit;
  int pause_ms = 0;             // after the control's action, 0 for none
  bool (*request)() = nullptr;  // asked when the pointer misses: a request that counts as a hit
};
// A button for the left button: the rectangle its label covers on row y.
constexpr Control button(int x, int y, const char* label, int pause_ms = 0) {
  const int x2 = x + static_cast<int>(std::char_traits<char>::length(label)) - 1;
  return {x, y, x2, y, label, 1, 0, Hit::rectangle, pause_ms};
}
// A single cell hit as a point by the left button; label drawn there, if any.
constexpr Control point(int x, int y, const char* label = nullptr, int pause_ms = 0) {
  return {x, y, x, y, label, 1, 0, Hit::point, pause_ms};
}
// The control, hit also when `request` answers true.
constexpr Control requested(Control c, bool (*request)()) {
  c.request = request;
  return c;
}
// The label, if any, at (x1, y1).
void drawlabel(const Control& c, int forcol, int backcol, uint8_t* page);
// The hit test of the control: coords for its point or its rectangle, then its request.
inline int hit(const Control& c);
// Whether the pointer of the moment is inside the control's rectangle (no reading, no pause).
inline bool inside(const Control& c);
// The pause after the control's action, if it has one.
void pauseafter(const Control& c);

// The Control of a table's row.
constexpr const Control& controlof(const Control& c) { return c; }
template <typename Row>
constexpr const Control& controlof(const Row& row) {
  return row.control;
}
// The index of the first row at or after `from` whose control is hit, testing each in table
// order with its own test (each test that hits pauses); rows.size() when none is. A screen
// that stops at a hit calls it once; one that acts on every hit of a pass goes on from the
// row after each.
template <typename Row>
std::size_t firsthit(std::span<const Row> rows, std::size_t from = 0) {
  for (; from < rows.size(); ++from)
    if (hit(controlof(rows[from]))) return from;
  return rows.size();
}
template <typename Row, std::size_t n>
std::size_t firsthit(const Row (&rows)[n], std::size_t from = 0) {
  return firsthit(std::span<const Row>(rows), from);
}
// Tests every row in table order and, for each that is hit, runs act(row), then the pause
// after the control's action.
template <typename Row, typename Act>
void eachhit(std::span<const Row> rows, Act act) {
  for (std::size_t n = firsthit(rows); n < rows.size(); n = firsthit(rows, n + 1)) {
    act(rows[n]);
    pauseafter(controlof(rows[n]));
  }
}
template <typename Row, std::size_t n, typename Act>
void eachhit(const Row (&rows)[n], Act act) {
  eachhit(std::span<const Row>(rows), act);
}

// ---- Keyboard ----
void clrkb();
// The key codes the program reacts to: the second byte of an extended key, or the ASCII code.
// The loops of the editing screen, the dialogs and the picker compare the byte alone; where a
// key below is marked extended, only the scan code after a 0 (io.extended) means that key.
namespace key {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kCtrlO = 15;
inline constexpr uint8_t kCtrlQ = 17;
inline constexpr uint8_t kCtrlS = 19;
inline constexpr uint8_t kCtrlY = 25;
inline constexpr uint8_t kCtrlZ = 26;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kSpace = 32;
inline constexpr uint8_t kUp = platform::vga::scan::kUp;  // also 'H'
inline constexpr uint8_t kPageUp = platform::vga::scan::kPageUp;
inline constexpr uint8_t kLeft = platform::vga::scan::kLeft;    // also 'K'
inline constexpr uint8_t kRight = platform::vga::scan::kRight;  // also 'M'
inline constexpr uint8_t kDown = platform::vga::scan::kDown;    // also 'P'
inline constexpr uint8_t kPageDown = platform::vga::scan::kPageDown;
inline constexpr uint8_t kF1 = platform::vga::scan::function_key(1);    // extended; a plain ';'
inline constexpr uint8_t kF2 = platform::vga::scan::function_key(2);    // extended; a plain '<'
inline constexpr uint8_t kF4 = platform::vga::scan::function_key(4);    // extended; a plain '>'
inline constexpr uint8_t kF9 = platform::vga::scan::function_key(9);    // extended; a plain 'C'
inline constexpr uint8_t kF10 = platform::vga::scan::function_key(10);  // extended; a plain 'D'
inline constexpr uint8_t kF12 = platform::vga::scan::kF12;              // extended; no plain key
inline constexpr uint8_t kHome = platform::vga::scan::kHome;            // extended; a plain 'G'
inline constexpr uint8_t kEnd = platform::vga::scan::kEnd;              // extended; a plain 'O'
}  // namespace key

// Reads at most one key into keyhit; arrows (and P, H, K, M) move the pointer, space and
// backspace press the left and right button for the rest of the pass.
void pollkeys();
// The first half of pollkeys: keyhit is the next key if one is waiting (with extended telling
// whether it is the scan code of an extended key), and the buffer is emptied; wheel takes the
// steps the mouse wheel turned since the last pass.
void readkey();
// As readkey, but the keys after the one read stay waiting: for a loop that takes every key,
// or one whose key may open a field that takes what was typed after it. True when a key was read.
bool readnextkey();
// A code that keyhit may be: the ASCII code `code`, or, when `scan` is true, the scan code
// `code` of an extended key.
bool pressed(uint8_t code, bool scan);
// Waits for a key and reads one code, as the line input does; the note of a 0 that begins an
// extended key is kept as readkey keeps it.
uint8_t getkey();
// The second half: the pointer moves and button presses of keyhit.
void keymoves();

// ---- Line input and text helpers ----
// How a line input treats the keys already waiting when it opens: dropped, or taken first (they
// were typed after the key that opened the field, in the same pass).
enum class Waiting { drop, take };
// What Esc does in a line input: nothing, or end it with nothing typed.
enum class Escape { ignored, cancels };
// Reads a line of at most `length` characters typed at (localx, localy) into ptr, waiting for
// Enter; mask, when not 0, is shown in place of each typed character. False when Esc ended it,
// ptr then "". A character beyond ASCII, where the screen takes them
// (platform::take_unicode_keys), is typed as "U+XXXX".
bool input(int localx, int localy, int col1, int col2, int length, char* ptr, uint8_t mask,
           Waiting waiting = Waiting::drop, Escape escape = Escape::ignored);
// 1 if string2 occurs anywhere in string1, else 0.
int strin(const char* string1, const char* string2);

inline int hit(const Control& c) {
  const int pointer = c.hit == Hit::point ? coords(c.x1, c.y1, c.lbut, c.rbut)
                                          : coords(c.x1, c.y1, c.x2, c.y2, c.lbut, c.rbut);
  return pointer || (c.request != nullptr && c.request()) ? 1 : 0;
}

inline bool inside(const Control& c) { return io.xc >= c.x1 && io.xc <= c.x2 && io.yc >= c.y1 && io.yc <= c.y2; }

// Sets the pointer and key state back to its start values (for tests).
void reset();

// ---- Spare routines of the toolkit: the editor does not call them (spare.cpp) ----
// Pointer range: columns 0..xx and rows 0..yy in driver pixels.
void range(uint16_t xx, uint16_t yy);
void showmouse();
void hidemouse();
// The pointer speed, and the speed read back by getspeed and getmousesense.
struct SpeedState {
  uint16_t oldsx = 0, oldsy = 0, dsth = 0;
  uint16_t oldsensex = 0, oldsensey = 0, oldsensedsth = 0;
};
extern SpeedState speed;
void setspeed(uint16_t sx, uint16_t sy, uint16_t thresh);
void getspeed();
void setmousesense(uint16_t newx, uint16_t newy, uint16_t newdsth);
void getmousesense();
void swap(int& a, int& b);
void swap(float& a, float& b);
void swap(char& a, char& b);
// Exchanges the contents of two texts; each buffer must have room for the other's text.
void swap(char* a, char* b);
// The text of f rounded to two decimals; str needs room for 48 bytes.
void ftoa(float f, char* str);
// Turns the ASCII letters a-z into upper case in place.
void capit(char* str);
// Zeroes the top 25 rows (4000 bytes) of a page.
void clearlayer(uint8_t* page);

}  // namespace tui
