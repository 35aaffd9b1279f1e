// The command line read into Options (options.h): first whether it is a conversion, then either
// the conversion's arguments in order, or the heights and the editor's steps.
#include "editor/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "font/font.h"
#include "platform/files.h"
#include "tui/tui.h"

namespace editor {

namespace {

bool hasargument(int argc, const char* const* argv, const char* wanted) {
  for (int n = 1; n < argc; ++n)
    if (std::strcmp(argv[n], wanted) == 0) return true;
  return false;
}

// "--height VALUE": the height, or the error when VALUE is no height. False on the error.
bool takeheight(const std::string& value, Options& options) {
  if (value != "8" && value != "14" && value != "16") {
    options.error = "--height " + value + ": not a height (8, 14 or 16)";
    return false;
  }
  options.height = std::stoi(value);
  return true;
}

// "--dots VALUE": the width of the cells shown, or the error when VALUE is neither 8 nor 9.
bool takedots(const std::string& value, Options& options) {
  if (value != "8" && value != "9") {
    options.error = "--dots " + value + ": not a width of cells (8 or 9)";
    return false;
  }
  options.dots = std::stoi(value);
  return true;
}

// "--codepage NAME" (or MIRTAVON_CODEPAGE, `from`): a code page this system has, kept in lower
// case; an unknown name is the error, with the names there are.
bool takecodepage(const std::string& name, Options& options, const std::string& from = "--codepage") {
  if (!font::codepagetable(name)) {
    options.error = from + " " + name + ": not a code page (" + font::codepagenames() + ")";
    return false;
  }
  options.codepage = font::lowercase(name);
  return true;
}

// "--scale VALUE" of a conversion: a whole number from 1 to 16, as strtol reads it.
bool takepngscale(const std::string& value, Options& options) {
  char* end = nullptr;
  errno = 0;
  const long scale = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || scale < 1 || scale > 16) {
    options.error = "--scale " + value + ": not a scale from 1 to 16";
    return false;
  }
  options.request.scale = static_cast<int>(scale);
  return true;
}

bool taketo(const std::string& value, Options& options) {
  options.request.to = font::formatfortag(value);
  if (!options.request.to) options.error = "--to " + value + ": not a format (" + toformats() + ")";
  return options.request.to.has_value();
}

// Whether the files of a conversion are a batch: more than IN and OUT, or a last one that is a
// folder, named as one ("fonts/") or found to be one.
bool isbatch(const std::vector<std::string>& files) {
  const std::string& last = files.back();
  return files.size() > 2 || last.ends_with('/') || platform::find_folder(last).ok();
}

// The arguments of a conversion: options anywhere, the other arguments the files, two or more.
void readrequest(int argc, const char* const* argv, Options& options) {
  for (int n = 1; n < argc; ++n) {
    const std::string argument = argv[n];
    if (argument == "--convert") continue;
    if (argument != "--height" && argument != "--to" && argument != "--scale" && argument != "--codepage") {
      options.request.files.push_back(argument);
      continue;
    }
    if (n + 1 >= argc) {
      options.error = argument + ": needs a value";
      return;
    }
    const std::string value = argv[++n];
    const bool taken = argument == "--height"     ? takeheight(value, options)
                       : argument == "--to"       ? taketo(value, options)
                       : argument == "--codepage" ? takecodepage(value, options)
                                                  : takepngscale(value, options);
    if (!taken) return;
  }
  Request& request = options.request;
  if (request.files.size() < 2) {
    options.error = "--convert: needs two files, IN and OUT";
    return;
  }
  request.batch = isbatch(request.files);
  if (request.batch && !request.to) {
    options.error = request.files.back() + ": a folder names no format (give --to " + toformats() + ")";
    options.usagefault = true;
  }
}

// Every "--height", "--dots" and "--codepage" of the editor's command line with the argument
// after it, and every "--aspect", even where that argument is the value of another option or
// follows a step that ends the program.
void readsettings(int argc, const char* const* argv, Options& options) {
  for (int n = 1; n < argc; ++n) {
    const bool height = std::strcmp(argv[n], "--height") == 0;
    const bool dots = std::strcmp(argv[n], "--dots") == 0;
    const bool codepage = std::strcmp(argv[n], "--codepage") == 0;
    if (std::strcmp(argv[n], "--aspect") == 0) options.aspect = true;
    if (!height && !dots && !codepage) continue;
    if (n + 1 >= argc) {
      options.error = std::string(argv[n]) + ": needs a value";
      return;
    }
    const std::string value = argv[n + 1];
    const bool taken = height ? takeheight(value, options)
                       : dots ? takedots(value, options)
                              : takecodepage(value, options);
    if (!taken) return;
  }
}

// MIRTAVON_CODEPAGE, where no "--codepage" names one.
void readcodepagevariable(Options& options) {
  const char* name = std::getenv("MIRTAVON_CODEPAGE");
  if (options.codepage.empty() && name && *name) takecodepage(name, options, "MIRTAVON_CODEPAGE");
}

bool ends(ArgStep::Action action) {
  return action != ArgStep::Action::open && action != ArgStep::Action::path && action != ArgStep::Action::scale &&
         action != ArgStep::Action::fit;
}

// Whether argument n is the value readsettings takes after a "--height", "--dots" or
// "--codepage", even where that option is itself the value of another.
bool settingvalue(const char* const* argv, int n) {
  if (n < 2) return false;
  for (const char* option : {"--height", "--dots", "--codepage"})
    if (std::strcmp(argv[n - 1], option) == 0) return true;
  return false;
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

// Whether an argument "--..." is an option of the editor's ("--convert" has been dealt with).
bool ouroption(const char* argument) {
  for (const char* option : {"--help", "--version", "--scale", "--fit", "--height", "--dots", "--codepage",
                             "--aspect"})
    if (std::strcmp(argument, option) == 0) return true;
  return false;
}

// The options whose value is the argument after them.
bool takesvalue(const char* argument) {
  return std::strcmp(argument, "--height") == 0 || std::strcmp(argument, "--dots") == 0 ||
         std::strcmp(argument, "--codepage") == 0 || std::strcmp(argument, "--scale") == 0;
}

// The first argument "--..." of the editor's command line that is no option of its own; the
// values of the options that take one are not looked at.
void readunknown(int argc, const char* const* argv, Options& options) {
  for (int n = 1; n < argc; ++n) {
    if (takesvalue(argv[n])) {
      ++n;
    } else if (settingvalue(argv, n)) {
      continue;
    } else if (std::strncmp(argv[n], "--", 2) == 0 && !ouroption(argv[n])) {
      options.unknown = argv[n];
      return;
    }
  }
}

// Whether an argument that none of the options claims names a font file: any argument but an
// empty one, and, where it starts with "/" as a switch does, one that holds a second "/" or
// names a file that is there ("/usr/share/consolefonts/x.psf.gz" or "/font.psf", never "/R").
bool namesfile(const char* argument) {
  if (argument[0] == 0) return false;
  if (argument[0] != '/') return true;
  return std::strchr(argument + 1, '/') != nullptr || platform::file_exists(argument);
}

// The step of a font file named by its path: the argument as it stands, nothing added, since
// a path names the file exactly as the system lists it (a folder's "." would make the ".vgx"
// rule of "/l:" guess wrong). A path longer than filename holds is refused, never cut short.
ArgStep pathstep(const char* argument) {
  const std::string name = argument;
  if (name.size() > static_cast<std::size_t>(font::kFilenameChars)) return {ArgStep::Action::toolong, name};
  return {ArgStep::Action::path, name};
}

// The editor's steps in order, up to the first that ends the program.
void readsteps(int argc, const char* const* argv, Options& options) {
  std::vector<ArgStep>& steps = options.steps;
  for (int n = 1; n < argc && (steps.empty() || !ends(steps.back().action)); ++n) {
    const char* argument = argv[n];
    if (std::strcmp(argument, "--height") == 0 || std::strcmp(argument, "--dots") == 0 ||
        std::strcmp(argument, "--codepage") == 0) {
      ++n;  // its value was taken by readsettings
      continue;
    }
    if (std::strcmp(argument, "--aspect") == 0) continue;  // taken by readsettings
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
    } else if (namesfile(argument) && !settingvalue(argv, n)) {
      steps.push_back(pathstep(argument));
    }
  }
}

}  // namespace

Options readoptions(int argc, const char* const* argv) {
  Options options;
  options.convert = hasargument(argc, argv, "--convert");
  if (options.convert) {
    readrequest(argc, argv, options);
    if (options.error.empty()) readcodepagevariable(options);
    return options;
  }
  readunknown(argc, argv, options);
  if (!options.unknown.empty()) return options;
  readsettings(argc, argv, options);
  if (options.error.empty()) readcodepagevariable(options);
  if (options.error.empty()) readsteps(argc, argv, options);
  return options;
}

}  // namespace editor
