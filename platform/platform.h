// The emulated PC that MIRTAVON runs on: a VGA colour text adapter, a mouse driver, the
// BIOS keyboard buffer, files (files.h), memory, pauses and the process exit.
//
// The layers above (tui, font, editor) talk only to this header. The adapter is plain data:
// the program writes its text memory and font memory, and whichever display runs (SDL2
// window, terminal, headless script) reads them and feeds the mouse and the key queue.
// Every call that polls input, presents a page, pauses or waits for a key hands control
// to the display, which is where the window is kept alive and the script is advanced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

inline constexpr int kColumns = 80;
inline constexpr int kTextBytes = 8000;     // 80 x 50 cells, character byte then attribute byte
inline constexpr int kGlyphStride = 32;     // font memory keeps 32 rows per glyph, as a VGA does
inline constexpr int kFontBlocks = 8;
inline constexpr int kScreenWidthPx = 640;  // the rendered screen and the mouse's pixel space
inline constexpr int kScreenHeightPx = 400;

enum class Mode { text80x50, text3 };

struct Adapter {
  uint8_t text[kTextBytes]{};                        // B800:0000
  uint8_t font[kFontBlocks][256 * kGlyphStride]{};   // block 0 is the one shown
  Mode mode = Mode::text3;
  uint16_t cursor_shape = 0x0D0E;                    // CH first scan line, CL last; bit 5 of CH hides
  int cursor_col = 1;                                // hardware cursor, 1-based cell
  int cursor_row = 1;
  bool blink = true;                                 // attribute bit 7: blink (true) or bright background
  int font_height = 16;                              // rows a glyph of the font last put into block 0

  int rows() const { return mode == Mode::text80x50 ? 50 : 25; }
  int cell_height_px() const { return mode == Mode::text80x50 ? 8 : 16; }
  bool cursor_visible() const;
};

// The one adapter of the machine.
Adapter& adapter();

// ---- Video BIOS (INT 10h) ----
void set_mode_80x50();                               // AX=1112h BL=0: 8x8 ROM font, 50 rows; keeps text memory
void set_mode3();                                    // AX=0003h: 80x25, blank, 8x16 ROM font, cursor shown, blink on
// set_mode3 for "/r": the display's host gets its own default font back too (a Linux console).
// False when the host refused it.
bool reset_mode3();
void clear_screen();                                 // every cell blank (32 on 07h), cursor at the top left
void set_cursor_shape(uint16_t shape);               // AH=01h, CX=shape
void set_cursor_position(int col, int row);          // AH=02h, 1-based cell
void set_attribute_bit7(uint16_t bx);                // AX=1003h: 0 bright backgrounds, 1 blink
const uint8_t* font_address(int bh);                 // AX=1130h: BH 6 8x16, 2 8x14, 3 8x8 low half, 0 8x8 high half
// AX=1100h: `count` glyphs of `height` bytes from `rows`, from code `first`, into font block `block`.
// Rows beyond `height` keep what they held.
void load_user_font(const uint8_t* rows, int count, int first, int block, int height);
// A character that a glyph of block 0 stands for: its code and the Unicode character.
struct GlyphChar {
  uint8_t code;
  char32_t unicode;
};
// load_user_font with the characters the glyphs stand for, for a host that finds a glyph by its
// character: a Linux console given the font while no display is open ("/t:") takes them as its
// map, so that text in the font's own layout shows. Any other load stands for code page 437.
void load_user_font(const uint8_t* rows, int count, int first, int block, int height,
                    std::span<const GlyphChar> chars);
// The characters given with the font last loaded into block 0; empty for code page 437.
std::span<const GlyphChar> user_font_chars();

// The ROM fonts built into the adapter: 256 glyphs of `height` (16, 14 or 8) bytes, bit 7 leftmost.
const uint8_t* rom_font(int height);

// ---- Mouse driver (INT 33h) ----
// Positions are in a 640 x 400 pixel space, 8 x 8 pixels a text cell; buttons are bits 0, 1, 2.
struct MouseState {
  uint16_t buttons = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};
void mouse_reset();                                  // AX=0
MouseState mouse_read();                             // AX=3
void mouse_set_position(int16_t x, int16_t y);       // AX=4, clipped into the pixel space
void mouse_show();                                   // AX=1 (the driver's cursor is never drawn)
void mouse_hide();                                   // AX=2
void mouse_set_range_x(uint16_t min, uint16_t max);  // AX=7
void mouse_set_range_y(uint16_t min, uint16_t max);  // AX=8
void mouse_set_speed(uint16_t sx, uint16_t sy, uint16_t threshold);     // AX=1Ah
void mouse_get_speed(uint16_t& sx, uint16_t& sy, uint16_t& threshold);  // AX=1Bh
// The way the pointer went up to the state the last mouse_read returned, since the trail was
// last taken, in order: first the state the last read before that take returned (or where the
// program last put the pointer, with the buttons then held), then each position and change
// of the buttons that came since, through every read, the last one the state the last read
// returned. A trail of one state: nothing came. Positions are clipped to the ranges as a read
// clips them. Taking it begins the next trail at the last read. A present begins it anew there
// too when it was not taken since the present before, so that a loop that never takes it
// leaves no old way behind. At most PointerPath::kCapacity + 2 states: a longer way is cut
// short before its end. The span holds until the next take.
std::span<const MouseState> take_mouse_trail();
// The wheel, which has no INT 33h call: the steps it turned since the last call, positive
// toward the user (scrolling down), negative away. It does not poll the display itself.
int mouse_wheel();

// ---- Keyboard (DOS INT 21h and the BIOS buffer) ----
bool key_waiting();                                  // AH=0Bh: a key is waiting; it is not taken
uint8_t read_key();                                  // AH=07h: next code, waits; extended keys give 0, then the scan code
void flush_keys();                                   // empties the buffer; the scan code owed for an extended key stays
// Characters typed beyond ASCII (a Cyrillic letter of the keyboard layout) are keys only while
// a screen that reads them asks: each is then the pair 0, 0 (an extended key of scan code 0,
// which no other key is) and typed_unicode() its character. Otherwise they are dropped.
void take_unicode_keys(bool on);
// The character beyond ASCII of the key the last read_key began, 0 for any other key.
char32_t typed_unicode();

// ---- Clock ----
void pause_ms(int ms);                               // waits, keeping the display alive
uint64_t now_ms();                                   // milliseconds since start (virtual under a script)

// ---- Screen ----
// A page has just been copied into text memory: the display shows it (and paces the loop).
void present();
// Shows cell (col, row), 1-based, as `character` on `attribute` at once, ahead of the pages: a
// change the program has just made and will draw only in the page after the one it composes
// now. A live display shows it before it next sleeps or returns, over text memory, and keeps
// it over the page presented next (composed before the change) until the page after that,
// which shows the change itself. Text memory is not written: what a page holds, and what the
// headless display dumps, stays the program's own page.
void show_cell_ahead(int col, int row, uint8_t character, uint8_t attribute);
// Cell (col, row), 1-based, is where the user's keys just acted (a highlight moved to it, a
// typed character landed there): a display that shows only part of the screen brings it into
// sight, until the pointer next moves. The others show the whole screen and do nothing.
void keep_in_sight(int col, int row);

// ---- Memory ----
// A block of `bytes`, or nullptr when memory is short. MIRTAVON_FAIL_ALLOC=N makes the Nth fail.
void* allocate(std::size_t bytes);
void release(void* block);

// ---- The window ----
// The SDL2 window opens at a chosen scale, whole times 640 x 400 (the command line's, else
// MIRTAVON_SCALE's), else at the size that fills the display. At any size it shows the screen
// at the largest whole scale that fits where that fills 85 % of the window's width or height,
// else fitted sharply, or smoothly fitted at any size where a fit is asked for. The other
// displays ignore both. Call before the display opens.
inline constexpr int kMaxWindowScale = 16;
// Takes a scale written as a whole number from 1 to kMaxWindowScale; false for anything else.
bool set_window_scale(const char* text);
void set_window_fit();

// ---- How cells are shown ----
// Cells 8 or 9 pixels wide. In 9-dot cells (720 x 400 for 80 columns) the ninth column repeats
// the eighth for codes C0h..DFh and is background for every other code, as a VGA does. 8 unless
// chosen (--dots, else MIRTAVON_DOTS, read with the options). Either may change while the
// program runs; the display follows at its next present. The terminal shows no pixels and
// ignores both.
void set_cell_dots(int dots);  // 8 or 9; any other value is ignored
int cell_dots();
// The window's picture stretched to 4:3, as a VGA monitor showed its 400 lines (--aspect,
// MIRTAVON_ASPECT=1); off unless chosen. The headless picture (`png`) is never stretched.
void set_true_aspect(bool on);
bool true_aspect();

// ---- The title ----
// The program's title, UTF-8: the window's title bar and the terminal's title (through the
// xterm title sequence) show it; the headless display keeps it for its script's `title`.
// Setting the text it already has does nothing. Until it is first set, the window is titled
// "MIRTAVON" and the terminal's title is left as it was.
void set_title(const char* title);
// The text without the control characters a terminal acts on, which in a title could end its
// sequence early and start another (a clipboard write, say): C0 (00h..1Fh), DEL and C1
// (U+0080..U+009F, in UTF-8 the byte C2h and one of 80h..9Fh). Every other byte stays.
std::string without_controls(std::string_view text);

// ---- Process ----
// Chooses the display from MIRTAVON_DISPLAY and reads a headless script; call first of all.
// A script line that cannot be understood ends the program with status 2.
void start();
void write_stdout(const char* text);
void write_stderr(const char* text);
// Gives the host display back (window closed, terminal restored) and ends the process.
[[noreturn]] void exit_program(int code);

// An end has been asked for from outside (SIGTERM and the other signals that would end the
// program) and is carried out at the next call into the platform: work of many steps checks it
// between them.
bool end_requested();

// The user asked to close the window: true once per request.
bool take_quit_request();
// Called once before the program ends through exit_program, an end asked for from outside
// (SIGTERM, SIGHUP, SIGINT and every other signal that would end it, but for the program's own
// faults) included, before the display is given back: where the editor keeps unsaved changes.
// When it returns false (they could not be kept), an end with status 0 ends with 1 instead.
// nullptr takes it away.
void before_exit(bool (*handler)());
// The file a crash (SIGSEGV, a stack overflow among them, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// writes before the terminal or window is given back and the program dies of its signal
// (write_kept_file), and what standard error is told then: `written` and the name it went to,
// or `unwritten`, each with a line's end. A file without bytes is none. Safe at any moment: a
// crash while it is replaced writes the one kept before.
void keep_for_crash(KeptFile kept, std::string written = "", std::string unwritten = "");

}  // namespace platform
