// The command line reader: any arguments (the input split at its zero bytes) give a height of
// 8, 14 or 16, a conversion of two files or a batch with its format unless there is an error,
// and steps of which only the last may end the program, with names that filename can hold
// whole, taken from their argument and never cut short; an unknown option is one of the
// arguments, "--" first, with no steps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/options.h"
#include "font/font.h"
#include "support.h"

using editor::ArgStep;
using fuzz::require;

namespace {

// Whether `name` is the name an option argument gives: everything after its third
// character, with ".vgx" added when that holds no ".".
bool named_by(const std::string& argument, const std::string& name) {
  if (argument.size() <= 3) return false;
  std::string given = argument.substr(3);
  if (given.find('.') == std::string::npos) given += ".vgx";
  return given == name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"mirtavon"};
  std::string current;
  for (std::size_t n = 0; n < size; ++n) {
    if (data[n] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[n]);
    }
  }
  arguments.push_back(current);
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());

  const editor::Options options = editor::readoptions(static_cast<int>(argv.size()), argv.data());
  require(options.height == 8 || options.height == 14 || options.height == 16);
  if (!options.unknown.empty()) {
    require(!options.convert && options.steps.empty() && options.unknown.rfind("--", 0) == 0);
    bool given = false;
    for (std::size_t a = 1; a < arguments.size() && !given; ++a) given = arguments[a] == options.unknown;
    require(given);
  }
  if (options.convert) {
    require(options.steps.empty());
    const editor::Request& request = options.request;
    if (options.error.empty()) {
      require(request.batch ? request.files.size() >= 2 && request.to.has_value() : request.files.size() == 2);
    }
  }
  const std::vector<ArgStep>& steps = options.steps;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const ArgStep& step = steps[n];
    if (n + 1 < steps.size())
      require(step.action == ArgStep::Action::open || step.action == ArgStep::Action::path ||
              step.action == ArgStep::Action::scale || step.action == ArgStep::Action::fit);
    switch (step.action) {
      case ArgStep::Action::test:
      case ArgStep::Action::open:
        require(!step.name.empty() && step.name.size() <= static_cast<std::size_t>(font::kFilenameChars));
        require(step.name.find('.') != std::string::npos);
        break;
      case ArgStep::Action::path: {
        // The argument itself, never an option's, nor a "/x" switch.
        require(!step.name.empty() && step.name.size() <= static_cast<std::size_t>(font::kFilenameChars));
        require(step.name.rfind("--", 0) != 0 && step.name != "-h");
        bool given = false;
        for (std::size_t a = 1; a < arguments.size() && !given; ++a) given = arguments[a] == step.name;
        require(given);
        continue;
      }
      case ArgStep::Action::toolong:
        require(step.name.size() > static_cast<std::size_t>(font::kFilenameChars));
        break;
      case ArgStep::Action::bare:
        require(step.name == "/t:" || step.name == "/l:");
        break;
      case ArgStep::Action::scale:
        continue;  // the value is the next argument as it stands, checked when it is used
      default:
        require(step.name.empty());
        break;
    }
    if (!step.name.empty() && step.action != ArgStep::Action::bare) {
      bool found = false;
      // A path too long is refused by its argument as it stands.
      for (std::size_t a = 1; a < arguments.size() && !found; ++a)
        found = named_by(arguments[a], step.name) ||
                (step.action == ArgStep::Action::toolong && arguments[a] == step.name);
      require(found);
    }
  }
  return 0;
}
