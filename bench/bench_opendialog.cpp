// What the open dialog costs to list a folder: the console fonts of the system (some 650 PSF
// files, most of them gzipped), each recognised by its content, with its format, glyph count
// and height.
#include <benchmark/benchmark.h>

#include "editor/editor.h"

namespace {

void BM_OpenDialogListsConsoleFonts(benchmark::State& state) {
  const char* folder = "/usr/share/consolefonts";
  std::size_t entries = 0;
  for (auto _ : state) {
    auto listed = editor::openentries(folder);
    entries = listed.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_OpenDialogListsConsoleFonts)->Unit(benchmark::kMillisecond);

}  // namespace
