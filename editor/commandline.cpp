// The command line. "--convert" anywhere converts a font file and ends the program (see
// convert.cpp); "--height H" anywhere sets the height of fonts read through FreeType before
// any font is read. The other arguments are examined in order and each becomes a step:
// "/?", "-h" or "--help" (the help text), "--version", "/r" (text mode 3), "/t:" anywhere in
// it (load a font file into the adapter), "/l:" anywhere in it (open a font file in the
// editor), "--scale N" and "--fit" (the window's size). Help, version, reset and "/t:" end
// the program; "/l:", "--scale" and "--fit" do their work and the next argument is examined.
// Anything else is ignored. Nothing here opens the display, so the paths that end the
// program show no window.
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "font/setfont.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

namespace {

// The help text starts on its first line, with no blank lines before it. kConvertLine stands
// for the line of --convert, which lists the formats' tags.
const char* const kConvertLine = "--convert";
const char* const kHelp[] = {
    "MIRTAVON  :  COMMAND LINE OPTIONS\n\n",
    "/l:filename    :  Run MIRTAVON and open filename\n",
    "/t:filename    :  Test the font out\n",
    "/r             :  Reset font to normal\n",
    "--scale N      :  Open the window at N times 640 x 400 (1 to 16)\n",
    "--fit          :  Fit the screen smoothly to any size of the window\n",
    kConvertLine,
    "--height H     :  Make fonts read through FreeType H rows high (8, 14 or 16)\n",
    "\nMIRTAVON  :  ENVIRONMENT VARIABLES\n\n",
    "MIRTAVON_DISPLAY            :  sdl (a window), terminal or headless\n",
    "MIRTAVON_SCRIPT             :  Script of the headless display (\"-\": standard input)\n",
    "MIRTAVON_SCALE              :  The window's scale where --scale is not given\n",
    "MIRTAVON_FAIL_ALLOC         :  Make the Nth allocation of memory fail\n",
    "MIRTAVON_TRACE_FIRST_FRAME  :  File given the time the window's first frame shows\n",
    "\n\n",
};

[[noreturn]] void showhelp() {
  for (const char* piece : kHelp) {
    if (piece != kConvertLine) {
      platform::write_stdout(piece);
      continue;
    }
    const std::string line = "--convert A B  :  Convert the font file A to B (--to " +
                             font::formattags("|", "|") + ", --scale N)\n";
    platform::write_stdout(line.c_str());
  }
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

// "/t:": the font file goes into the adapter and stays there after the program has ended.
[[noreturn]] void testfont() {
  std::string reason;
  switch (font::setfont(font::state.filename, &reason, importheight)) {
    case font::SetResult::loaded:
      platform::exit_program(0);
    case font::SetResult::missing:
      platform::write_stdout("File not found\n");
      platform::exit_program(1);
    case font::SetResult::notfont:
      refuse("Not a font file", font::state.filename);
    case font::SetResult::unreadable:
      refuse("Cannot open", (std::string(font::state.filename) + ": " + reason).c_str());
    case font::SetResult::nomemory:
      platform::write_stdout((std::string(kNoMemoryMessage) + "\n").c_str());
      platform::exit_program(1);
  }
  platform::exit_program(1);
}

// "/l:": the font file is read into the glyph table. A name that does not exist yet starts an
// empty font under that name, unchanged, which SAVE then creates in the format the name asks
// for.
void openfont() {
  std::string why;
  int missing = 0;
  switch (font::readfont(font::state.filename, &why, importheight, &missing)) {
    case font::ReadResult::read:
      if (missing > 0) {
        const std::string note = std::string(font::state.filename) + ": " + std::to_string(missing) +
                                 " codes without a glyph in the font, left empty\n";
        platform::write_stdout(note.c_str());
      }
      break;
    case font::ReadResult::missing:
      font::cleartable();
      font::state.fontsize = 16;
      font::state.changed = 0;
      font::saveasnamed(font::state.filename);
      break;
    case font::ReadResult::notfont:
      if (why == font::kNoFormat) refuse("Not a font file", font::state.filename);
      refuse("Cannot open", (std::string(font::state.filename) + ": " + why).c_str());
  }
}

// "--scale N": the window opens at N times 640 x 400.
void choosescale(const std::string& value) {
  if (platform::set_window_scale(value.c_str())) return;
  platform::write_stderr(("--scale takes a whole number from 1 to " +
                          std::to_string(platform::kMaxWindowScale) + ", not \"" + value + "\"\n")
                             .c_str());
  platform::exit_program(1);
}

// "--height 8|14|16", anywhere among the arguments, before any font is read: the height fonts
// read through FreeType are made for.
void takeheight(int argc, char** argv) {
  for (int n = 1; n < argc; ++n) {
    if (std::strcmp(argv[n], "--height") != 0) continue;
    if (n + 1 >= argc) refuse("mirtavon", "--height: needs a value");
    const std::string value = argv[n + 1];
    if (value != "8" && value != "14" && value != "16")
      refuse("mirtavon", ("--height " + value + ": not a height (8, 14 or 16)").c_str());
    importheight = std::stoi(value);
  }
}

// An option without its file name.
[[noreturn]] void noname(const char* option) {
  platform::write_stderr((std::string(option) + " needs a file name\n").c_str());
  platform::exit_program(1);
}

bool ends(ArgStep::Action action) {
  return action != ArgStep::Action::open && action != ArgStep::Action::scale && action != ArgStep::Action::fit;
}

// The step of a "/t:" or "/l:" argument: its name is everything from the argument's fourth
// character on, with ".vgx" appended when it holds no ".". The option alone ends the program;
// a name that filename cannot hold whole is refused, never cut short.
ArgStep namestep(ArgStep::Action action, const char* argument) {
  if (std::strlen(argument) == 3) return {ArgStep::Action::bare, argument};
  std::string name = argument + 3;
  if (name.find('.') == std::string::npos) name += ".vgx";
  if (name.size() > static_cast<std::size_t>(font::kFilenameChars)) return {ArgStep::Action::toolong, name};
  return {action, name};
}

}  // namespace

std::vector<ArgStep> readargs(int argc, const char* const* argv) {
  std::vector<ArgStep> steps;
  for (int n = 1; n < argc && (steps.empty() || !ends(steps.back().action)); ++n) {
    const char* argument = argv[n];
    if (std::strcmp(argument, "--height") == 0) {
      ++n;  // its value is taken by takeheight
      continue;
    }
    if (std::strcmp(argument, "/?") == 0 || std::strcmp(argument, "-h") == 0 ||
        std::strcmp(argument, "--help") == 0) {
      steps.push_back({ArgStep::Action::help, ""});
    } else if (std::strcmp(argument, "--version") == 0) {
      steps.push_back({ArgStep::Action::version, ""});
    } else if (std::strcmp(argument, "--scale") == 0) {
      steps.push_back({ArgStep::Action::scale, n + 1 < argc ? argv[++n] : ""});
    } else if (std::strcmp(argument, "--fit") == 0) {
      steps.push_back({ArgStep::Action::fit, ""});
    } else if (std::strcmp(argument, "/r") == 0) {
      steps.push_back({ArgStep::Action::reset, ""});
    } else if (tui::strin(argument, "/t:")) {
      steps.push_back(namestep(ArgStep::Action::test, argument));
    } else if (tui::strin(argument, "/l:")) {
      steps.push_back(namestep(ArgStep::Action::open, argument));
    }
  }
  return steps;
}

void getargs(int argc, char** argv) {
  if (wantsconvert(argc, argv)) convert(argc, argv);
  takeheight(argc, argv);
  for (const ArgStep& step : readargs(argc, argv)) {
    if (step.action == ArgStep::Action::test || step.action == ArgStep::Action::open)
      std::strcpy(font::state.filename, step.name.c_str());
    switch (step.action) {
      case ArgStep::Action::help:
        showhelp();
      case ArgStep::Action::version:
        showversion();
      case ArgStep::Action::reset:
        platform::set_mode3();
        platform::exit_program(0);
      case ArgStep::Action::test:
        testfont();
      case ArgStep::Action::open:
        openfont();
        break;
      case ArgStep::Action::scale:
        choosescale(step.name);
        break;
      case ArgStep::Action::fit:
        platform::set_window_fit();
        break;
      case ArgStep::Action::bare:
        noname(step.name.c_str());
      case ArgStep::Action::toolong:
        refuse("File name too long", step.name.c_str());
    }
  }
}

}  // namespace editor
