// The font file: its bytes, reading it back, and saves that fail without losing the old file.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "font/font.h"
#include "font/fontfile.h"
#include "platform/oscalls.h"
#include "support/filebytes.h"

using namespace font;
namespace os = platform::os;
namespace fs = std::filesystem;

using testing_support::bytesof;
using testing_support::put;

namespace {

using Bytes = std::vector<uint8_t>;

// The names in a folder, sorted: a temporary file left behind shows here.
std::vector<std::string> entries(const std::string& folder) {
  // Directory order is unspecified, so the sort is what lets tests compare with a fixed list.
  // Subfolders are listed by name but not entered.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A pattern of pixels over rows 1..height of every glyph, different for every glyph and row.
void drawpattern(int height) {
  // The font takes the height drawn, and rows below it keep what they held, so a caller that needs
  // them blank resets first.
  state.fontsize = static_cast<int16_t>(height);
  // Glyphs count from 0, columns and rows from 1. In glyph 0 row 2, (26 + x * x) % 5 is below 2 at
  // x = 2, 3, 5, 7 and 8, so those columns are set.
  for (int c = 0; c <= 255; ++c)
    for (int y = 1; y <= height; ++y)
      for (int x = 1; x <= 8; ++x) state.table[c][x][y] = ((c * 7 + y * 13 + x * x) % 5) < 2;
}

// Every pixel of every glyph 1, in all 16 rows.
void fillall() {
  // Used as a dirty background: a read that skips a pixel or a row leaves a 1 behind, which the
  // comparison then finds.
  for (int c = 0; c <= 255; ++c)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) state.table[c][x][y] = 1;
}

// Everything a failed read must leave as it was.
struct Snapshot {
  // The whole table byte for byte, with the index 0 columns and rows that no glyph uses.
  Bytes pixels;
  int16_t fontsize, changed;
  // The copy is taken where the object is declared, so its place among the statements decides
  // which moment is compared. The end pointer adds a size in bytes, which is right only while a
  // table element is one byte.
  explicit Snapshot()
      : pixels(&state.table[0][0][0], &state.table[0][0][0] + sizeof state.table),
        fontsize(font::state.fontsize),
        changed(font::state.changed) {}
  bool operator==(const Snapshot&) const = default;
};

// ---- Failing calls for the seam ----
size_t write_budget = 0;  // bytes the disk still takes

// Passes on what still fits and then fails with ENOSPC. With a budget of 1000, a write of 4096
// bytes is first cut to 1000 without an error, and only the following call fails, so the writer
// meets a short write before the full disk.
ssize_t writeuntilfull(int fd, const void* bytes, size_t count) {
  if (write_budget == 0) {
    errno = ENOSPC;
    return -1;
  }
  count = std::min(count, write_budget);
  write_budget -= count;
  return os::real.write(fd, bytes, count);
}

// At most 100 bytes a call, as a pipe or a signal may cut a write short.
ssize_t writeshort(int fd, const void* bytes, size_t count) {
  // A font of 4096 bytes then needs at least 41 calls.
  return os::real.write(fd, bytes, std::min<size_t>(count, 100));
}

// Gives each test a reset font, the real system calls and an empty folder of its own. The font
// state and the call table are global, so whatever a test leaves in them would otherwise reach the
// next one.
class FontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    font::reset();
    os::calls = os::real;
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char folder[] = "/tmp/mirtavon-fontfile-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir = folder;
  }
  void TearDown() override {
    // A failed ASSERT leaves a test early with its failing calls still in place, so they are taken
    // out here too.
    os::calls = os::real;
    // Unmounting comes before the removal, since a mount point cannot be removed. MNT_DETACH lets
    // it go even if something still holds it open.
    if (mounted) umount2(mounted_at.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  // Set only once mount has succeeded, so a skipped test unmounts nothing.
  bool mounted = false;
  std::string mounted_at;
};

// ---- The bytes of the file ----

struct Pixel {
  // Indexes as in state.table: glyph from 0, column x and row y from 1.
  int glyph, x, y;
};
struct Packed {
  // Glyph * height + row - 1, as the file is rows only, with no header.
  int offset;
  uint8_t byte;
};
struct BytesCase {
  const char* what;
  int height;
  std::vector<Pixel> pixels;
  std::vector<Packed> nonzero;  // every other byte is 0
};

// Glyph 65 row 3 at height 16 lands at 65 * 16 + 2 = 1042, and columns 1, 2 and 8 give 0x80 + 0x40
// + 0x01 = 0xC1. At height 14 the glyphs lie 14 bytes apart, so glyph 1 row 14 is byte 14 + 13 =
// 27.
TEST_F(FontFile, SavedBytesAreTheRowsWithBit7Leftmost) {
  const BytesCase cases[] = {
      {"empty, 16 rows", 16, {}, {}},
      {"empty, 14 rows", 14, {}, {}},
      {"empty, 8 rows", 8, {}, {}},
      {"glyph 0 column 1 row 1", 16, {{0, 1, 1}}, {{0, 0x80}}},
      {"glyph 255 column 8 row 16", 16, {{255, 8, 16}}, {{4095, 0x01}}},
      {"glyph 65 columns 1, 2, 8 of row 3", 16, {{65, 1, 3}, {65, 2, 3}, {65, 8, 3}}, {{1042, 0xC1}}},
      {"glyph 255 column 8 row 8 at height 8", 8, {{255, 8, 8}}, {{2047, 0x01}}},
      {"glyph 1 row 1 and row 14 at height 14", 14, {{1, 1, 1}, {1, 4, 14}}, {{14, 0x80}, {27, 0x10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without it the pixels of the case before would be saved again.
    font::reset();
    state.fontsize = static_cast<int16_t>(c.height);
    for (const auto& p : c.pixels) state.table[p.glyph][p.x][p.y] = 1;
    ASSERT_TRUE(writefont(path("font.vgx").c_str()).ok());

    Bytes expected(256 * static_cast<size_t>(c.height), 0);
    for (const auto& b : c.nonzero) expected[static_cast<size_t>(b.offset)] = b.byte;
    EXPECT_EQ(bytesof(path("font.vgx")), expected);
  }
}

// ---- Reading ----

TEST_F(FontFile, RoundTripAtEveryHeight) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    font::reset();
    drawpattern(height);
    // The letter, selection, buffer and file name are not part of the file. They get values of
    // their own here, so that the read can be seen to leave them alone.
    state.letter = 66;
    state.selection[3] = 1;
    state.buffer[2][2] = 1;
    std::strcpy(state.filename, "keep.vgx");
    ASSERT_TRUE(writefont(path("font.vgx").c_str()).ok());
    EXPECT_EQ(bytesof(path("font.vgx")).size(), 256u * static_cast<unsigned>(height));
    // Taken after the save and before the table is filled, so it holds the pixels the read must
    // bring back.
    Snapshot saved;

    fillall();
    // Height and change mark are set to values the read must replace; leaving them as they were
    // would let a read that ignores them pass.
    state.fontsize = height == 16 ? 8 : 16;
    state.changed = 1;
    ASSERT_TRUE(readfont(path("font.vgx").c_str()).ok());

    // The snapshot is flat, with 9 columns a glyph and 17 rows a column: glyph 1 column 1 row 1 is
    // (9 + 1) * 17 + 1 = 171. All 16 rows are compared, so rows below a shorter font must come
    // back blank as well.
    for (int c = 0; c <= 255; ++c)
      for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 16; ++y)
          ASSERT_EQ(state.table[c][x][y], saved.pixels[static_cast<size_t>((c * 9 + x) * 17 + y)])
              << "glyph " << c << " column " << x << " row " << y;
    EXPECT_EQ(state.fontsize, height);
    EXPECT_EQ(state.changed, 0);
    EXPECT_EQ(state.letter, 66);
    EXPECT_EQ(state.selection[3], 1);
    EXPECT_EQ(state.buffer[2][2], 1);
    EXPECT_STREQ(state.filename, "keep.vgx");
  }
}

TEST_F(FontFile, FourteenRowFileReadAtHeightSixteenClearsRowsFifteenAndSixteen) {
  // 3584 is 256 * 14. With every byte alike, only the size can tell the height.
  put(path("font.vgx"), Bytes(3584, 0xFF));
  fillall();
  ASSERT_TRUE(readfont(path("font.vgx").c_str()).ok());
  EXPECT_EQ(state.fontsize, 14);
  for (int c = 0; c <= 255; ++c)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) ASSERT_EQ(state.table[c][x][y], y <= 14 ? 1 : 0) << c << " " << x << " " << y;
}

TEST_F(FontFile, FilesThatAreNoFontLeaveTheFontAsItWas) {
  put(path("empty.vgx"), Bytes{});
  // The sizes taken are 2048, 3584 and 4096 bytes, 256 glyphs of 8, 14 or 16 rows. These miss by
  // one byte either way, or are 256 glyphs of 32 rows.
  put(path("short.vgx"), Bytes(4095, 1));
  put(path("long.vgx"), Bytes(4097, 1));
  put(path("double.vgx"), Bytes(8192, 1));
  // A font of a valid size, so in the cases that use it the replaced call is the only cause of
  // failure.
  put(path("font.vgx"), Bytes(4096, 1));
  fs::create_directory(path("folder.vgx"));
  ASSERT_EQ(mkfifo(path("pipe.vgx").c_str(), 0600), 0);

  struct Case {
    const char* what;
    std::string name;
    Problem problem;
    // Null where the file itself is the cause, else it replaces one system call.
    void (*inject)();
  };
  const Case cases[] = {
      {"no such file", path("none.vgx"), Problem::missing, nullptr},
      {"no such folder", path("none/font.vgx"), Problem::missing, nullptr},
      {"0 bytes", path("empty.vgx"), Problem::notfont, nullptr},
      {"4095 bytes", path("short.vgx"), Problem::notfont, nullptr},
      {"4097 bytes", path("long.vgx"), Problem::notfont, nullptr},
      {"8192 bytes", path("double.vgx"), Problem::notfont, nullptr},
      {"a folder", path("folder.vgx"), Problem::notfile, nullptr},
      // Neither has a size: a read to the end would never return from the first, the second
      // has no writer and would wait for one.
      {"an endless device", "/dev/zero", Problem::notfile, nullptr},
      {"a pipe", path("pipe.vgx"), Problem::notfile, nullptr},
      {"no permission to read", path("font.vgx"), Problem::unreadable,
       [] {
         // The failure is injected because mode bits would not stop a test run by root.
         os::calls.open = [](const char*, int, mode_t) {
           errno = EACCES;
           return -1;
         };
       }},
      {"a file cut short while read", path("font.vgx"), Problem::notfile,
       [] { os::calls.read = [](int, void*, size_t) -> ssize_t { return 0; }; }},
      {"a read error", path("font.vgx"), Problem::unreadable,
       [] {
         os::calls.read = [](int, void*, size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Height 14 and a set change mark both differ from what a successful read of font.vgx gives,
    // 16 and 0, so a partial update shows.
    drawpattern(14);
    state.changed = 1;
    Snapshot before;
    // Clears the call replaced by the case before, and so must come before the next one is put in.
    os::calls = os::real;
    if (c.inject) c.inject();
    EXPECT_EQ(readfont(c.name.c_str()).problem, c.problem);
    EXPECT_TRUE(Snapshot() == before);
  }
  os::calls.open = [](const char*, int, mode_t) {
    errno = EACCES;
    return -1;
  };
  const OpenResult read = readfont(path("font.vgx").c_str());
  os::calls = os::real;
  EXPECT_EQ(read.reason, "Permission denied");  // the system's words, not "not a font file"
}

// ---- Saves that fail ----

TEST_F(FontFile, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    void (*inject)();
  };
  // Each case breaks one system call of the save; the old file must survive whichever it is.
  const Case cases[] = {
      {"read-only folder",
       [] {
         os::calls.openat = [](int, const char*, int, mode_t) {  // every file made in the folder
           errno = EACCES;
           return -1;
         };
       }},
      {"read-only file",
       [] {
         os::calls.access = [](const char*, int) {
           errno = EACCES;
           return -1;
         };
       }},
      {"disk full at the first byte", [] {
         // Set with the call and not once for the test, since every write spends it.
         write_budget = 0;
         os::calls.write = writeuntilfull;
       }},
      {"disk full after 1000 bytes", [] {
         write_budget = 1000;
         os::calls.write = writeuntilfull;
       }},
      {"flush to disk fails",
       [] {
         os::calls.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       }},
      {"close fails",
       [] {
         // The descriptor is really closed before the error is reported, so the test does not leak
         // it.
         os::calls.close = [](int fd) {
           os::real.close(fd);
           errno = ENOSPC;
           return -1;
         };
       }},
      {"permissions cannot be kept",
       [] {
         os::calls.fchmod = [](int, mode_t) {
           errno = EPERM;
           return -1;
         };
       }},
      {"rename fails",
       [] {
         os::calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
           errno = EIO;
           return -1;
         };
       }},
  };
  const Bytes old(2048, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    os::calls = os::real;
    // Written with the real calls, before the failure goes in. Its 2048 bytes differ from the 4096
    // of the new font in length as well as content.
    put(path("font.vgx"), old);
    drawpattern(16);
    c.inject();
    EXPECT_FALSE(writefont(path("font.vgx").c_str()).ok());
    os::calls = os::real;
    EXPECT_EQ(bytesof(path("font.vgx")), old);
    // The exact list also catches a temporary file left under whatever name.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"font.vgx"});
  }
}

// Renaming over a file needs permission on the folder only, which this one grants, so the refusal
// has to come from the file's own mode.
TEST_F(FontFile, AFileWithoutWritePermissionIsNotReplacedEvenByRoot) {
  const Bytes old(2048, 0x5A);
  put(path("ro.vgx"), old);
  fs::permissions(path("ro.vgx"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  drawpattern(16);
  EXPECT_FALSE(writefont(path("ro.vgx").c_str()).ok());
  EXPECT_EQ(bytesof(path("ro.vgx")), old);
  EXPECT_EQ(entries(dir), std::vector<std::string>{"ro.vgx"});
}

TEST_F(FontFile, NamesThatCannotBeWrittenCreateNothing) {
  fs::create_directory(path("folder.vgx"));
  put(path("plain"), Bytes{});
  fs::create_symlink("loop.vgx", path("loop.vgx"));
  const std::vector<std::string> before = entries(dir);
  const std::string names[] = {
      "",
      path("none/font.vgx"),   // a folder that does not exist
      path("folder.vgx"),      // a folder
      path("plain/font.vgx"),  // a file where a folder should be
      path("loop.vgx"),        // a link that names itself
      dir + "/",
  };
  drawpattern(16);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(writefont(name.c_str()).ok());
    EXPECT_EQ(entries(dir), before);
    // The list of names does not look inside folders, so a file made in this one needs its own
    // check.
    EXPECT_TRUE(fs::is_empty(path("folder.vgx")));
  }
}

TEST_F(FontFile, FullFileSystemLeavesTheOldFile) {
  mounted_at = path("disk");
  fs::create_directory(mounted_at);
  // Mounting needs privileges, so the test is skipped where they are lacking.
  if (mount("tmpfs", mounted_at.c_str(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  mounted = true;
  const std::string name = mounted_at + "/font.vgx";
  const Bytes old(4096, 0x3C);  // fills the one page the file system has
  put(name, old);
  // Makes sure the old font really fitted, as the comparison after the save means nothing
  // otherwise.
  ASSERT_EQ(bytesof(name), old);

  // The new font has only 2048 bytes, half the old one, yet there is no page left for it while the
  // old file exists.
  drawpattern(8);
  EXPECT_FALSE(writefont(name.c_str()).ok());
  EXPECT_EQ(bytesof(name), old);
  EXPECT_EQ(entries(mounted_at), std::vector<std::string>{"font.vgx"});
}

// ---- Saves that succeed ----

TEST_F(FontFile, ShortWritesStillWriteTheWholeFile) {
  drawpattern(16);
  os::calls.write = writeshort;
  ASSERT_TRUE(writefont(path("font.vgx").c_str()).ok());
  EXPECT_EQ(bytesof(path("font.vgx")), packtable().bitmaps);
}

TEST_F(FontFile, ExistingFileKeepsItsModeAndNewFileGetsTheUmasks) {
  put(path("old.vgx"), Bytes(2048, 7));
  ASSERT_EQ(chmod(path("old.vgx").c_str(), 0604), 0);
  // Under 027 a new file of 0666 becomes 0640, while 0604 would be cut to 0600, so the old file
  // shows whether its mode was kept exactly.
  mode_t saved = umask(027);
  drawpattern(16);
  // The results are held until the umask is restored: it belongs to the whole process, and a
  // failed ASSERT here would leave it changed for later tests.
  bool replaced = writefont(path("old.vgx").c_str()).ok();
  bool created = writefont(path("new.vgx").c_str()).ok();
  umask(saved);

  ASSERT_TRUE(replaced);
  ASSERT_TRUE(created);
  struct stat info;
  ASSERT_EQ(stat(path("old.vgx").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  ASSERT_EQ(stat(path("new.vgx").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(bytesof(path("old.vgx")), packtable().bitmaps);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"new.vgx", "old.vgx"}));
}

TEST_F(FontFile, LinkKeepsPointingAtItsFileWhichGetsTheFont) {
  fs::create_directories(path("fonts"));
  fs::create_directories(path("links"));
  put(path("fonts/real.vgx"), Bytes(2048, 7));
  fs::create_symlink("../fonts/real.vgx", path("links/link.vgx"));  // relative to its own folder
  fs::create_symlink("link.vgx", path("links/second.vgx"));          // a link to the link
  fs::create_symlink("../fonts/future.vgx", path("links/dangling.vgx"));
  drawpattern(14);

  // The save follows both links, second.vgx to link.vgx to fonts/real.vgx, each target taken
  // relative to the folder of its link. Replacing a link itself would leave real.vgx with its old
  // bytes.
  ASSERT_TRUE(writefont(path("links/second.vgx").c_str()).ok());
  EXPECT_EQ(fs::read_symlink(path("links/second.vgx")), "link.vgx");
  EXPECT_EQ(fs::read_symlink(path("links/link.vgx")), "../fonts/real.vgx");
  EXPECT_EQ(bytesof(path("fonts/real.vgx")), packtable().bitmaps);

  // A link to a file not made yet: the save makes it.
  ASSERT_TRUE(writefont(path("links/dangling.vgx").c_str()).ok());
  EXPECT_EQ(fs::read_symlink(path("links/dangling.vgx")), "../fonts/future.vgx");
  EXPECT_EQ(bytesof(path("fonts/future.vgx")), packtable().bitmaps);

  // Both folders are checked, since a temporary file could be left beside the link or beside its
  // target.
  EXPECT_EQ(entries(path("fonts")), (std::vector<std::string>{"future.vgx", "real.vgx"}));
  EXPECT_EQ(entries(path("links")), (std::vector<std::string>{"dangling.vgx", "link.vgx", "second.vgx"}));
}

// ---- The layout a name of the user's choosing gives the font ----

TEST_F(FontFile, ANameKeepsTheLayoutOfItsOwnFormatAndTheTableAlways) {
  Font psf1;
  psf1.layout.format = Format::psf1;
  psf1.layout.psf = {2, {}, {7, 7}};
  psf1.unicode = std::vector<Mapping>(256);
  (*psf1.unicode)[65].chars = {U'A'};
  Font psf2 = psf1;
  psf2.layout = {Format::psf2, true, {1, {1, 2, 3, 4}, {9}}, {}};
  Font png;
  png.layout.format = Format::png;
  png.layout.png = {3, true};
  Font freetype;
  freetype.layout.format = Format::freetype;
  freetype.unicode = psf1.unicode;

  struct Case {
    const char* what;
    // A reference, so the fonts above must outlive the table of cases.
    const Font& opened;
    const char* name;
    Layout layout;  // of the answer
  };
  // The ending, in either letter case, picks the format, and .gz alone decides the gzip flag. PSF
  // and PNG details carry over only while the format stays the same. A .psf name keeps PSF1 or
  // PSF2 if the font is one, and otherwise gives PSF2.
  const Case cases[] = {
      {"PSF1 under .psf stays PSF1", psf1, "a.psf", psf1.layout},
      {"PSF2 under .PSFU keeps header and trailer, its gzip stream gone", psf2, "a.PSFU",
       {Format::psf2, false, psf2.layout.psf, {}}},
      {"PSF1 gzipped", psf1, "a.psf.gz", {Format::psf1, true, psf1.layout.psf, {}}},
      {"PNG keeps its scale and colours", png, "x/a.png", png.layout},
      {"PNG to PSF: PSF2 of no flags of its own", png, "a.psf", {Format::psf2, false, {}, {}}},
      {"PSF2 to BDF", psf2, "a.bdf", {Format::bdf, false, {}, {}}},
      {"FreeType to a C header", freetype, "a.h", {Format::c, false, {}, {}}},
      {"PSF1 to raw, gzipped", psf1, "a.fnt.gz", {Format::raw, true, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.opened = c.opened;
    const std::optional<Font> laid = layoutforname(c.name);
    ASSERT_TRUE(laid.has_value());
    EXPECT_EQ(laid->layout, c.layout);
    // Character tables stay even under a C header or raw name.
    EXPECT_EQ(laid->unicode, c.opened.unicode);
    EXPECT_EQ(state.opened, c.opened);  // asked, not yet taken
  }
  // No layout for an unknown ending, a gzipped PNG, .pcf or a name without an ending.
  for (const char* name : {"a.txt", "a.png.gz", "a.pcf", "a"}) EXPECT_FALSE(layoutforname(name)) << name;
}

}  // namespace
