// What the open dialog costs to list a folder: the console fonts of the system (some 650 PSF
// files, most of them gzipped), each recognised by its content, with its format, glyph count
// and height; and a folder of large files of no font (disk images of 64 MiB, sparse, so that
// they take no disk) beside a few fonts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/editor.h"

namespace {

namespace fs = std::filesystem;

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

// A folder of `images` files of 64 MiB of no font and three console fonts, removed with it.
class LargeFiles {
 public:
  explicit LargeFiles(int images)
      : path_(fs::temp_directory_path() / ("bench-opendialog-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
    for (int n = 0; n < images; ++n) {
      const fs::path image = path_ / ("disk" + std::to_string(n) + ".img");
      std::ofstream(image) << "not a font";
      fs::resize_file(image, 64 * 1024 * 1024);
    }
    for (const char* font : {"default8x16.psf.gz", "Lat2-Terminus16.psf.gz", "lat0-08.psf.gz"})
      if (fs::exists(fs::path("/usr/share/consolefonts") / font))
        fs::copy_file(fs::path("/usr/share/consolefonts") / font, path_ / font);
  }
  ~LargeFiles() { fs::remove_all(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

void BM_OpenDialogListsLargeFilesOfNoFont(benchmark::State& state) {
  const LargeFiles folder(static_cast<int>(state.range(0)));
  std::size_t entries = 0;
  for (auto _ : state) {
    auto listed = editor::openentries(folder.path());
    entries = listed.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_OpenDialogListsLargeFilesOfNoFont)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
