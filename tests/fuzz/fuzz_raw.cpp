// The reader of raw fonts of 2048, 3584 or 4096 bytes: see formats_check.h for what it must keep.
#include "formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzcheck::checkreader(font::readraw, data, size);
  return 0;
}
