// The command line and the environment variables of its options, read once into Options: the
// editor's steps, the height of fonts read through FreeType, how the cells are shown, a
// conversion's request and what is wrong with the arguments. Reading does nothing else;
// getargs (commandline.cpp) and convert (convert.cpp) act on what it gives. The texts that
// name the options (the help and the formats "--to" takes) are here as well.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "font/formats/formats.h"

namespace editor {

// The line of "--convert" in the help text, which lists the formats' tags from their table.
inline constexpr char kConvertLine[] = "--convert";
// The help text of "/?", "-h" and "--help", written piece by piece; kConvertLine stands for the
// line of "--convert". The program's oldest three options come first, as they always stood:
// three blank lines, the title, "/l:", "/t:" and "/r", two blank lines; the newer ones follow.
inline constexpr const char* kHelp[] = {
    "\n\n\n",
    "MIRTAVON  :  COMMAND LINE OPTIONS\n\n",
    "/l:filename    :  Run MIRTAVON and open filename\n",
    "/t:filename    :  Test the font out\n",
    "/r             :  Reset font to normal\n",
    "\n\n",
    "FILE           :  Run MIRTAVON and open the font file FILE, named as it is (any path)\n",
    "--scale N      :  Open the window at N times 640 x 400 (1 to 16), not to fill the display\n",
    "--fit          :  Fit the screen smoothly to any size of the window, not sharply\n",
    kConvertLine,
    "                  or each file A... into the folder D/, named after it (needs --to)\n",
    "--height H     :  Make fonts read through FreeType H rows high (8, 14 or 16)\n",
    "--dots D       :  Show cells 8 or 9 dots wide (9: 720 x 400, as a VGA)\n",
    "--aspect       :  Show the screen at 4:3, as a VGA monitor did\n",
    "--codepage CP  :  Take a font without a Unicode table to be in code page CP, and lay out\n"
    "                  fonts read through FreeType in it (437, 850, 866, koi8-r, iso-8859-5 ...)\n",
    "\nMIRTAVON  :  ENVIRONMENT VARIABLES\n\n",
    "MIRTAVON_DISPLAY            :  sdl (a window), terminal or headless\n"
    "                               (a terminal of 80 x 10 or more; below 50 lines a view of the rows)\n",
    "MIRTAVON_WINDOW             :  The window: xcb (X11 itself) or sdl (SDL2)\n",
    "MIRTAVON_SCRIPT             :  Script of the headless display (\"-\": standard input)\n",
    "MIRTAVON_SCALE              :  The window's scale where --scale is not given\n",
    "MIRTAVON_DOTS               :  The cells' width (8 or 9) where --dots is not given\n",
    "MIRTAVON_ASPECT             :  1: the screen at 4:3, as --aspect\n",
    "MIRTAVON_CODEPAGE           :  The code page where --codepage is not given\n",
    "MIRTAVON_FAIL_ALLOC         :  Make the Nth allocation of memory fail\n",
    "MIRTAVON_TRACE_FIRST_FRAME  :  File given the time the window's first frame shows\n",
    "\nMIRTAVON  :  KEYS (all of them: HELP)\n\n",
    "F12            :  Save the font under a name, in the format its ending names (.psf .bdf\n"
    "                  .png .h .vgx ...); in the window also Ctrl+Shift+S\n",
    "\n\n",
};

// The usage written on standard error before an option the program does not know refuses.
inline constexpr char kUsage[] =
    "Usage: mirtavon [OPTION]... [FILE]\n"
    "       mirtavon --convert IN OUT [--to FORMAT] [--scale N]\n"
    "Try \"mirtavon --help\" for the options.\n";

// The formats "--to" takes, as the messages that refuse a format name them: "psf1, psf2, bdf,
// png, c or raw".
// The formats --to takes: "psf" (the input's version where it holds the font) and each row's tag.
inline std::string toformats() { return "psf, " + font::formattags(", ", " or "); }

// What one argument of the command line asks the editor for. help, version, reset, test, bare
// and toolong end the program; open and path read their font, scale and fit choose the window's
// size, and the next step follows.
struct ArgStep {
  enum class Action { help, version, reset, test, open, path, scale, fit, bare, toolong };
  Action action = Action::help;
  std::string name;  // test, open: the font file's name, ".vgx" added without a "."; path: the
                     // argument itself, a font file's name as it stands; toolong: either name;
                     // bare: the option itself; scale: the argument after "--scale"
};

// The arguments of "--convert": the files IN and OUT, or the inputs and the folder DIR of a
// batch, and the options of the output.
struct Request {
  std::vector<std::string> files;  // every argument that is no option, in order
  // "--convert IN... DIR": more than two files, or a last one that ends in "/" or is a folder.
  // Each file but the last is converted into DIR under its own name, in the format of "--to".
  bool batch = false;
  std::optional<font::Format> to;  // "--to": the output's format, in place of OUT's name
  // "--to psf": the output is PSF in the input's version where that holds it, as OUT's name
  // ".psf" asks (font::keptformat); "--to psf1" and "--to psf2" force theirs.
  bool keepversion = false;
  std::optional<int> scale;        // "--scale": a PNG sheet's scale, 1 to 16
};

// What the command line asks for.
struct Options {
  // "--convert" anywhere among the arguments: the program converts `request` and ends. The
  // other arguments are then the conversion's, and there are no steps.
  bool convert = false;
  Request request;
  // "--height 8|14|16": the glyph height of fonts read through FreeType; the last one counts.
  int height = 16;
  // "--dots 8|9": the width of the cells shown; the last one counts, else MIRTAVON_DOTS.
  // Nothing when neither gives one.
  std::optional<int> dots;
  // "--aspect", else MIRTAVON_ASPECT=1: the screen shown at 4:3.
  bool aspect = false;
  // MIRTAVON_SCALE: the window's scale (1 to platform::kMaxWindowScale) where no "--scale"
  // step chooses one; empty when not set.
  std::string windowscale;
  // "--codepage NAME" (the last one), else MIRTAVON_CODEPAGE: a name font::codepagetable takes,
  // in lower case; empty when neither names one.
  std::string codepage;
  // The editor's steps in order, up to the first that ends the program; arguments that ask
  // for nothing are left out.
  std::vector<ArgStep> steps;
  // What is wrong with the arguments, when not empty: the program says "mirtavon: " and this
  // on standard error and ends with exit code 1 before it does anything else.
  std::string error;
  // The error is a fault of usage, ended with exit code 2 as an unknown option is: a batch
  // without "--to", whose folder names no format.
  bool usagefault = false;
  // The first argument "--..." that is no option of the editor's, when not empty: the program
  // names it with the usage on standard error and ends with exit code 2 before anything else.
  std::string unknown;
};

// Reads the command line and the options' environment variables. Nothing is done here: no
// file is opened, nothing is printed.
//
// MIRTAVON_SCALE, MIRTAVON_DOTS and MIRTAVON_ASPECT are checked first, in that order, each
// where it is set and not empty: a value that means nothing is the error before any argument
// is looked at, and the command line's options stand over them. MIRTAVON_CODEPAGE is read last,
// where no "--codepage" names a code page and there is no other error.
//
// With "--convert" the arguments are taken in order, each option with its value ("--height",
// "--to", "--scale", "--codepage"), the rest as files, which must be two or more; the first
// fault is the error. Two files whose last neither ends in "/" nor is a folder are IN and OUT;
// any others are a batch, which needs "--to". Otherwise every "--height", "--dots" and
// "--codepage" is checked with the argument after it, wherever it stands (the first fault
// there is the error, whichever step comes first), "--aspect" is taken wherever it stands,
// and the other arguments become steps:
// "/?", "-h", "--help", "--version", "/r", "/t:" or "/l:" anywhere in the argument (its name
// follows the option), "--scale" with the argument after it and "--fit". Any other argument
// "--..." is unknown, wherever it stands; a "/x" switch the editor does not know is left out;
// every other argument (not empty) is a font file's path, opened as "/l:" opens its name. An
// argument that starts with "/" is such a path only where it holds a second "/" or names a file
// that exists. Whether that file exists and whether a conversion's last file is a folder are
// the only things looked at here.
Options readoptions(int argc, const char* const* argv);

}  // namespace editor
