// What the title costs: a Unicode name looked up through libunistring, and the whole title
// made for a glyph (its characters, the name, the text), which happens only when the glyph,
// its characters, the file name or the changed flag have changed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/codecs/uniname.h"

namespace {

// Characters of code page 437 from every part of the name table: letters, box drawing,
// Greek, symbols.
constexpr char32_t kCharacters[] = {0x0041, 0x00C7, 0x0430, 0x03B1, 0x2500, 0x2593, 0x263A, 0x2302};

void BM_UnicodeName(benchmark::State& state) {
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::unicode_name(kCharacters[n % std::size(kCharacters)]));
    ++n;
  }
}
BENCHMARK(BM_UnicodeName);

void BM_TitleText(benchmark::State& state) {
  font::reset();
  std::strcpy(font::state.filename, "koi8-8x16.psf.gz");
  for (auto _ : state) {
    ++font::state.letter;
    benchmark::DoNotOptimize(editor::titletext());
  }
}
BENCHMARK(BM_TitleText);

}  // namespace
