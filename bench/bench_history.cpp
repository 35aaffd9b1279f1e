// The undo history: recording, undoing and redoing a whole-font tool (the ROM font over a
// drawn one, every row of every glyph changed) and a stroke (three pixels in two glyphs).
// Each reports the bytes the step keeps.
#include <benchmark/benchmark.h>

#include "font/history.h"
#include "platform/platform.h"

namespace {

// Builds pairs of font snapshots, before and after an edit, and times the history on them. Two
// shared loops do the measuring: one undoes and redoes a single recorded step, the other starts
// and records afresh on each pass. The snapshots are made before timing begins, and the byte count
// is read after it ends.
font::Snapshot rom_snapshot() {
  font::Snapshot s;
  const uint8_t* rom = platform::rom_font(16);
  for (int n = 0; n < font::kSnapshotRows; ++n) s.rows[n] = rom[n];
  return s;
}

font::Snapshot drawn_snapshot() {
  font::Snapshot s;
  for (int n = 0; n < font::kSnapshotRows; ++n) s.rows[n] = static_cast<uint8_t>(n * 37 + 11);
  return s;
}

// Works on its own copy, so the caller's snapshot can still serve as the "before". XOR changes the
// pixels whatever the ROM holds: 0x18 flips two in row 3 of glyph 65, 0x20 one in row 4 of glyph
// 66.
font::Snapshot stroke_over(font::Snapshot s) {
  s.rows[65 * 16 + 3] ^= 0x18;
  s.rows[66 * 16 + 4] ^= 0x20;
  return s;
}

void report_step(benchmark::State& state, const font::History& history) {
  state.counters["step_bytes"] = static_cast<double>(history.bytes());
}

void undo_redo(benchmark::State& state, const font::Snapshot& before, const font::Snapshot& after) {
  font::History history;
  history.start(before);
  history.record(after);
  // Each pass ends where it began, on the "after" snapshot, so one recorded step serves every
  // iteration.
  for (auto _ : state) {
    history.undo();
    benchmark::DoNotOptimize(history.current().rows.data());
    history.redo();
    benchmark::DoNotOptimize(history.current().rows.data());
  }
  report_step(state, history);
}

void record(benchmark::State& state, const font::Snapshot& before, const font::Snapshot& after) {
  font::History history;
  for (auto _ : state) {
    // Starting again is inside the timed loop, so its cost counts in the result.
    history.start(before);
    history.record(after);
    benchmark::DoNotOptimize(history.bytes());
  }
  report_step(state, history);
}

void BM_UndoRedoWholeFontTool(benchmark::State& state) { undo_redo(state, drawn_snapshot(), rom_snapshot()); }
void BM_UndoRedoStroke(benchmark::State& state) {
  font::Snapshot rom = rom_snapshot();
  undo_redo(state, rom, stroke_over(rom));
}
void BM_RecordWholeFontTool(benchmark::State& state) { record(state, drawn_snapshot(), rom_snapshot()); }
void BM_RecordStroke(benchmark::State& state) {
  font::Snapshot rom = rom_snapshot();
  record(state, rom, stroke_over(rom));
}

BENCHMARK(BM_UndoRedoWholeFontTool);
BENCHMARK(BM_UndoRedoStroke);
BENCHMARK(BM_RecordWholeFontTool);
BENCHMARK(BM_RecordStroke);

}  // namespace
