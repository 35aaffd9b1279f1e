// Fonts into a Linux virtual console, seen through the kernel calls that would be made.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/displays/terminal/console_font.h"

namespace {

using platform::Adapter;
using platform::Mode;
using platform::terminal::ConsoleFont;
using platform::terminal::ConsoleKernel;

struct Call {
  unsigned op, width, height, charcount;
  std::vector<uint8_t> data;
};

struct Record {
  int asked = 0;
  std::vector<Call> calls;
  std::vector<std::vector<unipair>> unimaps;
};

class RecordingKernel : public ConsoleKernel {
 public:
  RecordingKernel(bool console, Record& record) : console_(console), record_(record) {}
  bool is_console() override {
    ++record_.asked;
    return console_;
  }
  bool font_op(console_font_op& op) override {
    Call call{op.op, op.width, op.height, op.charcount, {}};
    if (op.data) call.data.assign(op.data, op.data + op.charcount * 32);
    record_.calls.push_back(call);
    return true;
  }
  bool set_unimap(const std::vector<unipair>& pairs) override {
    record_.unimaps.push_back(pairs);
    return true;
  }

 private:
  bool console_;
  Record& record_;
};

ConsoleFont console_font(bool console, Record& record) {
  return ConsoleFont(std::make_unique<RecordingKernel>(console, record));
}

std::unique_ptr<Adapter> adapter_with_font() {
  auto adapter = std::make_unique<Adapter>();
  for (int n = 0; n < 256 * platform::kGlyphStride; ++n) adapter->font[0][n] = static_cast<uint8_t>(n * 7 + 3);
  adapter->mode = Mode::text3;
  return adapter;
}

TEST(ConsoleFont, LoadGivesBlockZeroToTheConsole) {
  Record record;
  ConsoleFont font = console_font(true, record);
  auto adapter = adapter_with_font();
  font.load(*adapter, 14);
  ASSERT_EQ(record.calls.size(), 1u);
  const Call& call = record.calls[0];
  EXPECT_EQ(call.op, static_cast<unsigned>(KD_FONT_OP_SET));
  EXPECT_EQ(call.width, 8u);
  EXPECT_EQ(call.height, 14u);
  EXPECT_EQ(call.charcount, 256u);
  ASSERT_EQ(call.data.size(), sizeof adapter->font[0]);
  EXPECT_EQ(std::memcmp(call.data.data(), adapter->font[0], call.data.size()), 0);

  // The characters the terminal sends must land on their code's glyph.
  ASSERT_EQ(record.unimaps.size(), 1u);
  auto position = [&](unsigned short unicode) {
    for (const unipair& pair : record.unimaps[0])
      if (pair.unicode == unicode) return static_cast<int>(pair.fontpos);
    return -1;
  };
  EXPECT_EQ(record.unimaps[0].size(), 255u);
  EXPECT_EQ(position(0x263A), 1);    // ☺
  EXPECT_EQ(position(u'A'), 65);
  EXPECT_EQ(position(0x2591), 176);  // ░
  EXPECT_EQ(position(0x2588), 219);  // █
  EXPECT_EQ(position(0x00A0), 255);
}

TEST(ConsoleFont, ModeSetsGiveTheDefaultBack) {
  Record record;
  ConsoleFont font = console_font(true, record);
  auto adapter = adapter_with_font();

  adapter->mode = Mode::text80x50;
  font.mode_set(*adapter);  // nothing was loaded: the console keeps its font
  EXPECT_TRUE(record.calls.empty());

  font.load(*adapter, 8);
  font.mode_set(*adapter);  // back to the editing screen after the preview
  font.mode_set(*adapter);
  adapter->mode = Mode::text3;
  font.mode_set(*adapter);  // text mode 3 ("/r", the end of the program) always

  ASSERT_EQ(record.calls.size(), 3u);
  EXPECT_EQ(record.calls[0].op, static_cast<unsigned>(KD_FONT_OP_SET));
  EXPECT_EQ(record.calls[1].op, static_cast<unsigned>(KD_FONT_OP_SET_DEFAULT));
  EXPECT_TRUE(record.calls[1].data.empty()) << "the kernel's own default font";
  EXPECT_EQ(record.calls[2].op, static_cast<unsigned>(KD_FONT_OP_SET_DEFAULT));
  EXPECT_EQ(record.unimaps.size(), 3u) << "each font comes with its map";
}

TEST(ConsoleFont, NothingWhenTheTerminalIsNoConsole) {
  Record record;
  ConsoleFont font = console_font(false, record);
  auto adapter = adapter_with_font();
  font.load(*adapter, 16);
  font.mode_set(*adapter);
  adapter->mode = Mode::text80x50;
  font.mode_set(*adapter);
  EXPECT_TRUE(record.calls.empty());
  EXPECT_TRUE(record.unimaps.empty());
  EXPECT_EQ(record.asked, 1);
}

}  // namespace
