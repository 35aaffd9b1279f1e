#include "platform/displays/terminal/console_font.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "platform/files.h"

namespace platform::terminal {

namespace {

// The console's output in UTF-8, and in its 8-bit mode.
constexpr char kUtf8On[] = "\033%G", kUtf8Off[] = "\033%@";

// The largest font the kernel hands out: 512 glyphs of 32 x 32 pixels, 32 rows a glyph.
constexpr unsigned kMostGlyphs = 512, kMostPixels = 32, kRowsPerGlyph = 32;

// Whether a process that is there has ended all the same: its state, after the name in
// parentheses (which may hold any character), Z for a zombie or X for dead. Without /proc
// it counts as running.
bool process_ended(unsigned id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
  const char state = line[name_end + 2];
  return state == 'Z' || state == 'X';
}

class TtyConsole : public ConsoleKernel {
 public:
  bool is_console() override {
    for (int fd : {0, 1, 2}) {
      char type = 0;
      if (ioctl(fd, KDGKBTYPE, &type) == 0) {
        fd_ = fd;
        return true;
      }
    }
    return false;
  }

  bool font_op(console_font_op& op) override { return fd_ >= 0 && ioctl(fd_, KDFONTOP, &op) == 0; }

  // Asked with room for the usual maps first, then with the count the kernel said it needs.
  bool get_unimap(std::vector<unipair>& pairs) override {
    if (fd_ < 0) return false;
    pairs.resize(4096);
    for (int attempt = 0; attempt < 2; ++attempt) {
      unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
      if (ioctl(fd_, GIO_UNIMAP, &map) == 0) {
        pairs.resize(map.entry_ct);
        return true;
      }
      if (errno != ENOMEM) break;
      pairs.resize(map.entry_ct);
    }
    pairs.clear();
    return false;
  }

  int keyboard_mode() override {
    int mode = -1;
    return fd_ >= 0 && ioctl(fd_, KDGKBMODE, &mode) == 0 ? mode : -1;
  }

  // To standard output, where the display writes (standard input may be open for reading
  // only). Also called on the way out of a crash: one write, no allocation.
  void send(const char* sequence) override {
    if (fd_ >= 0) (void)!write(STDOUT_FILENO, sequence, std::strlen(sequence));
  }

  // In $XDG_RUNTIME_DIR, the user's alone; else in the state folder, made for the user alone.
  std::string kept_fonts_file() override {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/mirtavon-console-fonts";
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (state && state[0] == '/')
      folder = std::string(state) + "/mirtavon";
    else if (home && home[0] == '/')
      folder = std::string(home) + "/.local/state/mirtavon";
    else
      return "";
    return make_private_folders(folder) ? folder + "/console-fonts" : "";
  }

  std::string console_name() override {
    const char* name = fd_ >= 0 ? ttyname(fd_) : nullptr;
    return name ? name : "";
  }

  unsigned run_id() override { return static_cast<unsigned>(getpid()); }
  // A run killed outright stays a zombie until its parent reaps it, and kill still answers for
  // it: its state in /proc tells it from a live one.
  bool alive(unsigned id) override {
    if (kill(static_cast<pid_t>(id), 0) != 0 && errno != EPERM) return false;
    return !process_ended(id);
  }

  // Also called on the way out of a crash: the pairs are handed to the kernel as they are.
  bool set_unimap(const std::vector<unipair>& pairs) override {
    if (fd_ < 0) return false;
    unimapinit advice{};
    if (ioctl(fd_, PIO_UNIMAPCLR, &advice) != 0) return false;
    if (pairs.empty()) return true;
    // The kernel only reads the pairs; its structure has no const.
    unimapdesc map{static_cast<unsigned short>(pairs.size()), const_cast<unipair*>(pairs.data())};
    return ioctl(fd_, PIO_UNIMAP, &map) == 0;
  }

 private:
  int fd_ = -1;
};

// The file of kept fonts: its mark, then each record: the console's name, the font's size,
// glyphs and map, and the runs, each count and number 4 bytes, least significant first.
constexpr char kKeptMark[] = "MIRTAVON kept console fonts 1\n";

void put_number(std::vector<uint8_t>& bytes, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Reads the file's bytes in order; once anything is missing, every read after gives 0 and bad.
struct KeptReader {
  const std::vector<uint8_t>& bytes;
  std::size_t at = 0;
  bool bad = false;
  unsigned number() {
    if (bytes.size() - at < 4) {
      bad = true;
      return 0;
    }
    unsigned value = 0;
    for (int n = 0; n < 4; ++n) value |= static_cast<unsigned>(bytes[at + n]) << (8 * n);
    at += 4;
    return value;
  }
  // A count of items of `size` bytes that the bytes left can hold.
  unsigned count(std::size_t size) {
    const unsigned n = number();
    if (bad || n > (bytes.size() - at) / size) bad = true;
    return bad ? 0 : n;
  }
};

// The 8x8 ROM font in the kernel's layout, 32 bytes a glyph.
const unsigned char* editor_glyphs() {
  static unsigned char glyphs[256 * kGlyphStride] = {};
  static bool made = false;
  if (!made) {
    const uint8_t* rows = rom_font(8);
    for (int code = 0; code < 256; ++code) std::copy_n(rows + code * 8, 8, glyphs + code * kGlyphStride);
    made = true;
  }
  return glyphs;
}

}  // namespace

std::unique_ptr<ConsoleKernel> make_console_kernel() { return std::make_unique<TtyConsole>(); }

std::vector<unipair> cp437_unimap() {
  std::vector<unipair> pairs;
  for (int code = 1; code <= 255; ++code)
    pairs.push_back(unipair{static_cast<unsigned short>(cp437_to_unicode(static_cast<uint8_t>(code))),
                            static_cast<unsigned short>(code)});
  return pairs;
}

std::vector<unipair> default_unimap() {
  // The stand-ins: a character the default font has no glyph of its own for, on the glyph
  // that comes nearest.
  static constexpr unipair kStandIns[] = {
      {0x25C6, 0x04}, {0x00A4, 0x0F}, {0x25B6, 0x10}, {0x25C0, 0x11}, {0x00A8, 0x22}, {0x00B4, 0x27},
      {0x00B8, 0x2C}, {0x00AD, 0x2D}, {0x00C0, 0x41}, {0x00C1, 0x41}, {0x00C2, 0x41}, {0x00C3, 0x41},
      {0x00A9, 0x43}, {0x00D0, 0x44}, {0x00C8, 0x45}, {0x00CA, 0x45}, {0x00CB, 0x45}, {0x00CC, 0x49},
      {0x00CD, 0x49}, {0x00CE, 0x49}, {0x00CF, 0x49}, {0x212A, 0x4B}, {0x00D2, 0x4F}, {0x00D3, 0x4F},
      {0x00D4, 0x4F}, {0x00D5, 0x4F}, {0x00AE, 0x52}, {0x00D9, 0x55}, {0x00DA, 0x55}, {0x00DB, 0x55},
      {0x00DD, 0x59}, {0x23BD, 0x5F}, {0xF804, 0x5F}, {0x00E3, 0x61}, {0x00F5, 0x6F}, {0x00D7, 0x78},
      {0x00FD, 0x79}, {0x00A6, 0x7C}, {0x212B, 0x8F}, {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x00D8, 0xE8},
      {0x2126, 0xEA}, {0x00F0, 0xEB}, {0x00F8, 0xED}, {0x2208, 0xEE}, {0xFFFD, 0xFE},
  };
  std::vector<unipair> pairs = cp437_unimap();
  pairs.insert(pairs.begin(), unipair{0x0000, 0});
  pairs.insert(pairs.end(), std::begin(kStandIns), std::end(kStandIns));
  return pairs;
}

std::vector<unipair> unimap_of(std::span<const GlyphChar> chars) {
  std::vector<unipair> pairs;
  for (const GlyphChar& c : chars)
    if (c.unicode <= 0xFFFF) pairs.push_back(unipair{static_cast<unsigned short>(c.unicode), c.code});
  return pairs;
}

bool covers_display(const std::vector<unipair>& pairs) {
  for (const unipair& wanted : cp437_unimap())
    if (std::none_of(pairs.begin(), pairs.end(),
                     [&](const unipair& p) { return p.unicode == wanted.unicode; }))
      return false;
  return true;
}

bool is_editor_font(const KeptFont& font) {
  if (font.width != 8 || font.height != 8 || font.charcount != 256 || font.data.size() < 256 * kGlyphStride)
    return false;
  const unsigned char* glyphs = editor_glyphs();
  for (int code = 0; code < 256; ++code)
    if (!std::equal(glyphs + code * kGlyphStride, glyphs + code * kGlyphStride + 8,
                    font.data.begin() + code * kGlyphStride))
      return false;
  const std::vector<unipair> cp437 = cp437_unimap();
  if (font.map.size() != cp437.size()) return false;
  return std::all_of(cp437.begin(), cp437.end(), [&](const unipair& wanted) {
    return std::any_of(font.map.begin(), font.map.end(), [&](const unipair& p) {
      return p.unicode == wanted.unicode && p.fontpos == wanted.fontpos;
    });
  });
}

std::vector<uint8_t> kept_bytes(const std::vector<KeptRecord>& records) {
  std::vector<uint8_t> bytes(kKeptMark, kKeptMark + sizeof kKeptMark - 1);
  put_number(bytes, records.size());
  for (const KeptRecord& record : records) {
    put_number(bytes, record.console.size());
    bytes.insert(bytes.end(), record.console.begin(), record.console.end());
    for (unsigned value : {record.font.width, record.font.height, record.font.charcount})
      put_number(bytes, value);
    put_number(bytes, record.font.data.size());
    bytes.insert(bytes.end(), record.font.data.begin(), record.font.data.end());
    put_number(bytes, record.font.map.size());
    for (const unipair& pair : record.font.map) put_number(bytes, pair.unicode | (pair.fontpos << 16u));
    put_number(bytes, record.runs.size());
    for (unsigned run : record.runs) put_number(bytes, run);
  }
  return bytes;
}

std::vector<KeptRecord> kept_records(const std::vector<uint8_t>& bytes) {
  const std::size_t mark = sizeof kKeptMark - 1;
  if (bytes.size() < mark || !std::equal(kKeptMark, kKeptMark + mark, bytes.begin())) return {};
  KeptReader in{bytes, mark};
  std::vector<KeptRecord> records(in.count(4));
  for (KeptRecord& record : records) {
    const unsigned name = in.count(1);
    record.console.assign(bytes.begin() + in.at, bytes.begin() + in.at + name);
    in.at += name;
    record.font.width = in.number();
    record.font.height = in.number();
    record.font.charcount = in.number();
    const unsigned data = in.count(1);
    record.font.data.assign(bytes.begin() + in.at, bytes.begin() + in.at + data);
    in.at += data;
    record.font.map.resize(in.count(4));
    for (unipair& pair : record.font.map) {
      const unsigned value = in.number();
      pair = unipair{static_cast<unsigned short>(value & 0xFFFF), static_cast<unsigned short>(value >> 16)};
    }
    record.runs.resize(in.count(4));
    for (unsigned& run : record.runs) run = in.number();
  }
  // A glyph count that the glyphs do not fill is no font to give the kernel.
  for (const KeptRecord& record : records)
    if (record.font.width == 0 || record.font.width > kMostPixels || record.font.height > kMostPixels ||
        record.font.charcount > kMostGlyphs ||
        record.font.data.size() !=
            std::size_t{record.font.charcount} * kRowsPerGlyph * ((record.font.width + 7) / 8))
      in.bad = true;
  if (in.bad || in.at != bytes.size()) return {};
  return records;
}

bool ConsoleFont::console() {
  if (!console_) console_ = kernel_->is_console();
  return *console_;
}

bool ConsoleFont::open(int rows) {
  if (open_ || !console()) return false;
  open_ = true;
  loaded_ = false;
  editor_font_ = false;
  shared_ = false;
  utf8_switched_ = kernel_->keyboard_mode() == K_XLATE;
  if (utf8_switched_) kernel_->send(kUtf8On);
  // A font that cannot be read cannot be given back: the console keeps it.
  if (!keep_user_font()) return true;
  const bool editor_font_due = rows < kEditorRows || !covers_display(user_->map);
  share_user_font(editor_font_due);
  if (editor_font_due && !editor_font_) editor_font_ = put_editor_font();
  return true;
}

// The editor's own font on the console: another run's, or one a run that crashed left; the
// user's font is the one kept for it. Any other font is the user's, kept for the console
// where the editor's goes in.
void ConsoleFont::share_user_font(bool editor_font_due) {
  if (kernel_->kept_fonts_file().empty()) return;
  std::vector<KeptRecord> records = read_records();
  const std::string here = kernel_->console_name();
  const unsigned me = kernel_->run_id();
  if (is_editor_font(*user_)) {
    auto found =
        std::find_if(records.begin(), records.end(), [&](const KeptRecord& r) { return r.console == here; });
    if (found == records.end())
      found = std::find_if(records.begin(), records.end(), [&](const KeptRecord& r) {
        return std::any_of(r.runs.begin(), r.runs.end(), [&](unsigned run) { return kernel_->alive(run); });
      });
    if (found == records.end() && !records.empty()) found = records.begin();
    if (found == records.end()) return;
    user_ = found->font;
    editor_font_ = true;  // the running font, which a preview's end puts back
    std::erase_if(found->runs, [&](unsigned run) { return !kernel_->alive(run); });
    found->runs.push_back(me);
  } else {
    if (!editor_font_due) return;
    std::erase_if(records, [&](const KeptRecord& r) { return r.console == here; });
    records.push_back(KeptRecord{here, *user_, {me}});
  }
  write_records(records);
  shared_ = true;
}

// This run leaves the runs of its record; true when no other run of it is still alive.
bool ConsoleFont::leave_shared_font() {
  std::vector<KeptRecord> records = read_records();
  const unsigned me = kernel_->run_id();
  bool others = false;
  for (KeptRecord& record : records) {
    if (std::find(record.runs.begin(), record.runs.end(), me) == record.runs.end()) continue;
    std::erase_if(record.runs, [&](unsigned run) { return run == me || !kernel_->alive(run); });
    others = others || !record.runs.empty();
  }
  write_records(records);
  return !others;
}

std::vector<KeptRecord> ConsoleFont::read_records() {
  FileBytes file = read_file(kernel_->kept_fonts_file());
  return file.status.ok() ? kept_records(file.bytes) : std::vector<KeptRecord>{};
}

// A new file is made for the user alone; one that is there keeps its mode.
void ConsoleFont::write_records(const std::vector<KeptRecord>& records) {
  const std::string name = kernel_->kept_fonts_file();
  const std::vector<uint8_t> bytes = kept_bytes(records);
  if (!write_new_file(name, bytes, 0600).ok()) write_file_safely(name, bytes);
}

void ConsoleFont::close() {
  if (!open_) return;
  open_ = false;
  if (shared_ && !leave_shared_font()) {
    // Other runs go on with the editor's font.
    if (loaded_) put_editor_font();
  } else if (user_ && (loaded_ || editor_font_ || shared_)) {
    put(*user_);
  }
  shared_ = false;
  if (utf8_switched_) kernel_->send(kUtf8Off);
  loaded_ = false;
  editor_font_ = false;
  utf8_switched_ = false;
}

bool ConsoleFont::keep_user_font() {
  KeptFont font;
  font.data.resize(kMostGlyphs * kRowsPerGlyph * (kMostPixels / 8));
  console_font_op op{};
  op.op = KD_FONT_OP_GET;
  op.width = kMostPixels;
  op.height = kMostPixels;
  op.charcount = kMostGlyphs;
  op.data = font.data.data();
  if (!kernel_->font_op(op)) {
    user_.reset();
    return false;
  }
  font.width = op.width;
  font.height = op.height;
  font.charcount = op.charcount;
  font.data.resize(static_cast<std::size_t>(op.charcount) * kRowsPerGlyph * ((op.width + 7) / 8));
  // Without its map the font is still given back, with the map the console then has.
  kernel_->get_unimap(font.map);
  user_ = std::move(font);
  return true;
}

bool ConsoleFont::put(const KeptFont& font) {
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = font.width;
  op.height = font.height;
  op.charcount = font.charcount;
  // The kernel only reads the glyphs; its structure has no const.
  op.data = const_cast<unsigned char*>(font.data.data());
  if (!kernel_->font_op(op)) return false;
  if (!font.map.empty()) kernel_->set_unimap(font.map);
  return true;
}

bool ConsoleFont::put_editor_font() {
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = 8;
  op.charcount = 256;
  op.data = const_cast<unsigned char*>(editor_glyphs());
  if (!kernel_->font_op(op)) return false;
  kernel_->set_unimap(cp437_unimap());
  return true;
}

bool ConsoleFont::put_default_font() {
  console_font_op op{};
  op.op = KD_FONT_OP_SET_DEFAULT;
  op.data = nullptr;  // the kernel's own default font
  if (!kernel_->font_op(op)) return false;
  kernel_->set_unimap(default_unimap());
  return true;
}

// The font the console runs with while the display is open.
void ConsoleFont::put_running_font() {
  if (editor_font_ && put_editor_font()) return;
  if (user_ && put(*user_)) return;
  put_default_font();
}

bool ConsoleFont::load(const Adapter& adapter, int height, std::span<const GlyphChar> chars) {
  if (!console()) return false;
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = static_cast<unsigned>(std::clamp(height, 1, kGlyphStride));
  op.charcount = 256;
  // The kernel only reads the glyphs; its structure has no const.
  op.data = const_cast<unsigned char*>(adapter.font[0]);
  if (!kernel_->font_op(op)) return false;
  loaded_ = true;
  kernel_->set_unimap(open_ || chars.empty() ? cp437_unimap() : unimap_of(chars));
  return true;
}

void ConsoleFont::mode_set(const Adapter& adapter) {
  if (open_) {
    if (loaded_) put_running_font();
    loaded_ = false;
    return;
  }
  if (adapter.mode != Mode::text3 && !loaded_) return;
  if (!console()) return;
  put_default_font();
  loaded_ = false;
}

bool ConsoleFont::reset() {
  if (!console()) return true;
  loaded_ = false;
  return put_default_font();
}

}  // namespace platform::terminal
