// "--convert IN OUT" run for real: the format from OUT's name or "--to", options anywhere among
// the arguments, IN known by its content; silence and exit code 0 on success, one line on
// standard error and exit code 1 on failure with OUT as it was. The script is empty, so any
// use of the display would end the run with "script ended" instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// A 16-row raw font whose glyph n has n in its first row.
std::string rawfont() {
  std::string bytes(4096, '\0');
  for (int n = 0; n < 256; ++n) bytes[static_cast<std::size_t>(n * 16)] = static_cast<char>(n);
  return bytes;
}

// The names in the run's folder: a temporary file left behind would show here.
std::vector<std::string> names(const e2e::Run& run) {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir()))
    all.push_back(entry.path().filename());
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace

// The same conversion asked for in every order of its arguments gives the same file.
TEST(Convert, OptionsStandAnywhere) {
  const std::vector<std::vector<std::string>> orders = {
      {"--convert", "font.vgx", "out.bin", "--to", "psf1", "--codepage", "437"},
      {"--convert", "--codepage", "437", "--to", "psf1", "font.vgx", "out.bin"},
      {"font.vgx", "--to", "psf1", "--convert", "--codepage", "437", "out.bin"},
  };
  std::string first;
  for (const auto& args : orders) {
    auto run = e2e::run({.args = args, .files = {{"font.vgx", rawfont()}}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string out = run.file("out.bin");
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.substr(0, 4), std::string("\x36\x04\x02\x10", 4));  // PSF1 with its table
    if (first.empty()) first = out;
    EXPECT_EQ(out, first);
  }
}

// The output's extension picks the format; the input is read by its content whatever its name.
TEST(Convert, FormatsByNameAndContent) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string starts;
  };
  const std::vector<Case> cases = {
      {{"font.vgx", "a.psf"}, "a.psf", std::string("\x72\xB5\x4A\x86", 4)},
      {{"font.vgx", "a.psfu"}, "a.psfu", std::string("\x72\xB5\x4A\x86", 4)},
      {{"font.vgx", "a.psf.gz"}, "a.psf.gz", "\x1F\x8B"},
      {{"font.vgx", "a.png"}, "a.png", "\x89PNG"},
      {{"font.vgx", "a.bdf"}, "a.bdf", "STARTFONT 2.1\n"},
      {{"font.vgx", "a.h"}, "a.h", "#ifndef MIRTAVON_A_H\n#define MIRTAVON_A_H\n\n/* a: 256 glyphs"},
      {{"psf-named.png", "a.f16"}, "a.f16", rawfont()},
      {{"font.vgx", "a.png", "--scale", "2"}, "a.png", "\x89PNG"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A PSF2 file under a PNG's name: its content decides.
    auto made = e2e::run({.args = {"--convert", "font.vgx", "p.psf"}, .files = {{"font.vgx", rawfont()}}});
    auto run =
        e2e::run({.args = args, .files = {{"font.vgx", rawfont()}, {"psf-named.png", made.file("p.psf")}}});
    EXPECT_EQ(run.status, 0) << c.out << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.file(c.out).substr(0, c.starts.size()), c.starts) << c.out;
  }
  auto big = e2e::run(
      {.args = {"--convert", "font.vgx", "big.png", "--scale", "3"}, .files = {{"font.vgx", rawfont()}}});
  auto small = e2e::run({.args = {"--convert", "font.vgx", "small.png"}, .files = {{"font.vgx", rawfont()}}});
  EXPECT_GT(big.file("big.png").size(), small.file("small.png").size());
}

// A PSF output keeps the input's version, as SAVE and F12 do: a name ending in ".psf" (gzipped
// or not) and "--to psf" write a PSF1 as PSF1 and anything else as PSF2; "--to psf1" and
// "--to psf2" force theirs. Read back, a kept PSF1 is the input's bytes.
TEST(Convert, APsfOutputKeepsTheInputsVersion) {
  const std::string psf1 = std::string("\x36\x04\x00\x10", 4) + rawfont();
  const std::string kPsf1Magic("\x36\x04", 2), kPsf2Magic("\x72\xB5\x4A\x86", 4);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string magic;
  };
  const std::vector<Case> cases = {
      {{"one.psf", "a.psf"}, "a.psf", kPsf1Magic},
      {{"one.psf", "a.psfu"}, "a.psfu", kPsf1Magic},
      {{"one.psf", "a.psf.gz"}, "a.psf.gz", kPsf1Magic},
      {{"one.psf", "a.bin", "--to", "psf"}, "a.bin", kPsf1Magic},
      {{"one.psf", "a.psf", "--to", "psf2"}, "a.psf", kPsf2Magic},
      {{"font.vgx", "a.psf", "--to", "psf"}, "a.psf", kPsf2Magic},
      {{"font.vgx", "a.bin", "--to", "psf1"}, "a.bin", kPsf1Magic},
      {{"two.psf", "a.psf", "--to", "psf"}, "a.psf", kPsf2Magic},
      {{"one.psf", "two.psf", "out/", "--to", "psf"}, "out/one.psf", kPsf1Magic},
      {{"one.psf", "two.psf", "out/", "--to", "psf"}, "out/two.psf", kPsf2Magic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " from " + c.args[0]);
    std::vector<std::string> args = {"--convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // two.psf: the same font as PSF2.
    auto made =
        e2e::run({.args = {"--convert", "one.psf", "two.psf", "--to", "psf2"}, .files = {{"one.psf", psf1}}});
    auto run = e2e::run(
        {.args = args,
         .files = {
             {"one.psf", psf1}, {"font.vgx", rawfont()}, {"two.psf", made.file("two.psf")}, {"out/x", ""}}});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string out = e2e::gunzipped(run.file(c.out));
    EXPECT_EQ(out.substr(0, c.magic.size()), c.magic);
    if (c.args[0] == "one.psf" && c.magic == kPsf1Magic) {
      EXPECT_TRUE(out == psf1) << "the kept PSF1 is not the input's bytes";
    }
  }
}

// A sheet converted back gives the font it was made of, whatever share of its pixels is lit.
TEST(Convert, SheetsOfAnyInkConvertBack) {
  std::string dense = rawfont();
  for (char& row : dense) row = static_cast<char>(~row);
  for (const std::string& font : {rawfont(), dense, std::string(4096, '\xFF')}) {
    auto sheet = e2e::run({.args = {"--convert", "font.vgx", "d.png"}, .files = {{"font.vgx", font}}});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    auto back =
        e2e::run({.args = {"--convert", "d.png", "back.vgx"}, .files = {{"d.png", sheet.file("d.png")}}});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.file("back.vgx"), font);
  }
}

// Every failure: one line naming the file and the reason, exit code 1, OUT untouched, nothing
// else left in the folder.
TEST(Convert, FailuresLeaveOutAsItWas) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"missing.vgx", "out.psf"}, "mirtavon: missing.vgx: No such file or directory\n"},
      {{"junk.vgx", "out.psf"}, "mirtavon: junk.vgx: not a font file of any known format\n"},
      {{"cut.psf", "out.psf"}, "mirtavon: cut.psf: PSF2 header cut short\n"},
      {{"font.vgx", "out.psf", "--to", "ttf"},
       "mirtavon: --to ttf: not a format (psf, psf1, psf2, bdf, png, c or raw)\n"},
      {{"font.vgx", "out.psf", "--scale", "0"}, "mirtavon: --scale 0: not a scale from 1 to 16\n"},
      {{"font.vgx", "out.psf", "--to"}, "mirtavon: --to: needs a value\n"},
      {{"font.vgx", "out.psf", "--scale"}, "mirtavon: --scale: needs a value\n"},
      {{"font.vgx"}, "mirtavon: --convert: needs two files, IN and OUT\n"},
      {{"font.vgx", "out.txt"},
       "mirtavon: out.txt: no format for this name (give --to psf, psf1, psf2, bdf, png, c or raw)\n"},
      {{"many.psf", "out.txt", "--to", "png"}, "mirtavon: out.txt: a PNG sheet holds at most 256 glyphs\n"},
      {{"font.vgx", "nofolder/out.psf"}, "mirtavon: nofolder/out.psf: No such file or directory\n"},
      {{"folder", "out.psf"}, "mirtavon: folder: Is a directory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run =
        e2e::run({.args = args,
                  .files = {{"font.vgx", rawfont()},
                            {"junk.vgx", "not a font"},
                            {"cut.psf", std::string("\x72\xB5\x4A\x86\0\0", 6)},
                            {"many.psf", std::string("\x36\x04\x01\x10", 4) + std::string(512 * 16, '\0')},
                            {"out.psf", "old"},
                            {"out.txt", "old"},
                            {"folder/keep", ""}}});
    std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err, c.message) << what;
    EXPECT_EQ(run.file("out.psf"), "old") << what;
    EXPECT_EQ(run.file("out.txt"), "old") << what;
    std::vector<std::string> expected = {"cut.psf",  "folder",  "font.vgx", "junk.vgx",
                                         "many.psf", "out.psf", "out.txt"};
    EXPECT_EQ(names(run), expected) << what;
  }
}

// A run opens a codec's library only when it reads or writes what needs it: a PSF converted to
// PSF or BDF opens none of zlib, libpng, FreeType and libunistring, to a gzip stream zlib
// alone, to a PNG libpng (and zlib, which libpng takes). LD_DEBUG=files names on standard
// error each shared object as the loader opens it, those opened at run time included.
TEST(Convert, OpensOnlyTheLibrariesItsFormatsNeed) {
  auto made = e2e::run({.args = {"--convert", "font.vgx", "font.psf"}, .files = {{"font.vgx", rawfont()}}});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string psf = made.file("font.psf");
  struct Case {
    std::string out;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"out.psf", {}},
      {"out.bdf", {}},
      {"out.psf.gz", {"libz.so"}},
      {"out.png", {"libpng16.so", "libz.so"}},
  };
  const std::vector<std::string> codecs = {"libz.so", "libpng16.so", "libfreetype.so", "libunistring.so"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    auto run = e2e::run({.args = {"--convert", "font.psf", c.out},
                         .files = {{"font.psf", psf}},
                         .env = {{"LD_DEBUG", "files"}}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has(c.out));
    for (const std::string& library : codecs) {
      const bool wanted = std::find(c.opened.begin(), c.opened.end(), library) != c.opened.end();
      EXPECT_EQ(run.err.find("file=" + library) != std::string::npos, wanted) << library;
    }
  }
}
