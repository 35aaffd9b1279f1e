// Placeholder until the code page table is written.
#include "platform/cp437.h"

namespace platform {
char32_t cp437_to_unicode(uint8_t code) { return code; }
const std::string& cp437_utf8(uint8_t) { static const std::string blank = " "; return blank; }
}  // namespace platform
