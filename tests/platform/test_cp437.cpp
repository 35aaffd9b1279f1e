// Code page 437 as Unicode and as UTF-8 text.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

using platform::cp437_to_unicode;
using platform::cp437_utf8;

// Pins the code page table by hand-picked code points and by their UTF-8 text, then compares the
// text of codes 128 to 254 with what iconv gives. The two views differ at code 0, which is U+0000
// as a code point but a space as text. Code 255 lies outside the iconv loop and rests on the fixed
// values alone.
TEST(Cp437, KnownCodesGiveTheirCharacters) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0, 0x0000},   {1, 0x263A},   {2, 0x263B},   {15, 0x263C},  {16, 0x25BA},
      {17, 0x25C4},  {20, 0x00B6},  {28, 0x221F},  {31, 0x25BC},  {32, 0x0020},
      {65, 0x0041},  {126, 0x007E}, {127, 0x2302}, {128, 0x00C7}, {158, 0x20A7},
      {169, 0x2310}, {176, 0x2591}, {179, 0x2502}, {186, 0x2551}, {196, 0x2500},
      {201, 0x2554}, {205, 0x2550}, {218, 0x250C}, {219, 0x2588}, {224, 0x03B1},
      {225, 0x00DF}, {236, 0x221E}, {240, 0x2261}, {252, 0x207F}, {254, 0x25A0},
      {255, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << c.code;
}

TEST(Cp437, Utf8OfKnownCodes) {
  EXPECT_EQ(cp437_utf8(0), " ");
  EXPECT_EQ(cp437_utf8(255), "\u00A0");
  EXPECT_EQ(cp437_utf8(32), " ");
  EXPECT_EQ(cp437_utf8('A'), "A");
  EXPECT_EQ(cp437_utf8(1), "\u263A");
  EXPECT_EQ(cp437_utf8(130), "\u00E9");
  EXPECT_EQ(cp437_utf8(201), "\u2554");
  EXPECT_EQ(cp437_utf8(219), "\u2588");
  EXPECT_EQ(cp437_utf8(127), "\u2302");
}

// The C library's own CP437 converter agrees on the upper half, where it has no control codes.
TEST(Cp437, UpperHalfAgreesWithIconv) {
  iconv_t convert = iconv_open("UTF-8", "CP437");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
  for (int code = 128; code < 255; ++code) {
    // The cast keeps the byte: 201 is passed as 0xC9 even where char is signed.
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    size_t in_left = 1, out_left = sizeof out;
    // iconv moves out_ptr past what it wrote, so the text runs from out to out_ptr: three bytes
    // for 219, the full block.
    ASSERT_NE(iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1)) << code;
    EXPECT_EQ(cp437_utf8(code), std::string(out, out_ptr)) << "code " << code;
  }
  iconv_close(convert);
}

}  // namespace
