// The terminal's capabilities with their parameters filled in, from terminfo; apart, as
// term.h names its capabilities as macros that would clash with the program's names.
#pragma once

#include <string>

namespace platform::terminal {

// Capability `name` of the terminal set up by ncurses, with its parameters; empty where it
// has none.
std::string with_parameters(const char* name, int first, int second = 0);

}  // namespace platform::terminal
