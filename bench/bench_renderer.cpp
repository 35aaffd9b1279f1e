// The renderer's cost of one whole screen (the busy 80x50 editing screen and text mode 3)
// beside what it costs merely to fill and to copy the same 1 MB of pixels, measured in the
// same run so that the figures compare on any machine; and the window's cost of drawing the
// picture at a whole scale and fitted sharply.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/displays/renderer.h"
#include "platform/platform.h"

namespace {

// Every cell a different glyph and colour, blinking text on, the cursor shown.
std::unique_ptr<platform::Adapter> busy_screen(platform::Mode mode, int height) {
  auto adapter = std::make_unique<platform::Adapter>();
  adapter->mode = mode;
  const uint8_t* rom = platform::rom_font(height);
  for (int code = 0; code < 256; ++code)
    std::memcpy(adapter->font[0] + code * platform::kGlyphStride, rom + code * height, height);
  for (int n = 0; n < platform::kTextBytes / 2; ++n) {
    adapter->text[n * 2] = static_cast<uint8_t>(n * 7 + 1);
    adapter->text[n * 2 + 1] = static_cast<uint8_t>(n * 13 + 5);
  }
  adapter->cursor_shape = 0x0007;
  adapter->cursor_col = 40;
  adapter->cursor_row = 12;
  return adapter;
}

void render_screen(benchmark::State& state, platform::Mode mode, int height, int dots = 8) {
  auto adapter = busy_screen(mode, height);
  std::vector<uint32_t> pixels(platform::picture_width_px(dots) * platform::kScreenHeightPx);
  uint64_t time_ms = 0;
  for (auto _ : state) {
    platform::render(*adapter, time_ms, pixels.data(), dots);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
    time_ms += 14;  // a frame at 70 Hz, so the blink phases come and go
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Render80x50(benchmark::State& state) { render_screen(state, platform::Mode::text80x50, 8); }
void BM_RenderTextMode3(benchmark::State& state) { render_screen(state, platform::Mode::text3, 16); }
void BM_Render80x50NineDots(benchmark::State& state) { render_screen(state, platform::Mode::text80x50, 8, 9); }

// The incremental renderer after one cell changed, as when the pointer moves onto a cell:
// the change found, the cell drawn and its rectangle given.
void BM_UpdateOneCell(benchmark::State& state) {
  auto adapter = busy_screen(platform::Mode::text80x50, 8);
  adapter->cursor_shape = 0x2000;
  platform::Renderer renderer;
  renderer.update(*adapter, 0);
  for (auto _ : state) {
    adapter->text[(20 * 80 + 30) * 2 + 1] ^= 0x77;
    benchmark::DoNotOptimize(renderer.update(*adapter, 0).data());
  }
}

// The incremental renderer when nothing changed: the cost of finding that out.
void BM_UpdateNothing(benchmark::State& state) {
  auto adapter = busy_screen(platform::Mode::text80x50, 8);
  platform::Renderer renderer;
  renderer.update(*adapter, 0);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.update(*adapter, 0).data());
}

// The window's drawing of the editing screen into a window surface: the whole frame at 2x
// (1280 x 800) and fitted sharply to a 1366 x 740 window (1184 x 740), and one cell of the
// sharp fit, as when the pointer moves onto a cell.
struct WindowSurface {
  std::vector<uint32_t> screen, surface;
  platform::PixelTarget target;
  WindowSurface(int width, int height) : screen(platform::kScreenWidthPx * platform::kScreenHeightPx) {
    auto adapter = busy_screen(platform::Mode::text80x50, 8);
    platform::render(*adapter, 0, screen.data());
    surface.resize(static_cast<size_t>(width) * height);
    target = {surface.data(), width, height, width};
  }
};

void BM_WholeFrameAt2x(benchmark::State& state) {
  WindowSurface window(1280, 800);
  const platform::PixelRect all{0, 0, platform::kScreenWidthPx, platform::kScreenHeightPx};
  for (auto _ : state) {
    platform::scale_into(window.screen.data(), all, 2, window.target, 0, 0);
    benchmark::DoNotOptimize(window.surface.data());
    benchmark::ClobberMemory();
  }
}

void BM_WholeFrameSharpFit(benchmark::State& state) {
  WindowSurface window(1184, 740);
  const platform::AxisStretch across = platform::stretch_axis(platform::kScreenWidthPx, 1184);
  const platform::AxisStretch down = platform::stretch_axis(platform::kScreenHeightPx, 740);
  for (auto _ : state) {
    platform::stretch_into(window.screen.data(), platform::kScreenWidthPx, across, down, {0, 0, 1184, 740},
                           window.target, 0, 0);
    benchmark::DoNotOptimize(window.surface.data());
    benchmark::ClobberMemory();
  }
}

void BM_OneCellSharpFit(benchmark::State& state) {
  WindowSurface window(1184, 740);
  const platform::AxisStretch across = platform::stretch_axis(platform::kScreenWidthPx, 1184);
  const platform::AxisStretch down = platform::stretch_axis(platform::kScreenHeightPx, 740);
  const auto [left, right] = across.reach(30 * 8, 8);
  const auto [top, bottom] = down.reach(20 * 8, 8);
  const platform::PixelRect cell{left, top, right - left, bottom - top};
  for (auto _ : state) {
    platform::stretch_into(window.screen.data(), platform::kScreenWidthPx, across, down, cell, window.target,
                           0, 0);
    benchmark::DoNotOptimize(window.surface.data());
    benchmark::ClobberMemory();
  }
}

constexpr size_t kFramePixels = platform::kScreenWidthPx * platform::kScreenHeightPx;

void BM_Memset1MB(benchmark::State& state) {
  std::vector<uint32_t> pixels(kFramePixels);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), ++value, kFramePixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_Memcpy1MB(benchmark::State& state) {
  std::vector<uint32_t> from(kFramePixels, 0x00AAAAAA), to(kFramePixels);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), kFramePixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_Memset1MB);
BENCHMARK(BM_Memcpy1MB);
BENCHMARK(BM_Render80x50);
BENCHMARK(BM_RenderTextMode3);
BENCHMARK(BM_Render80x50NineDots);
BENCHMARK(BM_UpdateOneCell);
BENCHMARK(BM_UpdateNothing);
BENCHMARK(BM_WholeFrameAt2x);
BENCHMARK(BM_WholeFrameSharpFit);
BENCHMARK(BM_OneCellSharpFit);
