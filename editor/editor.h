// The editor: start-up and the main loop with the editing screen, the modal dialogs, the tool
// panel, the open-font picker, the command line and the help viewer.
//
// Every screen is composed in a page and presented whole. The main loop composes the editing
// screen in screen1 over a copy of the background page screen2; modal states compose on
// screen3 and return into the frame that opened them.
//
// Each screen keeps its controls in one table in its own file, one row a control: its
// tui::Control (rectangle or point, label, button state, the pause after its action) beside
// what it does, in the order of testing, and draws them from the same rows. tui::firsthit
// tests them for a screen that stops at the first hit, tui::eachhit for one that acts on
// every hit of a pass. The editing screen is in mainloop.cpp, the font view (F2) in
// fontview.cpp, the tool panel (a row per tool: the tool, its button, labels and action) in
// toolpanel.cpp, the dialogs in dialogs.cpp, the picker in picker.cpp and the help viewer in
// help.cpp, the save dialog in savedialog.cpp. The state they act on is font::state
// and tui::io.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace font {
struct SaveResult;
}

namespace editor {

// What the program says when a block of memory cannot be had.
inline constexpr char kNoMemoryMessage[] = "Hey what?  There doesn't appear to be enough memory!";

extern uint8_t* screen1;  // compose
extern uint8_t* screen2;  // background: character 176 on 70h everywhere
extern uint8_t* screen3;  // dialogs

// The program: start-up, then the main loop; never returns.
[[noreturn]] void run(int argc, char** argv);
// Start-up up to the main loop (everything but running it), for tests and benchmarks.
void startup(int argc, char** argv);
// One pass of the main loop.
void frame();
// Releases everything, restores text mode 3 and ends with exit code 0.
[[noreturn]] void quit();
// quit for the paths that end without a question (Esc in a message or the picker): a font
// with unsaved changes is first written to its rescue file; status 1 when that fails.
[[noreturn]] void escquit();
// Writes a font with unsaved changes to its rescue file, whole, in the format it was opened in
// (font::rescuefont), beside its file as NAME-rescue and that format's ending (never over a
// file; where that folder cannot take it, in the current folder, then in
// $XDG_STATE_HOME/mirtavon or ~/.local/state/mirtavon, then in $TMPDIR or /tmp) and says where
// on standard error. Nothing when there are no unsaved changes. False when the changes could
// not be written. Every end of the program but quit() calls it first.
bool rescue();
// Brings the rescue file a crash writes (platform::keep_for_crash) up to date with the font:
// made anew, at the end of a frame, only when the font differs from what it was made of.
void keeprescue();
// A crash writes no rescue file until keeprescue makes one again.
void forgetrescue();
// The rescue file's name for a font file name, without its ending: the name without its font
// endings and "-rescue" ("fonts/a.psf.gz": "fonts/a-rescue"; "untitled-rescue" for an
// untitled font).
std::string rescuestem(const char* name);

// Draws the character map, then the tool panel, and runs a clicked tool.
void showcars();
// The character map half of showcars.
void charmap();
// Glyph c at (x, y) in the map's colours: the current glyph, a selected one, an empty one.
void mapcell(int c, int x, int y, uint8_t* page);

// ---- The title (title.cpp) ----
// The font's file name as the title and the status line show it: without its folder.
const char* shownname(const char* name);
// "NAME[ *] — XXh[ U+XXXX[ ITS NAME]][ — code page CP, from the name]": the font's file name
// without its folder, " *" while it has unsaved changes, the current glyph's code and its first
// character with its Unicode name, and the code page a font without a table is in when it comes
// from the file's name.
std::string titletext();
// Gives the displays the title when what it shows has changed since it was last given.
void showtitle();

// ---- Modal dialogs ----
int killfont();     // discard the unsaved font? 1 PROCEED, 0 ABORT
int hurtfont();     // change the glyph height? 1 PROCEED, 0 ABORT
int replacefile();  // write over the file already there? 1 PROCEED, 0 ABORT
// Give a glyph characters another glyph has (the lines say which and what moves)? 1 PROCEED,
// 0 ABORT.
int takecharacters(const char* line1, const char* line2);
// One-button message; line1 may be nullptr. Esc ends the program.
void msgdialog(const char* title, const char* line1, const char* line2, int background);
// Reads a name of at most 8 characters; a non-empty one becomes filename with ".vgx". 1 if so;
// a name that ends in "/" is refused.
int saveasprompt();
// F12 (savedialog.cpp): a name of any length typed relative to the current folder, the font
// written under it in the format its ending names (".vgx" added to a name of no such ending)
// with its layout and table kept as SAVE keeps them; a file already there is replaced only
// after a PROCEED, a format that cannot hold the font is refused with the reason, a name that
// ends in "/" as naming no file. Once it is saved, the font has that name and format. Esc goes
// back with nothing changed.
void savedialog();

// ---- Font files ----
// The glyph height fonts of other programs (read through FreeType) are made for: 8, 14 or 16,
// set by getargs from the command line's "--height", 16 unless given.
extern int importheight;
// The code page of "--codepage" (or MIRTAVON_CODEPAGE), "" for none: the layout fonts of other
// programs are made into and the table a font without one is given (font::codepagetable).
extern std::string importcodepage;
// The file name the font was last read from or saved under ("" for none): a save under it
// that fails because the file or its folder has gone says so in the system's words, where
// a name never had is "an invalid filename".
extern std::string knownfile;
// Writes the font under filename; on failure shows the saving error. changed 0 on success.
void save();
// The saving error of a save under name that failed, name shown as `shown`: the format's
// reason, "is an invalid filename!" for a name that cannot be made, or the system's words.
void savingerror(const char* name, const char* shown, const font::SaveResult& result);
// Refuses a typed name that ends in "/" (a folder, no file in it) with a saving error that shows
// it as `shown`, before any ending is added to it; true when it did, and nothing is written.
bool refusednofile(const std::string& typed, const std::string& shown);
// Reads the font file `name` into the table (LOAD, the open dialog): 1 when read, filename then
// `name`; 0 when it is no font file, after the loading error was shown, with the font and its
// filename as they were (a rescue from that message is named after the font). A font read
// through FreeType that lacks glyphs says how many in a message.
int load(const std::string& name);
// load of the file named by filename.
int load();

// ---- Tool panel ----
// The tool panel half of showcars: draws the panel and runs the tool of a clicked button.
void toolpanel();
// The 18 tools, numbered as `tools` and the history's sources take them; the panel's table
// holds one row for each, in the order of testing.
enum class Tool {
  shiftleft = 1,
  shiftright,
  shiftup,
  shiftdown,
  flip,
  mirror,
  clearchar,
  fillchar,
  romchar,
  romfont,
  copy,
  pasteall,
  invert,
  pasteover,
  seeset,
  romempty,
  uppertolower,
  lowertoupper
};
// Runs tool `which`, 1..18 (every tool but SEE SET marks the font changed).
void tools(int which);
inline void tools(Tool which) { tools(static_cast<int>(which)); }
// Tool 15: shows the saved font in the adapter, or says why it cannot.
void seeset();
// F2: the font as it is now, unsaved changes included, in the adapter (fontview.cpp). A left
// click on a glyph of its map makes that glyph current; nothing else in it changes the font.
void fontview();

// ---- Undo and redo (undo.cpp) ----
// A step of the history is what one source changed during one press of a button (or one
// key press of space or backspace): the grid, or one tool. NEW and a height change are steps
// of their own, ended at once.
inline constexpr int kGridSource = 0;   // the tools are sources 1..18, by their number
inline constexpr int kMenuSource = 19;  // NEW and the height radios
// The font as it is now starts a new history and is what was last saved or loaded.
void newhistory();
// `source` is about to change the font: the changes of another source become a step first.
void changing(int source);
// What has changed since the last step becomes one (no step when nothing has).
void endchange();
// End of a pass of the main loop: the step of a press ends with the pass whose first read of
// the mouse found its buttons up (`held` false), whose stroke has drawn the whole way to the
// release, or with the pass of a key press.
void endofpass(bool keypress, bool held);
// Undo and redo one step; the font shows as it now is, changed telling whether it differs
// from what was last saved or loaded. Nothing when there is no step.
void undo();
void redo();
// The font as it is now has just been saved.
void marksaved();
// The saved file can no longer be trusted: the font counts as changed until the next save.
void forgetsaved();

// ---- Picker, command line, help ----
// The names a list of font files (files.txt) offers, one a line, whole: names on this system
// may be long and hold blanks, and OPEN must open the file listed. A name too long for
// filename is left out, and so is every name past the 99th.
std::vector<std::string> listednames(const std::vector<uint8_t>& list);
// Lets the user choose a font file; retname receives "NAME.vgx", stays as it was, or "".
void findfile(char* retname);
// An entry of the open dialog: a subfolder, or a font the editor can open with its format,
// glyph count and height.
struct OpenEntry {
  std::string name;
  bool folder = false;
  std::string format;
  int count = 0;
  int height = 0;
};
// What the open dialog lists of folder: ".." (but at the root), its subfolders, then the fonts the editor can
// open (read as LOAD reads them), each kind in name order. Other files are left out.
std::vector<OpenEntry> openentries(const std::string& folder);
// The open dialog, starting in the current folder: the path of the font chosen, or "" when
// it was left with Esc or CANCEL.
std::string opendialog();
struct Options;  // the command line as read (options.h)
// Reads the command line (readoptions, options.h) and acts on it: reports a fault in the
// arguments, converts, or does the editor's steps; returns only if the editor is to start.
void getargs(int argc, char** argv);
// "--convert IN OUT [--to FORMAT] [--scale N]": converts a font file as the command line's
// request asks and ends the program; "--convert IN... DIR --to FORMAT" converts each IN into
// the folder DIR.
[[noreturn]] void convert(const Options& given);
// The scrolling help viewer.
void help();

}  // namespace editor
