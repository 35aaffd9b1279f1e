// Fonts of other programs through FreeType: taking a bitmap strike (Terminus as OTB and as a
// gzipped PCF) and rasterizing an outline font (DejaVu Sans Mono, Unifont), each the whole
// import from the file's bytes to 256 glyphs; and a gzipped PCF through the list of readers.
// The fonts are Debian's (tools/setup.sh).
#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "font/formats/formats.h"
#include "font/formats/freetype.h"
#include "support/filebytes.h"

namespace {

void import_font(benchmark::State& state, const char* path, int height) {
  const std::vector<uint8_t> bytes = testing_support::bytesof(path);
  if (bytes.empty()) {
    state.SkipWithError("the font is not installed");
    return;
  }
  for (auto _ : state) {
    auto imported = font::importfont(bytes, height);
    if (!std::holds_alternative<font::ImportedFont>(imported)) {
      state.SkipWithError("the import failed");
      return;
    }
    benchmark::DoNotOptimize(imported);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);  // glyphs
}

BENCHMARK_CAPTURE(import_font, strike_terminus_otb_16,
                  "/usr/share/fonts/opentype/terminus/terminus-normal.otb", 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import_font, strike_terminus_pcf_gz_14, "/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz",
                  14)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import_font, outline_dejavu_sans_mono_16,
                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import_font, outline_dejavu_sans_mono_8,
                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import_font, outline_unifont_otf_16, "/usr/share/fonts/opentype/unifont/unifont.otf", 16)
    ->Unit(benchmark::kMillisecond);

// The way the program reads a file: the list of readers, where a gzipped PCF is inflated by
// the gzip reader and FreeType reads the PCF inside.
void read_format(benchmark::State& state, const char* path, int height) {
  const std::vector<uint8_t> bytes = testing_support::bytesof(path);
  if (bytes.empty()) {
    state.SkipWithError("the font is not installed");
    return;
  }
  for (auto _ : state) {
    font::Reading reading = font::readformat(bytes, {height});
    if (reading.verdict != font::Verdict::read) {
      state.SkipWithError("the read failed");
      return;
    }
    benchmark::DoNotOptimize(reading);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);  // glyphs
}

BENCHMARK_CAPTURE(read_format, strike_terminus_pcf_gz_14, "/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz",
                  14)
    ->Unit(benchmark::kMillisecond);

}  // namespace
