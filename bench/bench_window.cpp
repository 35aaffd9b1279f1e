// What one changed cell costs the SDL2 window: the change found, the cell drawn, scaled into
// the window surface and sent to the X server, in the program's own CPU time. It needs an X
// server (DISPLAY), and is skipped without one; bench/measure_sdl.sh runs it under Xvfb.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/displays/display.h"
#include "platform/displays/sdl/module.h"
#include "platform/platform.h"

namespace {

// The same with the picture stretched to 4:3 in 9-dot cells.
void window_one_cell(benchmark::State& state, int dots, bool aspect) {
  platform::set_cell_dots(dots);
  platform::set_true_aspect(aspect);
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X server: DISPLAY is not set");
    return;
  }
  std::unique_ptr<platform::Display> window(mirtavon_sdl_display(platform::machine()));
  std::string why;
  if (!window->open(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::Adapter& adapter = platform::adapter();
  adapter.cursor_shape = 0x2000;  // no cursor: only the cell changes
  window->on_present();
  uint8_t& attribute = adapter.text[(20 * platform::kColumns + 30) * 2 + 1];
  for (auto _ : state) {
    attribute ^= 0x77;
    window->on_present();
  }
  window->close();
}

void BM_WindowOneCell(benchmark::State& state) { window_one_cell(state, 8, false); }
void BM_WindowOneCellNineDotsAt43(benchmark::State& state) { window_one_cell(state, 9, true); }

}  // namespace

BENCHMARK(BM_WindowOneCell)->MeasureProcessCPUTime();
BENCHMARK(BM_WindowOneCellNineDotsAt43)->MeasureProcessCPUTime();
