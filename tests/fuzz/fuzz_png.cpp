// The reader of PNG sheets: see formats_check.h for what it must keep.
#include "formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzcheck::checkreader(font::readpng, data, size);
  return 0;
}
