// The headless script reader: any text either becomes commands that keep the reader's
// promises or is refused with "script line N: ..." and no command at all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/displays/headless/script.h"
#include "support.h"

using fuzz::require;
using platform::headless::Op;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::headless::Script script = platform::headless::read_script(text);
  if (!script.error.empty()) {
    require(script.error.rfind("script line ", 0) == 0);
    require(script.commands.empty());
    return 0;
  }
  int lines = 1;
  for (char c : text) lines += c == '\n';
  int previous = 1;
  for (const auto& command : script.commands) {
    require(command.line >= previous && command.line <= lines);
    previous = command.line;
    switch (command.op) {
      case Op::press:
      case Op::release:
        require(command.a == 1 || command.a == 2 || command.a == 4);
        break;
      case Op::frames:
      case Op::wait:
        require(command.a >= 0);
        break;
      case Op::type:
        require(!command.text.empty());
        // UTF-8 of printable characters: ASCII's, and those beyond it but the C1 controls.
        for (std::size_t at = 0; at < command.text.size();) {
          const std::optional<char32_t> c = platform::next_utf8(command.text, at);
          require(c && ((*c >= 32 && *c <= 126) || *c >= 0xA0));
        }
        break;
      case Op::dump:
      case Op::screen:
      case Op::png:
        require(!command.text.empty());
        require(command.text.find_first_of(" \t\n") == std::string::npos);
        break;
      case Op::key:
        require(command.key.ascii != 0 || command.key.scan != 0);
        break;
      case Op::wheel:
        require(command.a != 0 && command.a >= -1000 && command.a <= 1000);
        break;
      case Op::move:
      case Op::pixel:
        break;
    }
  }
  return 0;
}
