// The command line. Every argument is examined in order, and the first of these tests that
// holds decides what it does: equals "/?" (the help text), equals "/r" (text mode 3), contains
// "/t:" (load a font file into the adapter), contains "/l:" (open a font file in the editor).
// The first three end the program at once; "/l:" reads its font and the next argument is
// examined. Anything else is ignored. Nothing here opens the display, so the paths that end
// the program show no window.
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/setfont.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

namespace {

// The help text starts on its first line, with no blank lines before it.
const char* const kHelp[] = {
    "MIRTAVON  :  COMMAND LINE OPTIONS\n\n",
    "/l:filename    :  Run MIRTAVON and open filename\n",
    "/t:filename    :  Test the font out\n",
    "/r             :  Reset font to normal\n",
    "--scale N      :  Open the window at N times 640 x 400 (1 to 16)\n",
    "--fit          :  Fit the screen smoothly to any size of the window\n",
    "\nMIRTAVON  :  ENVIRONMENT VARIABLES\n\n",
    "MIRTAVON_DISPLAY            :  sdl (a window), terminal or headless\n",
    "MIRTAVON_SCRIPT             :  Script of the headless display (\"-\": standard input)\n",
    "MIRTAVON_SCALE              :  The window's scale where --scale is not given\n",
    "MIRTAVON_FAIL_ALLOC         :  Make the Nth allocation of memory fail\n",
    "MIRTAVON_TRACE_FIRST_FRAME  :  File given the time the window's first frame shows\n",
    "\n\n",
};

[[noreturn]] void showhelp() {
  for (const char* piece : kHelp) platform::write_stdout(piece);
  platform::exit_program(0);
}

[[noreturn]] void showversion() {
  platform::write_stdout("MIRTAVON " MIRTAVON_VERSION "\n");
  platform::exit_program(0);
}

[[noreturn]] void refuse(const char* what, const char* name) {
  platform::write_stderr((std::string(what) + ": " + name + "\n").c_str());
  platform::exit_program(1);
}

// "--scale N": the window opens at N times 640 x 400.
void choosescale(const char* value) {
  if (platform::set_window_scale(value)) return;
  platform::write_stderr(("--scale takes a whole number from 1 to " +
                          std::to_string(platform::kMaxWindowScale) + ", not \"" + value + "\"\n")
                             .c_str());
  platform::exit_program(1);
}

// Takes the name of a "/t:" or "/l:" argument into filename: everything from the argument's
// fourth character on, with ".vgx" appended when it holds no ".". The option alone ends the
// program; a name that filename cannot hold whole is refused, never cut short.
void takename(const char* argument) {
  if (std::strlen(argument) == 3) platform::exit_program(1);
  std::string name = argument + 3;
  if (name.find('.') == std::string::npos) name += ".vgx";
  if (name.size() > static_cast<std::size_t>(font::kFilenameChars)) refuse("File name too long", name.c_str());
  std::strcpy(font::state.filename, name.c_str());
}

// "/t:": the font file goes into the adapter and stays there after the program has ended.
[[noreturn]] void testfont(const char* argument) {
  takename(argument);
  switch (font::setfont(font::state.filename)) {
    case font::SetResult::loaded: platform::exit_program(0);
    case font::SetResult::missing:
      platform::write_stdout("File not found\n");
      platform::exit_program(1);
    case font::SetResult::notfont: refuse("Not a font file", font::state.filename);
    case font::SetResult::nomemory:
      platform::write_stdout("Hey what?  There doesn't appear to be enough memory!\n");
      platform::exit_program(1);
  }
  platform::exit_program(1);
}

// "/l:": the font file is read into the glyph table. A name that does not exist yet starts an
// empty font under that name, unchanged, which SAVE then creates.
void openfont(const char* argument) {
  takename(argument);
  switch (font::readfont(font::state.filename)) {
    case font::ReadResult::read: break;
    case font::ReadResult::missing:
      font::cleartable();
      font::state.fontsize = 16;
      font::state.changed = 0;
      break;
    case font::ReadResult::notfont: refuse("Not a font file", font::state.filename);
  }
}

}  // namespace

void getargs(int argc, char** argv) {
  for (int n = 1; n < argc; ++n) {
    const char* argument = argv[n];
    if (std::strcmp(argument, "/?") == 0 || std::strcmp(argument, "-h") == 0 ||
        std::strcmp(argument, "--help") == 0) {
      showhelp();
    } else if (std::strcmp(argument, "--version") == 0) {
      showversion();
    } else if (std::strcmp(argument, "--scale") == 0) {
      choosescale(n + 1 < argc ? argv[++n] : "");
    } else if (std::strcmp(argument, "--fit") == 0) {
      platform::set_window_fit();
    } else if (std::strcmp(argument, "/r") == 0) {
      platform::set_mode3();
      platform::exit_program(0);
    } else if (tui::strin(argument, "/t:")) {
      testfont(argument);
    } else if (tui::strin(argument, "/l:")) {
      openfont(argument);
    }
  }
}

}  // namespace editor
