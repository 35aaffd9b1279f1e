// The reader of PSF1 files (magic 36 04): see formats_check.h for what it must keep.
#include "formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzcheck::checkreader(font::readpsf1, data, size);
  return 0;
}
