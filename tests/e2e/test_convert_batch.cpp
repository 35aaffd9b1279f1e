// "--convert IN... DIR --to FORMAT" run for real: each input written into the folder under its
// own name, its font endings replaced by the format's, byte for byte as "--convert IN OUT"
// writes it; a failing input is one line and the others are written all the same; a folder
// that is not there, or a batch without "--to", stops before anything is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/filebytes.h"

namespace {

const std::string kFormats = "psf, psf1, psf2, bdf, png, c or raw";

// A 16-row raw font whose glyph n has n + seed in its first row.
std::string rawfont(int seed = 0) {
  std::string bytes(4096, '\0');
  for (int n = 0; n < 256; ++n) bytes[static_cast<std::size_t>(n * 16)] = static_cast<char>(n + seed);
  return bytes;
}

// A console font with a Unicode table, gzipped as Debian ships it.
const std::string& terminus() {
  static const std::string font = e2e::installedfile("/usr/share/consolefonts/Lat2-Terminus16.psf.gz");
  return font;
}

// The inputs the batches take.
std::map<std::string, std::string> inputs() {
  return {{"a.vgx", rawfont()},
          {"lat.psf.gz", terminus()},
          {"b.F16", rawfont(1)},
          {"plain", rawfont(2)},
          {"out/keep", ""}};
}

// The names in a folder of the run, sorted: a temporary file left behind would show here.
std::vector<std::string> names(const e2e::Run& run, const std::string& folder) {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir() / folder))
    all.push_back(entry.path().filename());
  std::sort(all.begin(), all.end());
  return all;
}

// What "--convert IN OUT --to FORMAT" writes, and what it prints, for comparison.
struct Single {
  std::string bytes;
  std::string out;
};
Single single(const std::string& in, const std::string& out, const std::string& to) {
  auto run = e2e::run({.args = {"--convert", in, out, "--to", to}, .files = inputs()});
  EXPECT_EQ(run.status, 0) << in << ": " << run.err;
  return {run.file(out), run.out};
}

// psfgettable's listing of a PSF in the run's folder (gzipped or not).
std::string psftable(const e2e::Run& run, const std::string& name) {
  const std::filesystem::path plain = run.dir() / "plain.psf", listing = run.dir() / "listing.txt";
  { std::ofstream(plain, std::ios::binary) << e2e::gunzipped(run.file(name)); }
  const std::string command = "psfgettable '" + plain.string() + "' >'" + listing.string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "psfgettable failed: " + testing_support::textof(listing);
  std::filesystem::remove(plain);
  std::string table = testing_support::textof(listing);
  std::filesystem::remove(listing);
  return table;
}

}  // namespace

// Each input lands in the folder under its name with its font endings (".psf.gz" both, in any
// case) replaced by the ending of the format, the very file the single form writes, with the
// single form's lines on standard output; nothing else is left in the folder.
TEST(ConvertBatch, EachInputIsWrittenAsTheSingleFormWritesIt) {
  struct Case {
    std::vector<std::string> args;
    std::string folder;
    std::string to;
    std::map<std::string, std::string> written;  // the folder's file -> its input
  };
  const std::vector<Case> cases = {
      {{"a.vgx", "lat.psf.gz", "b.F16", "plain", "out/"},
       "out",
       "psf2",
       {{"a.psf", "a.vgx"}, {"b.psf", "b.F16"}, {"lat.psf", "lat.psf.gz"}, {"plain.psf", "plain"}}},
      {{"a.vgx", "lat.psf.gz", "out"}, "out", "psf1", {{"a.psf", "a.vgx"}, {"lat.psf", "lat.psf.gz"}}},
      {{"a.vgx", "b.F16", "out"}, "out", "bdf", {{"a.bdf", "a.vgx"}, {"b.bdf", "b.F16"}}},
      {{"a.vgx", "out"}, "out", "c", {{"a.h", "a.vgx"}}},
      {{"lat.psf.gz", "out/"}, "out", "png", {{"lat.png", "lat.psf.gz"}}},
      {{"a.vgx", "b.F16", "out"}, "out", "raw", {{"a.vgx", "a.vgx"}, {"b.vgx", "b.F16"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--convert", "--to", c.to};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = e2e::run({.args = args, .files = inputs()});
    const std::string what = c.to + " " + c.args.back();
    EXPECT_EQ(run.status, 0) << what << ": " << run.err;
    EXPECT_EQ(run.err, "") << what;
    std::vector<std::string> expected = {"keep"};
    std::string printed;
    for (const auto& [name, in] : c.written) {
      expected.push_back(name);
      const Single alone = single(in, name, c.to);
      EXPECT_EQ(run.file(c.folder + "/" + name), alone.bytes) << what << ": " << name;
      printed += alone.out;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(run, c.folder), expected) << what;
    EXPECT_EQ(run.out, printed) << what;
  }
}

// kbd's own reader finds the console font's Unicode table in the PSF a batch wrote.
TEST(ConvertBatch, APsfOfTheBatchKeepsItsTableForKbd) {
  auto run =
      e2e::run({.args = {"--convert", "lat.psf.gz", "a.vgx", "out/", "--to", "psf2"}, .files = inputs()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string table = psftable(run, "out/lat.psf");
  EXPECT_EQ(table, psftable(run, "lat.psf.gz"));
  EXPECT_NE(table.find("0x00e\tU+00c1\n"), std::string::npos) << table;  // 0Eh stands for Á
}

// A failing input is one line naming it (and the file written, where writing failed) with the
// reason; the inputs around it are written all the same, and the exit code is 1.
TEST(ConvertBatch, AFailingInputIsOneLineAndTheOthersAreWritten) {
  struct Case {
    std::string bad;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"junk.vgx", "mirtavon: junk.vgx: not a font file of any known format\n"},
      {"missing.vgx", "mirtavon: missing.vgx: No such file or directory\n"},
      {"cut.psf", "mirtavon: cut.psf: PSF2 header cut short\n"},
      {"blocked.f08", "mirtavon: blocked.f08: out/blocked.psf: Is a directory\n"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files = inputs();
    files["junk.vgx"] = "not a font";
    files["cut.psf"] = std::string("\x72\xB5\x4A\x86\0\0", 6);
    files["blocked.f08"] = std::string(2048, '\x55');
    files["out/blocked.psf/keep"] = "";
    auto run = e2e::run(
        {.args = {"--convert", "a.vgx", c.bad, "lat.psf.gz", "out/", "--to", "psf2"}, .files = files});
    EXPECT_EQ(run.status, 1) << c.bad;
    EXPECT_EQ(run.err, c.line) << c.bad;
    EXPECT_EQ(run.file("out/a.psf"), single("a.vgx", "a.psf", "psf2").bytes) << c.bad;
    EXPECT_EQ(run.file("out/lat.psf"), single("lat.psf.gz", "lat.psf", "psf2").bytes) << c.bad;
    const std::vector<std::string> expected = {"a.psf", "blocked.psf", "keep", "lat.psf"};
    EXPECT_EQ(names(run, "out"), expected) << c.bad;
  }
}

// Two inputs that would write the same file: the first writes it (over a file that was there
// before the batch), the second is a failure line naming the first, and its font is not
// written over the first's.
TEST(ConvertBatch, ASecondInputOfTheSameNameFails) {
  auto files = inputs();
  files["out/a.psf"] = "old";
  files["sub/a.psf.gz"] = terminus();
  files["a.F16"] = rawfont(3);
  auto run = e2e::run(
      {.args = {"--convert", "a.vgx", "b.F16", "a.F16", "sub/a.psf.gz", "a.vgx", "out", "--to", "psf2"},
       .files = files});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "mirtavon: a.F16: out/a.psf is written from a.vgx already\n"
            "mirtavon: sub/a.psf.gz: out/a.psf is written from a.vgx already\n"
            "mirtavon: a.vgx: out/a.psf is written from a.vgx already\n");
  EXPECT_EQ(run.file("out/a.psf"), single("a.vgx", "a.psf", "psf2").bytes);
  EXPECT_EQ(run.file("out/b.psf"), single("b.F16", "b.psf", "psf2").bytes);
  const std::vector<std::string> expected = {"a.psf", "b.psf", "keep"};
  EXPECT_EQ(names(run, "out"), expected);
}

// An output that is one of the batch's own inputs, by its own name or another (a link), is
// refused for the input that would write it: no input is written over, whether it is still to
// be read or read already, and the other inputs are written. The batch of "f/*" into "f/"
// after "--convert f/b.psf f/a.bdf" loses nothing.
TEST(ConvertBatch, AnOutputThatIsAnInputOfTheBatchIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::vector<std::string> written;  // files of out/ the batch writes
  };
  const std::vector<Case> cases = {
      {{"f/a.bdf", "f/a.psf", "f/b.psf", "f/"},
       "mirtavon: f/a.bdf: f/a.psf: an input of this batch\n"
       "mirtavon: f/a.psf: f/a.psf: an input of this batch\n"
       "mirtavon: f/b.psf: f/b.psf: an input of this batch\n",
       {}},
      {{"a.vgx", "b.F16", "link.psf", "out"},
       "mirtavon: a.vgx: out/a.psf: an input of this batch\n",
       {"b.psf", "link.psf"}},
      {{"link.psf", "a.vgx", "out/"}, "mirtavon: a.vgx: out/a.psf: an input of this batch\n", {"link.psf"}},
  };
  const std::string bdf = single("lat.psf.gz", "a.bdf", "bdf").bytes;
  for (const Case& c : cases) {
    auto files = inputs();
    files["f/a.bdf"] = bdf;
    files["f/a.psf"] = terminus();
    files["f/b.psf"] = rawfont(4);
    files["out/a.psf"] = rawfont(2);  // as "plain"
    std::vector<std::string> args = {"--convert", "--to", "psf2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = e2e::run({.args = args, .files = files, .links = {{"link.psf", "out/a.psf"}}});
    const std::string what = c.args.front();
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_EQ(run.err, c.err) << what;
    for (const char* kept : {"f/a.bdf", "f/a.psf", "f/b.psf", "out/a.psf"})
      EXPECT_TRUE(run.file(kept) == files[kept]) << what << ": " << kept << " written over";
    EXPECT_EQ(names(run, "f"), (std::vector<std::string>{"a.bdf", "a.psf", "b.psf"})) << what;
    std::vector<std::string> expected = {"a.psf", "keep"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(run, "out"), expected) << what;
    if (!c.written.empty()) {
      EXPECT_EQ(run.file("out/link.psf"), single("plain", "x.psf", "psf2").bytes) << what;
    }
  }
}

// Faults of the folder stop the batch before any input is read: without "--to" (a folder names
// no format) with the usage's exit code 2, a folder that is not there or is a file with exit
// code 1; nothing is written anywhere. A file name that is no folder and ends in no "/" is
// still the single form's OUT.
TEST(ConvertBatch, AFolderThatCannotTakeTheBatchStopsIt) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"a.vgx", "b.F16", "out/"},
       2,
       "mirtavon: out/: a folder names no format (give --to " + kFormats + ")\n"},
      {{"a.vgx", "out"}, 2, "mirtavon: out: a folder names no format (give --to " + kFormats + ")\n"},
      {{"a.vgx", "new.psf", "extra"},
       2,
       "mirtavon: extra: a folder names no format (give --to " + kFormats + ")\n"},
      {{"a.vgx", "new.psf", "/?"},
       2,
       "mirtavon: /?: a folder names no format (give --to " + kFormats + ")\n"},
      {{"a.vgx", "b.F16", "missing/", "--to", "psf2"}, 1, "mirtavon: missing/: No such file or directory\n"},
      {{"a.vgx", "missing/", "--to", "psf2"}, 1, "mirtavon: missing/: No such file or directory\n"},
      {{"a.vgx", "b.F16", "missing", "--to", "psf2"}, 1, "mirtavon: missing: No such file or directory\n"},
      {{"a.vgx", "b.F16", "lat.psf.gz", "--to", "psf2"}, 1, "mirtavon: lat.psf.gz: Not a directory\n"},
      {{"a.vgx", "lat.psf.gz/", "--to", "psf2"}, 1, "mirtavon: lat.psf.gz/: Not a directory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = e2e::run({.args = args, .files = inputs()});
    EXPECT_EQ(run.status, c.status) << c.line;
    EXPECT_EQ(run.out, "") << c.line;
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.file("lat.psf.gz"), terminus()) << c.line;
    const std::vector<std::string> top = {"a.vgx", "b.F16", "lat.psf.gz", "out", "plain"}, out = {"keep"};
    EXPECT_EQ(names(run, ""), top) << c.line;
    EXPECT_EQ(names(run, "out"), out) << c.line;
  }
  auto alone = e2e::run({.args = {"--convert", "a.vgx", "fresh", "--to", "psf2"}, .files = inputs()});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.file("fresh"), single("a.vgx", "a.psf", "psf2").bytes);
}

// Memory that runs out on one input is that input's line; the memory is given back and the
// inputs after it are converted.
TEST(ConvertBatch, AnInputThatRunsOutOfMemoryIsOneLine) {
  if (e2e::kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  constexpr std::size_t kMiB = 1024 * 1024;
  auto files = inputs();
  files["big.psf"] = std::string(60 * kMiB, '\0');
  auto run = e2e::run({.args = {"--convert", "a.vgx", "big.psf", "lat.psf.gz", "out/", "--to", "psf2"},
                       .files = files,
                       .memory_limit = 40 * kMiB});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mirtavon: big.psf: out of memory\n");
  EXPECT_EQ(run.file("out/a.psf"), single("a.vgx", "a.psf", "psf2").bytes);
  EXPECT_EQ(run.file("out/lat.psf"), single("lat.psf.gz", "lat.psf", "psf2").bytes);
  const std::vector<std::string> expected = {"a.psf", "keep", "lat.psf"};
  EXPECT_EQ(names(run, "out"), expected);
}
