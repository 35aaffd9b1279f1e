// The reader of PSF2 files (magic 72 B5 4A 86): see formats_check.h for what it must keep.
#include "formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzcheck::checkreader(font::readpsf2, data, size);
  return 0;
}
