// The command line, read once by readoptions (options.cpp) and acted on here. A fault in the
// arguments ends the program first, on standard error with exit code 1 (exit code 2 for an
// option "--..." the program does not know, with the usage, and for a batch conversion without
// "--to"); "--convert" then converts a font file, or a batch of them, and ends the program
// (convert.cpp); otherwise the height of fonts read
// through FreeType is set before any font is read, MIRTAVON_SCALE the window's scale,
// "--dots" and "--aspect" (else MIRTAVON_DOTS and MIRTAVON_ASPECT) how the display shows the
// cells, and the editor's steps are done in order:
// help, version, reset ("/r", text mode 3) and "/t:" (load a font file into the adapter) end
// the program; "/l:" and a font file named by its path (open it in the editor), "--scale N" and "--fit" (the window's
// size) do their work and the next step follows. Nothing here opens the display, so the paths
// that end the program show no window.
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "editor/options.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "font/setfont.h"
#include "platform/platform.h"

namespace editor {

namespace {

[[noreturn]] void showhelp() {
  for (const char* piece : kHelp) {
    if (piece != kConvertLine) {
      platform::write_stdout(piece);
      continue;
    }
    const std::string line = "--convert A B  :  Convert the font file A to B (--to psf|" +
                             font::formattags("|", "|") + ", --scale N)\n";
    platform::write_stdout(line.c_str());
  }
  platform::exit_program(0);
}

[[noreturn]] void showversion() {
  platform::write_stdout("MIRTAVON " MIRTAVON_VERSION "\n");
  platform::exit_program(0);
}

[[noreturn]] void refuse(const char* what, const char* name, int code = 1) {
  platform::write_stderr((std::string(what) + ": " + name + "\n").c_str());
  platform::exit_program(code);
}

// "/r": text mode 3, and on a Linux console its default font; a console that refuses it is
// named, with exit code 1.
[[noreturn]] void resetfont() {
  if (platform::reset_mode3()) platform::exit_program(0);
  platform::write_stderr("mirtavon: the console's default font could not be put back\n");
  platform::exit_program(1);
}

// "/t:": the font file goes into the adapter and stays there after the program has ended.
// A file that is there but cannot be opened or read says why; any other that holds no font the
// editor takes is "Not a font file".
[[noreturn]] void testfont() {
  const font::OpenResult set = font::setfont(font::state.filename, importheight, importcodepage);
  switch (set.problem) {
    case font::Problem::none:
      platform::exit_program(0);
    case font::Problem::missing:
      platform::write_stdout("File not found\n");
      platform::exit_program(1);
    case font::Problem::notfile:
    case font::Problem::notfont:
    case font::Problem::refused:
      refuse("Not a font file", font::state.filename);
    case font::Problem::unreadable:
      refuse("Cannot open", (std::string(font::state.filename) + ": " + set.reason).c_str());
    case font::Problem::nomemory:
      platform::write_stdout((std::string(kNoMemoryMessage) + "\n").c_str());
      platform::exit_program(1);
  }
  platform::exit_program(1);
}

// "/l:": the font file is read into the glyph table. A name that does not exist yet starts an
// empty font under that name, unchanged, which SAVE then creates in the format the name asks
// for.
void openfont() {
  const font::OpenResult read = font::readfont(font::state.filename, importheight, importcodepage);
  if (read.ok()) {
    knownfile = font::state.filename;
    if (read.missing > 0) {
      const std::string note = std::string(font::state.filename) + ": " + std::to_string(read.missing) +
                               " codes without a glyph in the font, left empty\n";
      platform::write_stdout(note.c_str());
    }
    return;
  }
  if (read.problem == font::Problem::missing) {
    font::cleartable();
    font::state.fontsize = 16;
    font::state.changed = 0;
    font::saveasnamed(font::state.filename, importcodepage);
    return;
  }
  if (read.reason == font::kNoFormat) refuse("Not a font file", font::state.filename);
  refuse("Cannot open", (std::string(font::state.filename) + ": " + read.reason).c_str());
}

// "--scale N": the window opens at N times 640 x 400.
void choosescale(const std::string& value) {
  if (platform::set_window_scale(value.c_str())) return;
  platform::write_stderr(("--scale takes a whole number from 1 to " +
                          std::to_string(platform::kMaxWindowScale) + ", not \"" + value + "\"\n")
                             .c_str());
  platform::exit_program(1);
}

// An option "--..." that the program does not know: it is named, with the usage.
[[noreturn]] void unknownoption(const std::string& option) {
  platform::write_stderr(("mirtavon: unknown option " + option + "\n" + kUsage).c_str());
  platform::exit_program(2);
}

// An option without its file name.
[[noreturn]] void noname(const char* option) {
  platform::write_stderr((std::string(option) + " needs a file name\n").c_str());
  platform::exit_program(1);
}

}  // namespace

void getargs(int argc, char** argv) {
  const Options options = readoptions(argc, argv);
  if (!options.unknown.empty()) unknownoption(options.unknown);
  if (!options.error.empty()) refuse("mirtavon", options.error.c_str(), options.usagefault ? 2 : 1);
  if (options.convert) convert(options);
  if (!options.windowscale.empty()) platform::set_window_scale(options.windowscale.c_str());
  importheight = options.height;
  if (options.dots) platform::set_cell_dots(*options.dots);
  if (options.aspect) platform::set_true_aspect(true);
  importcodepage = options.codepage;
  for (const ArgStep& step : options.steps) {
    if (step.action == ArgStep::Action::test || step.action == ArgStep::Action::open ||
        step.action == ArgStep::Action::path)
      std::strcpy(font::state.filename, step.name.c_str());
    switch (step.action) {
      case ArgStep::Action::help:
        showhelp();
      case ArgStep::Action::version:
        showversion();
      case ArgStep::Action::reset:
        resetfont();
      case ArgStep::Action::test:
        testfont();
      case ArgStep::Action::open:
      case ArgStep::Action::path:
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
