// The command line read into Options, with nothing done: which arguments become steps, which
// height counts, what a conversion's request holds, and which fault is reported when several
// are there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/options.h"
#include "font/font.h"

namespace {

using editor::ArgStep;

const char* actionname(ArgStep::Action action) {
  switch (action) {
    case ArgStep::Action::help:
      return "help";
    case ArgStep::Action::version:
      return "version";
    case ArgStep::Action::reset:
      return "reset";
    case ArgStep::Action::test:
      return "test";
    case ArgStep::Action::open:
      return "open";
    case ArgStep::Action::path:
      return "path";
    case ArgStep::Action::scale:
      return "scale";
    case ArgStep::Action::fit:
      return "fit";
    case ArgStep::Action::bare:
      return "bare";
    case ArgStep::Action::toolong:
      return "toolong";
  }
  return "?";
}

std::string tagof(font::Format format) {
  for (const char* tag : {"psf1", "psf2", "bdf", "png", "c", "raw"})
    if (font::formatfortag(tag) == format) return tag;
  return "?";
}

// Options in one line: "error: ..." (with "convert " first for a conversion's, "convert usage
// error: " for one that ends with the usage's exit code), else the
// height (the cells' width and the aspect where given) and the conversion's request or the
// editor's steps, "action(name)".
std::string describe(const editor::Options& options) {
  if (!options.unknown.empty()) return "unknown: " + options.unknown;
  if (!options.error.empty())
    return (options.usagefault ? "convert usage error: " : options.convert ? "convert error: " : "error: ") +
           options.error;
  std::string text = "height " + std::to_string(options.height);
  if (options.dots) text += " dots " + std::to_string(*options.dots);
  if (options.aspect) text += " aspect";
  if (!options.codepage.empty()) text += " codepage " + options.codepage;
  if (!options.windowscale.empty()) text += " window " + options.windowscale;
  if (options.convert) {
    text += options.request.batch ? " convert batch" : " convert";
    for (const std::string& file : options.request.files) text += " " + file;
    if (options.request.to) text += " --to " + tagof(*options.request.to);
    if (options.request.scale) text += " --scale " + std::to_string(*options.request.scale);
    return text;
  }
  for (const ArgStep& step : options.steps) {
    text += std::string(" ") + actionname(step.action);
    if (!step.name.empty()) text += "(" + step.name + ")";
  }
  return text;
}

std::string read(std::vector<std::string> args) {
  args.insert(args.begin(), "mirtavon");
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  return describe(editor::readoptions(static_cast<int>(argv.size()), argv.data()));
}

struct Case {
  std::vector<std::string> args;
  std::string options;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += "[" + arg + "] ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(read(c.args), c.options);
  }
}

TEST(Options, TheEditorsStepsInOrderUpToTheFirstThatEnds) {
  const std::string longest(font::kFilenameChars - 4, 'n');
  check({
      {{}, "height 16"},
      {{"/l:a", "--scale", "2", "--fit", "/l:b.fnt"}, "height 16 open(a.vgx) scale(2) fit open(b.fnt)"},
      {{"/l:a", "/t:b", "/l:c", "/?"}, "height 16 open(a.vgx) test(b.vgx)"},
      {{"/?", "/l:bad", "--scale", "0"}, "height 16 help"},
      {{"-h", "/r"}, "height 16 help"},
      {{"--help"}, "height 16 help"},
      {{"--version", "/?"}, "height 16 version"},
      {{"/r", "/?"}, "height 16 reset"},
      {{"/l:", "/?"}, "height 16 bare(/l:)"},
      {{"x/t:"}, "height 16 test(:.vgx)"},
      {{"/l:" + longest}, "height 16 open(" + longest + ".vgx)"},
      {{"/l:" + longest + "n"}, "height 16 toolong(" + longest + "n.vgx)"},
      // Options match exactly, case and all.
      {{"/R", "/T:a", "/L:a", "/?"}, "height 16 help"},
      // "--scale" takes the next argument whatever it is, checked only when the step is done.
      {{"--scale", "/?"}, "height 16 scale(/?)"},
      {{"--scale", "+2", "/r"}, "height 16 scale(+2) reset"},
      {{"/l:a", "--scale"}, "height 16 open(a.vgx) scale"},
  });
}

// An argument no option claims: a font file's path as it stands, unless it is empty or a "/x"
// switch (a "/" first, no second "/", no such file); an unknown "--..." anywhere refuses the
// command line, the values of options aside.
TEST(Options, ArgumentsNoOptionClaims) {
  const std::string longest(font::kFilenameChars, 'p');
  check({
      {{"font.psf.gz"}, "height 16 path(font.psf.gz)"},
      {{"font"}, "height 16 path(font)"},  // no ".vgx": the file is named exactly
      {{"dir.d/font"}, "height 16 path(dir.d/font)"},
      {{"a.psf", "/l:b", "c.bdf"}, "height 16 path(a.psf) open(b.vgx) path(c.bdf)"},
      {{"-r", "/?"}, "height 16 path(-r) help"},
      {{"a.psf", "/r", "b.psf"}, "height 16 path(a.psf) reset"},
      {{"--scale", "2", "a.psf"}, "height 16 scale(2) path(a.psf)"},
      {{"--height", "14", "--aspect", "a.psf"}, "height 14 aspect path(a.psf)"},
      {{""}, "height 16"},
      // A "/" first: a path with a second "/", or a file that is there; else a switch, left out.
      {{"/usr/share/consolefonts/koi8-8x16.psf.gz"}, "height 16 path(/usr/share/consolefonts/koi8-8x16.psf.gz)"},
      {{"/nowhere/x"}, "height 16 path(/nowhere/x)"},
      {{"/R", "/T:x", "/x.psf"}, "height 16"},
      {{"/tmp"}, "height 16 path(/tmp)"},  // there, so a path (opening it is refused then)
      // The options' own tests come first: "/l:" anywhere in a path still makes it "/l:", its
      // name from the argument's fourth character.
      {{"/a/l:b"}, "height 16 open(l:b.vgx)"},
      {{"--scale", "--height", "8"}, "height 8 scale(--height)"},  // "8" is the height's value
      {{longest}, "height 16 path(" + longest + ")"},
      {{longest + "p"}, "height 16 toolong(" + longest + "p)"},
      // "--..." that is no option of the editor's, wherever it stands.
      {{"--frobnicate"}, "unknown: --frobnicate"},
      {{"/?", "--helpx"}, "unknown: --helpx"},
      {{"--height", "12", "--to"}, "unknown: --to"},
      {{"--"}, "unknown: --"},
      {{"-h", "--HELP"}, "unknown: --HELP"},
      {{"--scale", "--frob"}, "height 16 scale(--frob)"},
      {{"--height", "--x"}, "error: --height --x: not a height (8, 14 or 16)"},
      // A conversion keeps its own rules: every other argument is a file.
      {{"--convert", "--frob", "b.psf"}, "height 16 convert --frob b.psf"},
  });
}

// Every "--height" is checked before any step, wherever it stands: its fault wins over a step
// before it, and the value of another option that is "--height" still counts.
TEST(Options, EveryHeightIsCheckedBeforeAnyStep) {
  check({
      {{"--height", "14", "/l:a"}, "height 14 open(a.vgx)"},
      {{"/l:a", "--height", "8", "--height", "14"}, "height 14 open(a.vgx)"},
      {{"/?", "--height", "14"}, "height 14 help"},
      {{"/?", "--height", "12"}, "error: --height 12: not a height (8, 14 or 16)"},
      {{"/l:x", "--height", "x"}, "error: --height x: not a height (8, 14 or 16)"},
      {{"/r", "--height"}, "error: --height: needs a value"},
      {{"--height", "14", "--height", "/l:a"}, "error: --height /l:a: not a height (8, 14 or 16)"},
      {{"--height", "--height", "8"}, "error: --height --height: not a height (8, 14 or 16)"},
      {{"--scale", "--height", "8"}, "height 8 scale(--height)"},
      {{"--scale", "--height"}, "error: --height: needs a value"},
  });
}

// "--convert" anywhere makes every argument the conversion's: options with their values in
// order, the rest files; the first fault in order is reported.
// "--dots" is read as "--height" is, before any step and wherever it stands, the last one
// counting; "--aspect" takes no value and is no step.
TEST(Options, DotsAndAspectAreReadBeforeAnyStep) {
  check({
      {{"--dots", "9", "/l:a"}, "height 16 dots 9 open(a.vgx)"},
      {{"/l:a", "--dots", "9", "--dots", "8"}, "height 16 dots 8 open(a.vgx)"},
      {{"/?", "--aspect", "--dots", "9"}, "height 16 dots 9 aspect help"},
      {{"--aspect", "--scale", "1", "--fit"}, "height 16 aspect scale(1) fit"},
      {{"--height", "8", "--dots", "9"}, "height 8 dots 9"},
      {{"/?", "--dots", "16"}, "error: --dots 16: not a width of cells (8 or 9)"},
      {{"--dots", "09"}, "error: --dots 09: not a width of cells (8 or 9)"},
      {{"--dots", "--aspect"}, "error: --dots --aspect: not a width of cells (8 or 9)"},
      {{"/r", "--dots"}, "error: --dots: needs a value"},
      {{"--dots", "7", "--height", "12"}, "error: --dots 7: not a width of cells (8 or 9)"},
      {{"--height", "12", "--dots", "7"}, "error: --height 12: not a height (8, 14 or 16)"},
      {{"--scale", "--dots", "9"}, "height 16 dots 9 scale(--dots)"},
  });
}

TEST(Options, AConversionTakesEveryArgument) {
  check({
      {{"--convert", "a", "b"}, "height 16 convert a b"},
      {{"a", "--to", "psf1", "--convert", "b", "--height", "14", "--scale", "2"},
       "height 14 convert a b --to psf1 --scale 2"},
      {{"--convert", "--convert", "/l:a", "/?"}, "height 16 convert /l:a /?"},
      {{"/?", "--convert", "a", "b"},
       "convert usage error: b: a folder names no format (give --to psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "a", "b", "--to", "psf1", "--to", "png", "--scale", "2", "--scale", "3"},
       "height 16 convert a b --to png --scale 3"},
      {{"--convert", "a"}, "convert error: --convert: needs two files, IN and OUT"},
      {{"--convert", "a", "b", "c"},
       "convert usage error: c: a folder names no format (give --to psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "a", "b", "--height", "x"}, "convert error: --height x: not a height (8, 14 or 16)"},
      {{"--convert", "a", "b", "--height"}, "convert error: --height: needs a value"},
      {{"--convert", "a", "b", "--scale"}, "convert error: --scale: needs a value"},
      {{"--convert", "a", "b", "--to"}, "convert error: --to: needs a value"},
      {{"--convert", "--to", "ttf", "a"},
       "convert error: --to ttf: not a format (psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "a", "b", "--to", "ttf", "--height", "12"},
       "convert error: --to ttf: not a format (psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "--height", "12", "--to", "ttf", "a", "b"},
       "convert error: --height 12: not a height (8, 14 or 16)"},
      // A value is taken whatever it is, "--height" and "--convert" among them.
      {{"--to", "--height", "--convert", "a", "b"},
       "convert error: --to --height: not a format (psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--height", "--convert", "a", "b"}, "convert error: --height --convert: not a height (8, 14 or 16)"},
  });
}

// Inputs and a folder: more than two files, or a last one that ends in "/" or is a folder that
// exists ("." and "/" always do). A batch needs "--to", but the faults of the options come
// first.
TEST(Options, ABatchIsToldByItsFilesAndNeedsTo) {
  check({
      {{"--convert", "a", "b", "c", "--to", "psf2"}, "height 16 convert batch a b c --to psf2"},
      {{"--convert", "a", "d/", "--to", "bdf"}, "height 16 convert batch a d/ --to bdf"},
      {{"--convert", "--to", "raw", "a", "."}, "height 16 convert batch a . --to raw"},
      {{"--convert", "a", "/", "--to", "c"}, "height 16 convert batch a / --to c"},
      {{"--convert", "a", "./b.psf"}, "height 16 convert a ./b.psf"},
      {{"--convert", "a", "."},
       "convert usage error: .: a folder names no format (give --to psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "a", "b", "d/"},
       "convert usage error: d/: a folder names no format (give --to psf, psf1, psf2, bdf, png, c or raw)"},
      {{"--convert", "a", "b", "d/", "--scale", "0"}, "convert error: --scale 0: not a scale from 1 to 16"},
      {{"--convert", "a", "d/", "--to", "ttf"},
       "convert error: --to ttf: not a format (psf, psf1, psf2, bdf, png, c or raw)"},
  });
}

// A conversion's "--scale" is read as strtol reads a number: a sign and leading blanks pass.
TEST(Options, AConversionsScale) {
  check({
      {{"--convert", "a", "b", "--scale", "+2"}, "height 16 convert a b --scale 2"},
      {{"--convert", "a", "b", "--scale", " 3"}, "height 16 convert a b --scale 3"},
      {{"--convert", "a", "b", "--scale", "16"}, "height 16 convert a b --scale 16"},
      {{"--convert", "a", "b", "--scale", "17"}, "convert error: --scale 17: not a scale from 1 to 16"},
      {{"--convert", "a", "b", "--scale", "0"}, "convert error: --scale 0: not a scale from 1 to 16"},
      {{"--convert", "a", "b", "--scale", "3 "}, "convert error: --scale 3 : not a scale from 1 to 16"},
      {{"--convert", "a", "b", "--scale", ""}, "convert error: --scale : not a scale from 1 to 16"},
      {{"--convert", "a", "b", "--scale", "99999999999999999999"},
       "convert error: --scale 99999999999999999999: not a scale from 1 to 16"},
  });
}

}  // namespace

// "--codepage" is taken wherever it stands, with the editor's steps and in a conversion, the
// last one counting, in lower case; its value is never a file or a step, and a name that is no
// code page is the error.
TEST(Options, TheCodePageWhereverItStands) {
  check({
      {{"--codepage", "KOI8-R", "/l:a"}, "height 16 codepage koi8-r open(a.vgx)"},
      {{"/?", "--codepage", "866", "--codepage", "850"}, "height 16 codepage 850 help"},
      {{"/l:a", "--codepage", "/l:b"},
       "error: --codepage /l:b: not a code page (" + font::codepagenames() + ")"},
      {{"/l:a", "--codepage"}, "error: --codepage: needs a value"},
      {{"a", "--codepage", "cp1251", "--convert", "b"}, "height 16 codepage cp1251 convert a b"},
      {{"--convert", "a", "b", "--codepage", "cp125"},
       "convert error: --codepage cp125: not a code page (" + font::codepagenames() + ")"},
  });
}

// The options' environment variables: MIRTAVON_SCALE, MIRTAVON_DOTS and MIRTAVON_ASPECT are
// checked before any argument, a fault of theirs first, and the command line stands over them;
// MIRTAVON_CODEPAGE counts only where no "--codepage" is given, its fault after the arguments'.
TEST(Options, TheVariablesOfTheOptions) {
  struct Case {
    const char* variable;
    const char* value;
    std::vector<std::string> args;
    std::string options;
  };
  const std::string notcodepage =
      "MIRTAVON_CODEPAGE nonsense: not a code page (" + font::codepagenames() + ")";
  const std::vector<Case> cases = {
      {"MIRTAVON_DOTS", "9", {"/l:a"}, "height 16 dots 9 open(a.vgx)"},
      {"MIRTAVON_DOTS", "9", {"--dots", "8"}, "height 16 dots 8"},
      {"MIRTAVON_DOTS", "", {}, "height 16"},
      {"MIRTAVON_DOTS", "7", {"--frob"}, "error: MIRTAVON_DOTS=\"7\" is not a width of cells (8 or 9)"},
      {"MIRTAVON_DOTS",
       "7",
       {"--convert", "a", "b"},
       "error: MIRTAVON_DOTS=\"7\" is not a width of cells (8 or 9)"},
      {"MIRTAVON_ASPECT", "1", {}, "height 16 aspect"},
      {"MIRTAVON_ASPECT", "0", {"--aspect"}, "height 16 aspect"},
      {"MIRTAVON_ASPECT", "yes", {"--dots", "7"}, "error: MIRTAVON_ASPECT=\"yes\" is not 0 or 1"},
      {"MIRTAVON_SCALE", "016", {"--scale", "2"}, "height 16 window 016 scale(2)"},
      {"MIRTAVON_SCALE",
       "17",
       {"--height", "12"},
       "error: MIRTAVON_SCALE=\"17\" is not a whole number from 1 to 16"},
      {"MIRTAVON_SCALE", "+2", {}, "error: MIRTAVON_SCALE=\"+2\" is not a whole number from 1 to 16"},
      {"MIRTAVON_CODEPAGE", "KOI8-R", {"/l:a"}, "height 16 codepage koi8-r open(a.vgx)"},
      {"MIRTAVON_CODEPAGE", "nonsense", {"--codepage", "850"}, "height 16 codepage 850"},
      {"MIRTAVON_CODEPAGE", "nonsense", {"--height", "12"}, "error: --height 12: not a height (8, 14 or 16)"},
      {"MIRTAVON_CODEPAGE", "nonsense", {"/?"}, "error: " + notcodepage},
      {"MIRTAVON_CODEPAGE", "nonsense", {"--convert", "a", "b"}, "convert error: " + notcodepage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    ASSERT_EQ(setenv(c.variable, c.value, 1), 0);
    const std::string options = read(c.args);
    unsetenv(c.variable);
    EXPECT_EQ(options, c.options);
  }
}
