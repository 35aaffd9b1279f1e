// Placeholder until the font file is written.
#include "font/fontfile.h"

namespace font {
int heightforsize(long long) { return 0; }
std::vector<uint8_t> packfont() { return {}; }
bool writefont(const char*) { return false; }
bool writenewfont(const char*) { return false; }
ReadResult readfont(const char*) { return ReadResult::missing; }
}  // namespace font
