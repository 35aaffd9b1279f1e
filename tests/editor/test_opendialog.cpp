// What the open dialog lists of a folder: every font openfont opens for the editor, with the
// summary of the font openfont gives, and nothing else; large files read no further than their
// start; and an end asked for from outside stops the listing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/formats/formats.h"
#include "font/openfont.h"
#include "platform/codecs/compress.h"
#include "platform/oscalls.h"
#include "platform/platform.h"
#include "support/fake_display.h"
#include "support/filebytes.h"

namespace {

namespace fs = std::filesystem;
namespace os = platform::os;
using Bytes = std::vector<uint8_t>;

class ListedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("opendialog-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    os::calls = os::real;
    fs::remove_all(dir_);
  }
  void put(const std::string& name, const Bytes& bytes) const { testing_support::put(dir_ / name, bytes); }
  void copy(const std::string& from, const std::string& name) const { fs::copy_file(from, dir_ / name); }

  fs::path dir_;
};

Bytes randombytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// 256 glyphs of 8 x height, each different, with the code page 437 table when asked.
font::Font patternfont(int height, bool table) {
  font::Font font;
  font.height_px = height;
  for (int n = 0; n < 256 * height; ++n) font.bitmaps.push_back(static_cast<uint8_t>(n * 37 + n / 7));
  if (table) font.unicode = font::cp437table();
  return font;
}

Bytes written(const font::Font& font, font::Format format, bool gzip = false) {
  font::WriteOptions options;
  options.gzip = gzip;
  return font::writeformat(font, format, options).bytes;
}

Bytes gzipped(const Bytes& bytes) { return platform::gzip(bytes.data(), bytes.size()); }

Bytes joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string summary(const std::string& format, int count, int height) {
  return format + " " + std::to_string(count) + " " + std::to_string(height);
}

// The summaries of the fonts openfont opens for the editor in folder, by name; a font read
// through FreeType is named by what its file is, as `kinds` tells by the file's name.
std::map<std::string, std::string> openable(const fs::path& folder,
                                            const std::map<std::string, std::string>& kinds = {}) {
  std::map<std::string, std::string> fonts;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const font::OpenedFont opened =
        font::openfont(entry.path().string(), {{editor::importheight, nullptr, editor::importcodepage}});
    if (!opened.ok()) continue;
    const std::string name = entry.path().filename().string();
    std::string format = font::formatinfo(opened.font.layout.format).name;
    if (opened.font.layout.format == font::Format::freetype && kinds.contains(name)) format = kinds.at(name);
    if (opened.font.layout.gzip) format += " gz";
    fonts[name] = summary(format, opened.font.count, opened.font.height_px);
  }
  return fonts;
}

// The fonts listed, by name, as "format count height".
std::map<std::string, std::string> listed(const std::string& folder) {
  std::map<std::string, std::string> fonts;
  for (const editor::OpenEntry& e : editor::openentries(folder))
    if (!e.folder) fonts[e.name] = summary(e.format, e.count, e.height);
  return fonts;
}

// Every kind of file a folder may hold, small and large, fonts and others: the list holds
// exactly the fonts openfont opens for the editor, each with the format, count and height of
// the font it opens.
TEST_F(ListedFolder, ListsWhatOpenfontOpensWithItsSummary) {
  for (const char* name : {"default8x16.psf.gz", "Lat2-Terminus16.psf.gz", "lat0-08.psf.gz",
                           "lat9w-14.psfu.gz", "Uni2-TerminusBold32x16.psf.gz", "koi8-8x16.psf.gz"})
    if (fs::exists(std::string("/usr/share/consolefonts/") + name))
      copy(std::string("/usr/share/consolefonts/") + name, name);
  copy("/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz", "ter-u14n.pcf.gz");
  copy("/usr/share/fonts/opentype/terminus/terminus-normal.otb", "terminus.otb");
  copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "mono.ttf");
  copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "mono-without-ending");  // its magic
  const Bytes psf = written(patternfont(16, true), font::Format::psf2);
  put("plain.psf", psf);
  put("plain.psf1", written(patternfont(14, false), font::Format::psf1));
  put("font.bdf", written(patternfont(16, true), font::Format::bdf));
  put("bdf-without-ending", written(patternfont(14, true), font::Format::bdf));  // its magic
  put("sheet.png", written(patternfont(8, false), font::Format::png));
  put("raw.vgx", written(patternfont(14, false), font::Format::raw));
  put("raw.vgx.gz", written(patternfont(8, false), font::Format::raw, true));
  put("eight-rows.txt", Bytes(2048, 'x'));  // a raw font by its size, whatever its name
  // Larger than what is read to know a file: a PSF with a long trailer, plain and gzipped,
  // and gzipped with a trailer that does not compress.
  const Bytes trailer = randombytes(200 * 1024, 1);
  put("trailer.psf", joined(psf, trailer));
  put("zeros.psf.gz", gzipped(joined(psf, Bytes(4 * 1024 * 1024, 0))));
  put("noise.psf.gz", gzipped(joined(psf, trailer)));
  // Fonts the editor cannot take, and files of no font.
  font::Font wide = patternfont(8, false);
  wide.width_px = 16;
  wide.bitmaps.resize(256 * 16);
  put("wide.psf", written(wide, font::Format::psf2));
  put("wide-trailer.psf", joined(written(wide, font::Format::psf2), trailer));
  put("cut.psf", Bytes(psf.begin(), psf.begin() + 1000));
  Bytes claims = psf;
  claims[16] = 0x00, claims[17] = 0x01, claims[18] = 0x01;  // 65792 glyphs in 200 KiB
  put("claims-more.psf", joined(claims, trailer));
  put("notes.txt", Bytes{'n', 'o', ' ', 'f', 'o', 'n', 't'});
  put("noise.bin", trailer);
  put("noise.ttf", trailer);
  put("broken.psf.gz", Bytes{0x1F, 0x8B, 0x08, 0x00, 0x01, 0x02});

  // Fonts read through FreeType are named by their own format, not by FreeType's; one whose
  // name and magic tell neither (a TrueType magic is OTB's too) stays "FreeType".
  std::map<std::string, std::string> expected = openable(dir_, {{"ter-u14n.pcf.gz", "PCF"},
                                                                {"terminus.otb", "OTB"},
                                                                {"mono.ttf", "TTF"},
                                                                {"font.bdf", "BDF"},
                                                                {"bdf-without-ending", "BDF"}});
  EXPECT_EQ(listed(dir_.string()), expected);
  // And every console font of the system.
  EXPECT_EQ(listed("/usr/share/consolefonts"), openable("/usr/share/consolefonts"));
  // Which the oracle itself holds: fonts of every way of knowing them, and none of the others.
  EXPECT_EQ(expected["trailer.psf"], "PSF2 256 16");
  EXPECT_EQ(expected["zeros.psf.gz"], "PSF2 gz 256 16");
  EXPECT_EQ(expected["mono-without-ending"], "FreeType 256 16");
  EXPECT_EQ(expected["font.bdf"], "BDF 256 16");
  EXPECT_EQ(expected["bdf-without-ending"], "BDF 256 16");  // made at the height asked
  EXPECT_EQ(expected["ter-u14n.pcf.gz"].substr(0, 7), "PCF gz ");
  EXPECT_EQ(expected["terminus.otb"], "OTB 256 16");
  EXPECT_EQ(expected["eight-rows.txt"], "raw 256 8");
  EXPECT_EQ(expected.count("wide-trailer.psf"), 0u);
  EXPECT_EQ(expected.count("noise.ttf"), 0u);
}

// ".." goes up from every folder but the root, which has nothing above it.
TEST_F(ListedFolder, ParentOnTopBelowTheRootOnly) {
  fs::create_directories(dir_ / "sub");
  for (const std::string& folder : {dir_.string(), (dir_ / "sub").string(), std::string("/")}) {
    const std::vector<editor::OpenEntry> entries = editor::openentries(folder);
    std::size_t ups = 0;
    for (const editor::OpenEntry& e : entries) ups += e.name == "..";
    const bool root = folder == "/";
    EXPECT_EQ(ups, root ? 0u : 1u) << folder;
    ASSERT_FALSE(entries.empty()) << folder;
    if (root) {
      EXPECT_TRUE(entries.front().folder) << entries.front().name;  // "/" has folders, first
    } else {
      EXPECT_EQ(entries.front().name, "..") << folder;
    }
  }
}

std::size_t bytesread = 0;

// Large files of no font, and a large font, are read no further than their start: the
// listing reads less than any one of them holds.
TEST_F(ListedFolder, LargeFilesAreReadOnlyAtTheirStart) {
  constexpr std::size_t kLarge = 8 * 1024 * 1024;
  put("video.mkv", Bytes(kLarge, 0));
  put("archive.tar", randombytes(kLarge, 2));
  put("font.psf", joined(written(patternfont(16, false), font::Format::psf2), Bytes(kLarge, 0)));
  bytesread = 0;
  os::calls.read = [](int fd, void* bytes, std::size_t count) {
    const ssize_t got = os::real.read(fd, bytes, count);
    if (got > 0) bytesread += static_cast<std::size_t>(got);
    return got;
  };
  const std::map<std::string, std::string> fonts = listed(dir_.string());
  os::calls = os::real;
  EXPECT_EQ(fonts, (std::map<std::string, std::string>{{"font.psf", "PSF2 256 16"}}));
  EXPECT_LT(bytesread, kLarge);
}

int opened = 0;

// SIGTERM while the list is made: the listing stops at the entry it is on, and the program
// ends at its next call into the platform, with the status of the signal.
TEST_F(ListedFolder, AnEndAskedForStopsTheListing) {
  for (int n = 0; n < 10; ++n) put("font" + std::to_string(n) + ".vgx", Bytes(4096, 0));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    setenv("MIRTAVON_DISPLAY", "terminal", 1);  // chosen, not opened
    platform::start();
    testing_support::install_fake_display();
    os::calls.open = [](const char* path, int flags, mode_t mode) {
      if (++opened == 1) raise(SIGTERM);
      return os::real.open(path, flags, mode);
    };
    const std::size_t entries = editor::openentries(dir_.string()).size();
    const int said[2] = {opened, static_cast<int>(entries)};
    (void)!write(fds[1], said, sizeof said);
    platform::pause_ms(1);
    _exit(99);  // the end asked for was not carried out
  }
  close(fds[1]);
  int said[2] = {-1, -1};
  EXPECT_EQ(read(fds[0], said, sizeof said), static_cast<ssize_t>(sizeof said));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(said[0], 1);  // one file opened, none after the signal
  EXPECT_LE(said[1], 2);  // ".." and at most the entry it was on
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
