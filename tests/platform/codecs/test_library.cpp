// The codecs' libraries, opened by soname when a codec is first called: a library that is not
// there, or lacks a function, gives one line that names what needs it and why it cannot be had,
// and makes no table of functions.
#include <gtest/gtest.h>

#include <string>

#include "platform/codecs/library.h"

namespace {

using platform::codecs::Library;

TEST(CodecLibrary, AMissingLibraryOrFunctionIsOneLineOfReason) {
  Library missing("libmirtavon-missing.so.0", "pictures need libmissing");
  EXPECT_FALSE(missing.open());
  EXPECT_FALSE(missing.open());
  EXPECT_EQ(missing.error().rfind("pictures need libmissing: libmirtavon-missing.so.0", 0), 0u)
      << missing.error();
  EXPECT_EQ(missing.error().find('\n'), std::string::npos);

  Library zlib("libz.so.1", "gzip streams need zlib");
  ASSERT_TRUE(zlib.open());
  EXPECT_NE(zlib.symbol("inflate"), nullptr);
  EXPECT_EQ(zlib.error(), "");
  EXPECT_EQ(zlib.symbol("mirtavon_missing"), nullptr);
  EXPECT_EQ(zlib.error(), "gzip streams need zlib: libz.so.1 has no mirtavon_missing");
}

// A table one of whose functions the library lacks is no table, and is not bound again.
TEST(CodecLibrary, ATableWithAFunctionMissingIsNone) {
  struct Table {
    void* inflate = nullptr;
    void* missing = nullptr;
  };
  static int binds = 0;
  Library zlib("libz.so.1", "gzip streams need zlib");
  auto bind = [](Library& library, Table& table) {
    ++binds;
    table.inflate = library.symbol("inflate");
    table.missing = library.symbol("mirtavon_missing");
  };
  EXPECT_EQ(platform::codecs::bind_once<Table>(zlib, bind), nullptr);
  EXPECT_EQ(platform::codecs::bind_once<Table>(zlib, bind), nullptr);
  EXPECT_EQ(binds, 1);
  EXPECT_EQ(zlib.error(), "gzip streams need zlib: libz.so.1 has no mirtavon_missing");
}

}  // namespace
