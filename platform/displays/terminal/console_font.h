// The font of a Linux virtual console. A terminal cannot change its glyphs, but the console
// can: a font loaded into the adapter's block 0 goes into the console too, so that the font
// preview shows the real font and "/t:" leaves it in force after the program ends.
//
// While the terminal display is open on a console, the console runs with a font of its own
// choosing: the user's font as it found it, or the editor's own 8x8 ROM font (the 80x50
// mode's font) when the console has fewer than 50 rows or the user's font has no glyph for
// one of the characters the display sends. A mode set after a font of the program's own was
// loaded (the end of the preview, of the font view) puts that running font back; closing the
// display puts back the user's font and Unicode map as they were at the start. Without the
// display open (the command line's "/r" and "/t:"), text mode 3 gives the console its default
// font back.
//
// The console finds the glyph of each character it is sent through a map from Unicode to font
// positions; the fonts here are in code page 437 order, so every load of one of them comes
// with the code page 437 map, and the characters the terminal display sends land on their own
// glyphs. The default font given back comes with the kernel's own map for it.
//
// Two runs can share one font: on the VGA text console one font serves every console, so a
// second editor finds the first one's 8x8 font in force. The user's font is therefore also
// kept in a file of the user's alone (mode 0600, in $XDG_RUNTIME_DIR, else the state folder),
// with the runs that use it: a run that finds the editor's own font on its console takes the
// user's font from there (its own console's record first, else any other's) and joins its
// runs; one that finds any other font takes that one for the user's and records it anew for
// its console, so that a record left by a run that crashed is trusted only while the editor's
// font is still there. At the end only the last of a record's runs still alive puts back the
// user's font; the others leave the editor's font in force for it.
//
// The display sends UTF-8. A console left in its 8-bit mode (ESC % @, as kbd's unicode_stop
// leaves it) is switched to UTF-8 (ESC % G) for the run and back to 8 bits at the end. The
// kernel has no call that tells the console's own UTF-8 mode, so the keyboard's mode stands
// for it, as unicode_start and unicode_stop set the two together: K_XLATE is the 8-bit console,
// K_UNICODE (or any other) the UTF-8 one.
//
// The kernel calls sit behind ConsoleKernel so that a test can record them.
#pragma once

#include <linux/kd.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::terminal {

class ConsoleKernel {
 public:
  virtual ~ConsoleKernel() = default;
  // The terminal is a Linux virtual console (KDGKBTYPE succeeds on it).
  virtual bool is_console() = 0;
  // KDFONTOP on the console; false when the kernel refuses.
  virtual bool font_op(console_font_op& op) = 0;
  // The console's map from Unicode to font positions (GIO_UNIMAP); false when it cannot be read.
  virtual bool get_unimap(std::vector<unipair>& pairs) = 0;
  // Replaces the console's map from Unicode to font positions (PIO_UNIMAPCLR, PIO_UNIMAP).
  virtual bool set_unimap(const std::vector<unipair>& pairs) = 0;
  // The keyboard's mode (KDGKBMODE): K_XLATE, K_UNICODE ...; -1 when it cannot be read.
  virtual int keyboard_mode() { return K_UNICODE; }
  // Writes a control sequence to the console's output.
  virtual void send(const char* sequence) { (void)sequence; }
  // The file the user's fonts are kept in while runs share them; empty for none.
  virtual std::string kept_fonts_file() { return ""; }
  // The console's name (/dev/tty1 ...), which tells its record in that file from the others.
  virtual std::string console_name() { return ""; }
  // This run's number (its process), and whether the run of a number is still alive.
  virtual unsigned run_id() { return 0; }
  virtual bool alive(unsigned id) { return id == run_id(); }
};

// The map of a font in code page 437 order: each code's Unicode character to its own position.
std::vector<unipair> cp437_unimap();
// The kernel's own map for its default font, as the console has it at boot: code page 437's
// 256 characters (U+0000 at 0 too) and the stand-ins the kernel adds beside them (accented
// capitals on their base letter, ¤ on ☼, � on ■ ...), 303 pairs. PIO_UNIMAPCLR leaves the map
// empty, so "/r" loads this one.
std::vector<unipair> default_unimap();
// The map of the characters a font's glyphs stand for; those beyond the console's 16 bits are
// left out.
std::vector<unipair> unimap_of(std::span<const GlyphChar> chars);

// Whether a console map gives a glyph to every character the terminal display sends: those of
// the codes 1 to 255 in code page 437 (code 0 is sent as a space).
bool covers_display(const std::vector<unipair>& pairs);

// The real calls, on the first of standard input, output and error that is a console.
std::unique_ptr<ConsoleKernel> make_console_kernel();

// A console font as the kernel hands it out: its size and glyphs, 32 rows a glyph of
// (width + 7) / 8 bytes each, and the map that came with it.
struct KeptFont {
  unsigned width = 0, height = 0, charcount = 0;
  std::vector<unsigned char> data;
  std::vector<unipair> map;
};

// Whether a font is the editor's own: the 8x8 ROM font, 256 glyphs, with the code page 437 map.
bool is_editor_font(const KeptFont& font);

// A user's font in the file of kept fonts: the console it was found on, and the runs using it.
struct KeptRecord {
  std::string console;
  KeptFont font;
  std::vector<unsigned> runs;
};
// The bytes of the file of kept fonts that holds the records.
std::vector<uint8_t> kept_bytes(const std::vector<KeptRecord>& records);
// The records of a file's bytes; none for bytes that are not such a file.
std::vector<KeptRecord> kept_records(const std::vector<uint8_t>& bytes);

class ConsoleFont {
 public:
  // Consoles with fewer rows than this run with the editor's own font.
  static constexpr int kEditorRows = 50;

  explicit ConsoleFont(std::unique_ptr<ConsoleKernel> kernel) : kernel_(std::move(kernel)) {}

  // The display opens on a terminal of `rows` lines: on a console the user's font and map are
  // kept, the editor's own font goes in where it is needed, and an 8-bit console runs in UTF-8.
  // True when it did.
  bool open(int rows);
  // The display closes: the user's font and map back where anything else was loaded, and the
  // console's 8-bit mode where it had it.
  void close();

  // Loads font block 0 into the console: 256 glyphs 8 wide and `height` rows high, 32 bytes
  // a glyph as the adapter keeps them. Nothing when the terminal is no console. True when the
  // console took the font and shows it. Its map is code page 437's while the display is open,
  // which sends the cells as those characters; without the display ("/t:") it is `chars`,
  // the characters the font's glyphs stand for, where there are any.
  bool load(const Adapter& adapter, int height, std::span<const GlyphChar> chars = {});
  // The adapter's mode was set. While open: the running font back after a font of the
  // program's own. Otherwise the console's default font back, in text mode 3 or when a font
  // had been loaded.
  void mode_set(const Adapter& adapter);
  // "/r": the console's default font back, with the code page 437 map. False when the
  // terminal is a console that refuses it.
  bool reset();
  // The terminal is a Linux virtual console (asked of the kernel once).
  bool console();

 private:
  bool keep_user_font();
  void share_user_font(bool editor_font_due);
  bool leave_shared_font();
  std::vector<KeptRecord> read_records();
  void write_records(const std::vector<KeptRecord>& records);
  bool put(const KeptFont& font);
  bool put_editor_font();
  bool put_default_font();
  void put_running_font();

  std::unique_ptr<ConsoleKernel> kernel_;
  std::optional<bool> console_;   // asked once
  bool loaded_ = false;           // a font of the program's own is in the console
  bool open_ = false;             // the display is open on the console
  bool editor_font_ = false;      // the console runs with the editor's own font
  bool utf8_switched_ = false;    // the console was in its 8-bit mode and runs in UTF-8
  bool shared_ = false;           // this run is among the runs of a kept record
  std::optional<KeptFont> user_;  // the user's font and map as found at open
};

}  // namespace platform::terminal
