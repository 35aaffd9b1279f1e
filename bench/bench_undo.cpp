// Ctrl+Z and Ctrl+Y as the editor runs them: the history step taken back and done again and
// the font state written from it, for BIOS -> FONT over a drawn font and for a stroke of
// three pixels.
#include <benchmark/benchmark.h>

#include "editor/editor.h"
#include "font/font.h"
#include "support/fake_display.h"

namespace {

void drawnfont() {
  testing_support::install_fake_display();
  static char program[] = "mirtavon";
  char* argv[] = {program, nullptr};
  editor::startup(1, argv);
  for (int c = 0; c < 256; ++c)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) font::state.table[c][x][y] = static_cast<uint8_t>((c + x * y) % 3 == 0);
  editor::newhistory();
}

void undoredo(benchmark::State& state) {
  for (auto _ : state) {
    editor::undo();
    editor::redo();
    benchmark::DoNotOptimize(font::state.table[65][1][1]);
  }
}

void BM_EditorUndoRedoBiosFont(benchmark::State& state) {
  drawnfont();
  editor::changing(static_cast<int>(editor::Tool::romfont));
  editor::tools(editor::Tool::romfont);
  editor::endchange();
  undoredo(state);
}
BENCHMARK(BM_EditorUndoRedoBiosFont);

void BM_EditorUndoRedoStroke(benchmark::State& state) {
  drawnfont();
  editor::changing(editor::kGridSource);
  for (int x = 2; x <= 4; ++x) font::state.table[65][x][5] = !font::state.table[65][x][5];
  editor::endchange();
  undoredo(state);
}
BENCHMARK(BM_EditorUndoRedoStroke);

}  // namespace
