// The cost the rescue file a crash writes adds to a frame (editor::keeprescue): the check of a
// font that has not changed since the file was made, the common case, and the file made anew
// after a change of one pixel. A font of 256 glyphs opened from a PSF2 with a table, unsaved.
#include <benchmark/benchmark.h>

#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "font/formats/formats.h"

namespace {

void BM_KeepRescue(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  std::strcpy(font::state.filename, "bench.psf");
  font::state.opened = font::Font{};
  font::state.opened.layout.format = font::Format::psf2;
  font::state.opened.unicode = font::cp437table();
  for (int c = 0; c < 256; ++c)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) font::state.table[c][x][y] = static_cast<uint8_t>((c + x + y) % 2);
  font::state.fontsize = 16;
  font::state.changed = 1;
  editor::keeprescue();
  for (auto _ : state) {
    if (changing) font::state.table[65][1][1] ^= 1;
    editor::keeprescue();
  }
  editor::forgetrescue();
}
BENCHMARK(BM_KeepRescue)->ArgName("changed")->Arg(0)->Arg(1);

}  // namespace
