/*
 * Looks up a string capability and expands it with two integers.
 */
#include "platform/displays/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace platform::terminal {

std::string with_parameters(const char* name, int first, int second) {
  char* value = tigetstr(name);
  // tigetstr returns -1 for a name that is no string capability.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  const char* filled = tiparm(value, first, second);
  return filled ? filled : "";
}

}  // namespace platform::terminal
