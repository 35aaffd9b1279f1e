// The command line and the environment read into Options (options.h) from one table of the
// options: each row its spellings, what it is to the editor and to a conversion, how its value
// is taken, and its environment variable. First the variables read before the arguments, then
// whether it is a conversion, then either the conversion's arguments in order, or the editor's
// settings and steps; last the variables that stand where their option is not given.
#include "editor/options.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "font/font.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

namespace {

// ---- How values are taken ----
// Each takes the value of an option (`from` its spelling) or of its environment variable
// (`from` the variable's name) into options; false, with the error set, for a value the option
// does not take.
using Take = bool (*)(const std::string& value, const std::string& from, Options& options);

// "--height VALUE": the height of fonts read through FreeType.
bool takeheight(const std::string& value, const std::string& from, Options& options) {
  if (value != "8" && value != "14" && value != "16") {
    options.error = from + " " + value + ": not a height (8, 14 or 16)";
    return false;
  }
  options.height = std::stoi(value);
  return true;
}

// "--dots VALUE": the width of the cells shown, 8 or 9.
bool takedots(const std::string& value, const std::string& from, Options& options) {
  if (value != "8" && value != "9") {
    options.error = from + " " + value + ": not a width of cells (8 or 9)";
    return false;
  }
  options.dots = std::stoi(value);
  return true;
}

// MIRTAVON_DOTS: as "--dots", in the variable's own words.
bool takedotsvariable(const std::string& value, const std::string& from, Options& options) {
  if (value != "8" && value != "9") {
    options.error = from + "=\"" + value + "\" is not a width of cells (8 or 9)";
    return false;
  }
  options.dots = std::stoi(value);
  return true;
}

// "--aspect", which takes no value.
bool takeaspect(const std::string&, const std::string&, Options& options) {
  options.aspect = true;
  return true;
}

// MIRTAVON_ASPECT: 1 for the screen at 4:3, 0 for not.
bool takeaspectvariable(const std::string& value, const std::string& from, Options& options) {
  if (value != "0" && value != "1") {
    options.error = from + "=\"" + value + "\" is not 0 or 1";
    return false;
  }
  options.aspect = value == "1";
  return true;
}

// "--codepage NAME" or MIRTAVON_CODEPAGE: a code page this system has, kept in lower case; an
// unknown name is the error, with the names there are.
bool takecodepage(const std::string& name, const std::string& from, Options& options) {
  if (!font::codepagetable(name)) {
    options.error = from + " " + name + ": not a code page (" + font::codepagenames() + ")";
    return false;
  }
  options.codepage = font::lowercase(name);
  return true;
}

// MIRTAVON_SCALE: the window's scale, a whole number from 1 to platform::kMaxWindowScale in
// digits alone, as platform::set_window_scale takes it.
bool takewindowscale(const std::string& value, const std::string& from, Options& options) {
  int scale = 0;
  for (char c : value) {
    scale = c >= '0' && c <= '9' ? scale * 10 + (c - '0') : platform::kMaxWindowScale + 1;
    if (scale > platform::kMaxWindowScale) break;
  }
  if (scale < 1 || scale > platform::kMaxWindowScale) {
    options.error = from + "=\"" + value + "\" is not a whole number from 1 to " +
                    std::to_string(platform::kMaxWindowScale);
    return false;
  }
  options.windowscale = value;
  return true;
}

// "--scale VALUE" of a conversion: a whole number from 1 to 16, as strtol reads it.
bool takepngscale(const std::string& value, const std::string& from, Options& options) {
  char* end = nullptr;
  errno = 0;
  const long scale = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || scale < 1 || scale > 16) {
    options.error = from + " " + value + ": not a scale from 1 to 16";
    return false;
  }
  options.request.scale = static_cast<int>(scale);
  return true;
}

// "--to FORMAT": a format's tag, or "psf" for PSF in the version the input keeps.
bool taketo(const std::string& value, const std::string& from, Options& options) {
  const std::optional<font::ToFormat> to = font::formatforto(value);
  if (!to) {
    options.error = from + " " + value + ": not a format (" + toformats() + ")";
    return false;
  }
  options.request.to = to->format;
  options.request.keepversion = to->keeps;
  return true;
}

// ---- The table of options ----

// What an option is on the editor's command line.
enum class Role {
  none,     // not the editor's: a conversion's alone
  setting,  // taken wherever it stands, every time it stands there, before any step
  step,     // one of the editor's steps, in order
};

// When an option's environment variable is read.
enum class When {
  first,     // before the command line, a fault there before any of the arguments'
  fallback,  // after the command line, and only where the option is not given
};

struct Variable {
  const char* name;  // nullptr: the option has none
  Take take;
  When when;
};

struct OptionRow {
  std::array<const char*, 3> spellings;  // matched exactly; nullptr past the last
  bool within;                           // matched anywhere in an argument, the name after it
  bool value;                            // takes the argument after it
  Role editor;                           // what it is on the editor's command line
  ArgStep::Action action;                // a step's (help, unread, for the others)
  bool conversion;                       // taken among the arguments of "--convert"
  Take take;                             // how its value is taken, for a setting or a conversion
  Variable variable;
};

constexpr const char* kConvert = "--convert";

using enum Role;
using enum When;
using Action = ArgStep::Action;

// One row an option, a spelling that means one thing to the editor and another to a
// conversion one row each. The rows' variables are read in this order.
// clang-format off
constexpr OptionRow kOptions[] = {
    // spellings                       within value  editor   action           conversion take     variable
    {{"/?", "-h", "--help"},           false, false, step,    Action::help,    false, nullptr,      {}},
    {{"--version"},                    false, false, step,    Action::version, false, nullptr,      {}},
    {{"/r"},                           false, false, step,    Action::reset,   false, nullptr,      {}},
    {{"/t:"},                          true,  false, step,    Action::test,    false, nullptr,      {}},
    {{"/l:"},                          true,  false, step,    Action::open,    false, nullptr,      {}},
    {{"--scale"},                      false, true,  step,    Action::scale,   false, nullptr,
     {"MIRTAVON_SCALE", takewindowscale, first}},
    {{"--fit"},                        false, false, step,    Action::fit,     false, nullptr,      {}},
    {{"--height"},                     false, true,  setting, Action::help,    true,  takeheight,   {}},
    {{"--dots"},                       false, true,  setting, Action::help,    false, takedots,
     {"MIRTAVON_DOTS", takedotsvariable, first}},
    {{"--aspect"},                     false, false, setting, Action::help,    false, takeaspect,
     {"MIRTAVON_ASPECT", takeaspectvariable, first}},
    {{"--codepage"},                   false, true,  setting, Action::help,    true,  takecodepage,
     {"MIRTAVON_CODEPAGE", takecodepage, fallback}},
    {{kConvert},                       false, false, none,    Action::help,    true,  nullptr,      {}},
    {{"--to"},                         false, true,  none,    Action::help,    true,  taketo,       {}},
    {{"--scale"},                      false, true,  none,    Action::help,    true,  takepngscale, {}},
};
// clang-format on

constexpr std::size_t kRows = std::size(kOptions);

bool spelled(const OptionRow& row, const char* argument) {
  for (const char* spelling : row.spellings)
    if (spelling && (row.within ? tui::strin(argument, spelling) : std::strcmp(argument, spelling) == 0))
      return true;
  return false;
}

// The editor's option an argument is spelled exactly as; nullptr for none.
const OptionRow* editoroption(const char* argument) {
  for (const OptionRow& row : kOptions)
    if (row.editor != none && !row.within && spelled(row, argument)) return &row;
  return nullptr;
}

// The editor's option of an argument, those matched within it after the exact ones.
const OptionRow* editorargument(const char* argument) {
  if (const OptionRow* row = editoroption(argument)) return row;
  for (const OptionRow& row : kOptions)
    if (row.editor != none && row.within && spelled(row, argument)) return &row;
  return nullptr;
}

// A conversion's option an argument is spelled as; nullptr for none.
const OptionRow* conversionoption(const char* argument) {
  for (const OptionRow& row : kOptions)
    if (row.conversion && spelled(row, argument)) return &row;
  return nullptr;
}

// The rows given on the command line, by their place in the table.
using Given = std::array<bool, kRows>;

std::size_t indexof(const OptionRow* row) { return static_cast<std::size_t>(row - kOptions); }

// The variables read at `when`, in the rows' order; for a fallback, of the rows not given.
// False on the first fault, which is the error.
bool readvariables(When when, const Given& given, Options& options) {
  for (std::size_t n = 0; n < kRows; ++n) {
    const Variable& variable = kOptions[n].variable;
    if (!variable.name || variable.when != when || given[n]) continue;
    const char* value = std::getenv(variable.name);
    if (value && *value && !variable.take(value, variable.name, options)) return false;
  }
  return true;
}

bool hasargument(int argc, const char* const* argv, const char* wanted) {
  for (int n = 1; n < argc; ++n)
    if (std::strcmp(argv[n], wanted) == 0) return true;
  return false;
}

// Whether the files of a conversion are a batch: more than IN and OUT, or a last one that is a
// folder, named as one ("fonts/") or found to be one.
bool isbatch(const std::vector<std::string>& files) {
  const std::string& last = files.back();
  return files.size() > 2 || last.ends_with('/') || platform::find_folder(last).ok();
}

// The arguments of a conversion: options anywhere, the other arguments the files, two or more.
void readrequest(int argc, const char* const* argv, Options& options, Given& given) {
  for (int n = 1; n < argc; ++n) {
    const OptionRow* row = conversionoption(argv[n]);
    if (!row) {
      options.request.files.push_back(argv[n]);
      continue;
    }
    if (!row->value) continue;  // "--convert" itself
    if (n + 1 >= argc) {
      options.error = std::string(argv[n]) + ": needs a value";
      return;
    }
    given[indexof(row)] = true;
    if (!row->take(argv[n + 1], argv[n], options)) return;
    ++n;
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

bool ends(Action action) {
  return action != Action::open && action != Action::path && action != Action::scale && action != Action::fit;
}

// Whether argument n is the value a setting takes, even where that setting is itself the value
// of another option.
bool settingvalue(const char* const* argv, int n) {
  if (n < 2) return false;
  const OptionRow* row = editoroption(argv[n - 1]);
  return row && row->editor == setting && row->value;
}

// The step of a "/t:" or "/l:" argument: its name is everything from the argument's fourth
// character on, with ".vgx" appended when it holds no ".". The option alone, or with a name that
// ends in "/" (a folder, no file in it), ends the program; a name that filename cannot hold
// whole is refused, never cut short.
ArgStep namestep(Action action, const char* argument) {
  std::string name = argument + 3;
  if (name.empty() || name.back() == '/') return {Action::bare, action == Action::test ? "/t:" : "/l:"};
  if (name.find('.') == std::string::npos) name += ".vgx";
  if (name.size() > static_cast<std::size_t>(font::kFilenameChars)) return {Action::toolong, name};
  return {action, name};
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
  if (name.size() > static_cast<std::size_t>(font::kFilenameChars)) return {Action::toolong, name};
  return {Action::path, name};
}

// The editor's command line in one pass. Each argument is looked at in three ways, each with
// its own rule for the values of options:
//   unknown:  the first "--..." that is no option of the editor's; the argument after an
//             option that takes a value is not looked at;
//   settings: every setting with the argument after it, wherever it stands, even where it is
//             the value of another option or follows a step that ends the program, up to the
//             first fault;
//   steps:    the editor's steps in order, up to the first that ends the program; the argument
//             a setting or a step takes as its value is no step.
struct EditorPass {
  int argc;
  const char* const* argv;
  Options& options;
  Given& given;
  bool unseen = false;   // the argument is a value the look for unknown options passes over
  bool taken = false;    // the argument is a value a setting or a step has taken
  bool settled = false;  // a setting's fault is the error: no later setting is taken
};

void lookforunknown(EditorPass& pass, int n, const OptionRow* row) {
  if (std::exchange(pass.unseen, false)) return;
  if (row && row->value) {
    pass.unseen = true;
  } else if (!row && !settingvalue(pass.argv, n) && std::strncmp(pass.argv[n], "--", 2) == 0 &&
             pass.options.unknown.empty()) {
    pass.options.unknown = pass.argv[n];
  }
}

void takesetting(EditorPass& pass, int n, const OptionRow* row) {
  if (pass.settled || !row || row->editor != setting) return;
  if (row->value && n + 1 >= pass.argc) {
    pass.options.error = std::string(pass.argv[n]) + ": needs a value";
    pass.settled = true;
    return;
  }
  pass.given[indexof(row)] = true;
  if (!row->take(row->value ? pass.argv[n + 1] : "", pass.argv[n], pass.options)) pass.settled = true;
}

// The step of an argument that is a step's option: the argument after it where it takes a
// value (none when it is the last), the name within it for "/t:" and "/l:".
ArgStep optionstep(EditorPass& pass, int n, const OptionRow& row) {
  if (row.within) return namestep(row.action, pass.argv[n]);
  if (!row.value || n + 1 >= pass.argc) return {row.action, ""};
  pass.taken = true;
  return {row.action, pass.argv[n + 1]};
}

void takestep(EditorPass& pass, int n) {
  std::vector<ArgStep>& steps = pass.options.steps;
  if (std::exchange(pass.taken, false) || (!steps.empty() && ends(steps.back().action))) return;
  const char* argument = pass.argv[n];
  if (const OptionRow* row = editorargument(argument)) {
    if (row->editor == step)
      steps.push_back(optionstep(pass, n, *row));
    else
      pass.taken = row->value;  // the setting and its value are takesetting's
  } else if (namesfile(argument) && !settingvalue(pass.argv, n)) {
    steps.push_back(pathstep(argument));
  }
}

void readeditor(int argc, const char* const* argv, Options& options, Given& given) {
  EditorPass pass{argc, argv, options, given};
  for (int n = 1; n < argc; ++n) {
    const OptionRow* row = editoroption(argv[n]);
    lookforunknown(pass, n, row);
    takesetting(pass, n, row);
    takestep(pass, n);
  }
}

}  // namespace

Options readoptions(int argc, const char* const* argv) {
  Options options;
  Given given{};
  if (!readvariables(first, given, options)) return options;
  options.convert = hasargument(argc, argv, kConvert);
  if (options.convert) {
    readrequest(argc, argv, options, given);
    if (options.error.empty()) readvariables(fallback, given, options);
    return options;
  }
  readeditor(argc, argv, options, given);
  // An unknown option is the answer whatever else is wrong; a fault leaves no steps.
  if (!options.unknown.empty()) options.error.clear();
  if (options.unknown.empty() && options.error.empty()) readvariables(fallback, given, options);
  if (!options.unknown.empty() || !options.error.empty()) options.steps.clear();
  return options;
}

}  // namespace editor
