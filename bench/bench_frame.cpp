// The cost of one frame of the main loop: compose the editing screen, take the input, run
// the hit tests, present into text memory. A full font, or the empty one the program starts
// with, and the pointer over the edit grid.
#include <benchmark/benchmark.h>

#include "editor/editor.h"
#include "font/font.h"
#include "support/fake_display.h"

namespace {

void BM_MainLoopFrame(benchmark::State& state) {
  testing_support::install_fake_display();
  static char program[] = "mirtavon";
  char* argv[] = {program, nullptr};
  editor::startup(1, argv);
  const bool full = state.range(0) != 0;
  for (int c = 0; c < 256; ++c)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y)
        font::state.table[c][x][y] = full ? static_cast<uint8_t>((c + x + y) % 2) : 0;
  testing_support::set_mouse_cell(14, 10, 0);
  for (auto _ : state) {
    editor::frame();
    benchmark::DoNotOptimize(editor::screen1[0]);
  }
}
BENCHMARK(BM_MainLoopFrame)->ArgName("full_font")->Arg(1)->Arg(0);

}  // namespace
