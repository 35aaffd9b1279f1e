// Opening and converting a font in each format, in memory: reading a file's bytes into a
// font, and writing a font read from a raw file as a file of another format.
#include <benchmark/benchmark.h>

#include <vector>

#include "font/formats/formats.h"
#include "platform/codecs/codepage.h"

namespace {

// A 16-row raw font with every glyph different.
std::vector<uint8_t> rawfont() {
  std::vector<uint8_t> bytes(4096);
  for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = static_cast<uint8_t>(n * 37 + n / 16);
  return bytes;
}

struct Kind {
  font::Format format;
  bool gzip;
};
constexpr Kind kKinds[] = {
    {font::Format::raw, false}, {font::Format::psf1, false}, {font::Format::psf2, false},
    {font::Format::psf2, true}, {font::Format::png, false},  {font::Format::bdf, false},
    {font::Format::c, false},
};
constexpr const char* kNames[] = {"raw", "psf1", "psf2", "psf2.gz", "png", "bdf", "c"};

std::vector<uint8_t> fileof(const Kind& kind) {
  font::Font font = font::readformat(rawfont()).font;
  font.unicode = font::tableof(font);
  font::WriteOptions options;
  options.gzip = kind.gzip;
  options.name = "font";
  return font::writeformat(font, kind.format, options).bytes;
}

void BM_Open(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  state.SetLabel(kNames[state.range(0)]);
  const std::vector<uint8_t> file = fileof(kind);
  for (auto _ : state) {
    font::Reading reading = font::readformat(file);
    if (reading.verdict != font::Verdict::read) state.SkipWithError("not read");
    benchmark::DoNotOptimize(reading.font.bitmaps.data());
  }
}
// BDF and C headers are written, never read.
BENCHMARK(BM_Open)->DenseRange(0, 4);

void BM_ConvertFromRaw(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  state.SetLabel(kNames[state.range(0)]);
  const std::vector<uint8_t> raw = rawfont();
  font::WriteOptions options;
  options.gzip = kind.gzip;
  options.name = "font";
  for (auto _ : state) {
    font::Reading reading = font::readformat(raw);
    if (!reading.font.unicode) reading.font.unicode = font::tableof(reading.font);
    font::WriteResult written = font::writeformat(reading.font, kind.format, options);
    if (!written.ok()) state.SkipWithError("not written");
    benchmark::DoNotOptimize(written.bytes.data());
  }
}
BENCHMARK(BM_ConvertFromRaw)->DenseRange(0, 6);


// Building a code page's table from iconv, as --codepage does once for the name it is given:
// 256 conversions of one byte each.
void BM_CodePageFromIconv(benchmark::State& state) {
  const char* charsets[] = {"CP866", "KOI8-R", "ISO-8859-5", "CP1258"};
  const char* charset = charsets[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(platform::charset_unicode(charset));
  state.SetLabel(charset);
}
BENCHMARK(BM_CodePageFromIconv)->DenseRange(0, 3);

}  // namespace
