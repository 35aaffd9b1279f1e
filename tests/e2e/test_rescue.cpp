// A font with unsaved changes is never lost when the program ends without a question, and a
// long file name shows whole on the status line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "platform/codecs/compress.h"

namespace {

// Draws pixel (1, 1) of glyph 0, then SAVE AS a name in a folder that does not exist, and
// presses Esc on the saving error.
const char* const kFailedSaveThenEsc =
    "click 11 5\nframes 2\nclick 30 46\nframes 1\ntype no/font\nkey enter\nframes 3\n"
    "key esc\nframes 3\n";

TEST(Rescue, EscOnTheSavingErrorKeepsTheFontInTheCurrentFolder) {
  auto run = e2e::run({.script = kFailedSaveThenEsc});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("Unsaved changes written to font-rescue.vgx"), std::string::npos) << run.err;
  std::string rescued = run.file("font-rescue.vgx");
  ASSERT_EQ(rescued.size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(rescued[0]), 0x80);
  EXPECT_EQ(rescued.find_first_not_of('\0', 1), std::string::npos);
}

TEST(Rescue, AnExistingRescueFileIsNeverOverwritten) {
  auto run = e2e::run({.script = kFailedSaveThenEsc, .files = {{"font-rescue.vgx", "keep me"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.file("font-rescue.vgx"), "keep me");
  EXPECT_EQ(run.file("font-rescue-2.vgx").size(), 4096u);
}

// Where neither the font's folder nor the current folder can take the rescue file, the user's
// state folder does (the folders missing on its way made for the user alone), else the
// temporary folder; the message says where it went, and there the file is the user's alone
// (0600). Whatever another user planted under its name, a file or a link that leads nowhere,
// is stepped over, never followed.
TEST(Rescue, WhereNoFolderAtHandCanTakeItTheStateFolderOrTheTemporaryFolderDoes) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string written;            // in the run directory
    std::vector<std::string> made;  // folders the program made there
    std::map<std::string, std::string> planted{};  // files and links there before
  };
  const std::vector<std::string> homestate = {"home/.local", "home/.local/state",
                                              "home/.local/state/mirtavon"};
  const Case cases[] = {
      {"XDG_STATE_HOME",
       {{"XDG_STATE_HOME", "{run}/state"}},
       "state/mirtavon/font-rescue.vgx",
       {"state/mirtavon"}},
      {"HOME without XDG_STATE_HOME",
       {{"HOME", "{run}/home"}},
       "home/.local/state/mirtavon/font-rescue.vgx",
       homestate},
      {"a relative XDG_STATE_HOME is passed over",
       {{"XDG_STATE_HOME", "state"}, {"HOME", "{run}/home"}},
       "home/.local/state/mirtavon/font-rescue.vgx",
       homestate},
      {"TMPDIR where no state folder can be made",
       {{"XDG_STATE_HOME", "{run}/locked/state"}, {"TMPDIR", "{run}/tmp"}},
       "tmp/font-rescue.vgx",
       {}},
      {"a file planted in TMPDIR",
       {{"XDG_STATE_HOME", "{run}/locked/state"}, {"TMPDIR", "{run}/tmp"}},
       "tmp/font-rescue-2.vgx",
       {},
       {{"tmp/font-rescue.vgx", "planted"}}},
      {"a link planted in TMPDIR that leads nowhere",
       {{"XDG_STATE_HOME", "{run}/locked/state"}, {"TMPDIR", "{run}/tmp"}},
       "tmp/font-rescue-2.vgx",
       {},
       {{"tmp/font-rescue.vgx", "{link}../home/stolen.vgx"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files = {
        {"cwd/keep", ""}, {"state/keep", ""}, {"home/keep", ""}, {"tmp/keep", ""}, {"locked/keep", ""}};
    std::map<std::string, std::string> links;
    for (const auto& [name, planted] : c.planted) {
      if (planted.starts_with("{link}")) {
        links[name] = planted.substr(6);
      } else {
        files[name] = planted;
      }
    }
    auto run =
        e2e::run({.script = kFailedSaveThenEsc,
                  .files = files,
                  .env = c.env,
                  .folder = "cwd",
                  .links = links,
                  .modes = {{"cwd", 0555}, {"state", 0777}, {"home", 0777}, {"tmp", 0777}, {"locked", 0555}},
                  .unprivileged = true});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Unsaved changes written to " + (run.dir() / c.written).string() + "\n");
    const std::string rescued = run.file(c.written);
    ASSERT_EQ(rescued.size(), 4096u);
    EXPECT_EQ(static_cast<uint8_t>(rescued[0]), 0x80);
    EXPECT_FALSE(run.has("cwd/font-rescue.vgx"));
    struct stat written {};
    ASSERT_EQ(stat((run.dir() / c.written).c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    for (const auto& [name, planted] : c.planted) {
      if (planted.starts_with("{link}")) {
        EXPECT_TRUE(std::filesystem::is_symlink(run.dir() / name)) << name;
        EXPECT_FALSE(run.has("home/stolen.vgx"));  // the link was not followed
      } else {
        EXPECT_EQ(run.file(name), planted) << name;
      }
    }
    for (const std::string& folder : c.made) {
      struct stat info {};
      ASSERT_EQ(stat((run.dir() / folder).c_str(), &info), 0) << folder;
      EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
  }
}

// Esc on the loading error of a file chosen to replace a font with unsaved changes: the rescue
// file goes beside the font being edited, after its name, never after the file that failed.
TEST(Rescue, EscOnTheLoadingErrorKeepsTheFontUnderItsOwnName) {
  const std::string psf = std::string("\x36\x04\x00\x10", 4) + std::string(256 * 16, '\0');
  struct Case {
    const char* what;
    std::string other;   // other.psf, the file chosen
    std::string choose;  // from the question about the unsaved changes to the loading error
  };
  const Case cases[] = {
      // The script's dump writes over other.psf once the dialog has listed it as a font.
      {"the open dialog", psf,
       "key ctrl-o\nframes 2\nclick 31 27\nframes 2\ntype o\nframes 1\n"
       "dump other.psf\nkey enter\nframes 2\n"},
      {"LOAD", "no font",
       "click 46 46\nframes 1\nclick 31 27\nframes 2\nclick 50 25\nframes 2\n"},  // other.psf first
  };
  for (const Case& c : cases) {
    auto run = e2e::run(
        {.args = {"/l:fonts/font.psf"},
         .script = "frames 1\nclick 11 5\nframes 2\n" + c.choose + "dump error.bin\nkey esc\nframes 3\n",
         .files = {{"fonts/font.psf", psf}, {"other.psf", c.other}}});
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_NE(run.dump("error.bin").text(1, 80, 22).find("[ LOADING ERROR ]"), std::string::npos) << c.what;
    EXPECT_EQ(run.err, "Unsaved changes written to fonts/font-rescue.psf\n") << c.what;
    EXPECT_TRUE(run.file("fonts/font-rescue.psf") == psf.substr(0, 4) + "\x80" + std::string(4095, '\0'))
        << c.what;
    EXPECT_FALSE(run.has("other-rescue.psf")) << c.what;
  }
}

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A PSF1 of 16 rows with glyph n's first row n and a table: glyph 5 'A', no other glyph anything.
std::string psf1withtable() {
  std::string bytes("\x36\x04\x02\x10", 4);
  for (int n = 0; n < 256; ++n) bytes += static_cast<char>(n) + std::string(15, '\0');
  for (int n = 0; n < 256; ++n) bytes += (n == 5 ? u16('A') : "") + u16(0xFFFF);
  return bytes;
}

// A PSF2 of 100 glyphs of 16 rows with flags, a longer header, a table (glyph 5 'A') and bytes
// after it: everything a save keeps beyond the glyphs.
std::string psf2laidout() {
  std::string bytes = std::string("\x72\xB5\x4A\x86", 4) + u32(0) + u32(36) + u32(1) + u32(100) + u32(16) +
                      u32(16) + u32(8) + "XTRA";
  for (int n = 0; n < 100; ++n) bytes += static_cast<char>(n) + std::string(15, '\0');
  for (int n = 0; n < 100; ++n) bytes += n == 5 ? "A\xFF" : "\xFF";
  return bytes + "trailer";
}

std::string gzipped(const std::string& bytes) {
  auto packed = platform::gzip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return {packed.begin(), packed.end()};
}

// The characters of glyph 5 (cell (8, 3) of the font view) typed with F4.
const std::string kTypeCharacters =
    "key f2\nframes 2\npixel 60 40\nkey f4\nframes 2\ntype U+0430\nframes 1\nkey enter\nframes 2\n"
    "key f2\nframes 2\n";
const std::string kDrawPixel = "click 11 5\nframes 2\n";  // pixel (1, 1) of glyph 0
// LOAD, on with the unsaved changes, OPEN other.psf (no font), Esc on the loading error.
const std::string kEscOnLoadingError =
    "click 46 46\nframes 1\nclick 31 27\nframes 2\nclick 50 25\nframes 2\nkey esc\nframes 3\n";

// The rescue file holds the whole font as SAVE writes it in the format it was opened in: its
// table and the edit of it, its flags, header, trailer and scale; a gzipped font is rescued as
// the plain font inside. It is named after the font without its endings, with that format's;
// a font of another program, which has no writer of its own, is rescued raw.
TEST(Rescue, KeepsTheWholeFontInItsOwnFormat) {
  struct Case {
    const char* what;
    std::string name;  // in fonts/
    std::string font;
    std::string edit;
    std::string rescued;  // in fonts/
  };
  const std::string ttf = e2e::installedfile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  const Case cases[] = {
      {"PSF1 with a table", "font.psf", psf1withtable(), kTypeCharacters, "font-rescue.psf"},
      {"gzipped PSF2 laid out", "font.psf.gz", gzipped(psf2laidout()), kTypeCharacters, "font-rescue.psf"},
      {"raw of another ending", "font.f16", std::string(4096, '\0'), kDrawPixel, "font-rescue.vgx"},
      {"PNG sheet", "sheet.png", "", kDrawPixel, "sheet-rescue.png"},
      {"TrueType", "mono.ttf", ttf, kDrawPixel, "mono-rescue.vgx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string font = c.font;
    if (c.name == "sheet.png") {  // a sheet of scale 2 as the program writes it
      auto made = e2e::run({.args = {"--convert", "in.vgx", "s.png", "--scale", "2"},
                            .files = {{"in.vgx", std::string(4096, '\x18')}}});
      font = made.file("s.png");
      ASSERT_FALSE(font.empty()) << made.err;
    }
    const e2e::Setup setup{.args = {"/l:fonts/" + c.name},
                           .script = "frames 1\n" + c.edit + kEscOnLoadingError,
                           .files = {{"fonts/" + c.name, font}, {"other.psf", "no font"}}};
    auto run = e2e::run(setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Unsaved changes written to fonts/" + c.rescued + "\n");
    const std::string rescued = run.file("fonts/" + c.rescued);
    EXPECT_TRUE(run.file("fonts/" + c.name) == font);
    if (c.name == "mono.ttf") {
      ASSERT_EQ(rescued.size(), 4096u);
      EXPECT_EQ(static_cast<uint8_t>(rescued[0]) & 0x80, 0x80);
      continue;
    }
    // SAVE after the same edit writes the bytes the rescue file must hold.
    e2e::Setup saving = setup;
    saving.script = "frames 1\n" + c.edit + "click 18 46\nframes 3\n";
    auto saved = e2e::run(saving);
    const std::string expected = e2e::gunzipped(saved.file("fonts/" + c.name));
    ASSERT_NE(expected, e2e::gunzipped(font)) << "the edit changed nothing";
    EXPECT_TRUE(rescued == expected) << rescued.size() << " bytes, " << expected.size() << " saved";
  }
}

// A crash (a fault of the program's own, or an abort) keeps the font as an end asked for from
// outside does, in the same rescue file, whole; then the program dies of its signal as it would
// have.
TEST(Rescue, ACrashKeepsTheWholeFontAndDiesOfItsSignal) {
  const e2e::Setup saving{.args = {"/l:fonts/font.psf"},
                          .script = "frames 1\n" + kTypeCharacters + "click 18 46\nframes 3\n",
                          .files = {{"fonts/font.psf", psf1withtable()}}};
  const std::string expected = e2e::run(saving).file("fonts/font.psf");
  ASSERT_NE(expected, psf1withtable());
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    e2e::Setup setup = saving;
    // The script's last dump goes into a FIFO no one reads: the program waits there, the font's
    // edit a few frames behind it, until the signal comes.
    setup.script = "frames 1\n" + kTypeCharacters + "frames 2\ndump ready\ndump hold\n";
    setup.fifos = {"hold"};
    setup.signal = signal;
    setup.signal_after = "ready";
    auto run = e2e::run(setup);
    EXPECT_EQ(run.signal, signal);
    EXPECT_NE(run.err.find("Unsaved changes written to fonts/font-rescue.psf\n"), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.file("fonts/font-rescue.psf") == expected);
    EXPECT_TRUE(run.file("fonts/font.psf") == psf1withtable());
  }
}

// A crash after a save keeps no rescue file while nothing is unsaved, and after an edit made
// since the save, the font with that edit.
TEST(Rescue, ACrashAfterASaveKeepsOnlyWhatIsUnsaved) {
  const std::string saved = "frames 1\n" + kTypeCharacters + "click 18 46\nframes 3\n";
  const e2e::Setup saving{.args = {"/l:fonts/font.psf"},
                          .script = saved + kDrawPixel + "click 18 46\nframes 3\n",
                          .files = {{"fonts/font.psf", psf1withtable()}}};
  const std::string drawn = e2e::run(saving).file("fonts/font.psf");
  for (bool draw : {false, true}) {
    SCOPED_TRACE(draw ? "drawn after the save" : "nothing since the save");
    e2e::Setup setup = saving;
    setup.script = saved + (draw ? kDrawPixel : "") + "dump ready\ndump hold\n";
    setup.fifos = {"hold"};
    setup.signal = SIGABRT;
    setup.signal_after = "ready";
    auto run = e2e::run(setup);
    EXPECT_EQ(run.signal, SIGABRT);
    ASSERT_NE(run.file("fonts/font.psf"), drawn) << "the pixel drawn after the save changed nothing";
    if (draw)
      EXPECT_TRUE(run.file("fonts/font-rescue.psf") == drawn);
    else
      EXPECT_FALSE(run.has("fonts/font-rescue.psf")) << run.err;
  }
}

TEST(StatusLine, TheLongestFileNameShowsWhole) {
  const std::string name = std::string(60, 'a') + ".vgx";
  auto run = e2e::run({.args = {"/l:" + name},
                       .script = "frames 2\ndump d.bin\n",
                       .files = {{name, std::string(4096, '\0')}}});
  auto dump = run.dump("d.bin");
  EXPECT_EQ(dump.text(1, 78, 2), "CURRENT FONT: " + name);
  EXPECT_EQ(dump.attribute(1, 2), 0x1F);
}

}  // namespace
