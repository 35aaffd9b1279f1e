// Drawing into pages, the adapter settings, the mouse driver wrapper, the pointer hit tests
// and the key step that every interactive loop of the program repeats.
#include "tui/tui.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/platform.h"

namespace tui {

PointerState io;

uint8_t* textmemory() { return platform::adapter().text; }

void reset() {
  io = PointerState{};
  speed = SpeedState{};
}

// ---- Drawing ----

namespace {

// The first column of a text of n characters drawn with the column argument posx.
int firstcolumn(int posx, int n) {
  if (posx == 0) return static_cast<uint16_t>(80 - n) >> 1;
  if (posx < 0) return static_cast<uint16_t>(2 * -posx - n) >> 1;
  return posx;
}

// Cells x1..x2 of row y set as sprint sets each of them, the part off the screen left out:
// one clipped run, which the frames and fills of every box in every frame are made of.
void fillrow(uint8_t character, int x1, int x2, int y, int forcol, int backcol, uint8_t* page) {
  if (y < 1 || y > 50) return;
  x1 = std::max(x1, 1);
  x2 = std::min(x2, 80);
  if (x1 > x2) return;
  uint8_t* cell = page + (y - 1) * 160 + (x1 - 1) * 2;
  const int cells = x2 - x1 + 1;
  if (forcol == -1) {
    for (int x = 0; x < cells; ++x) cell[x * 2] = character;
    return;
  }
  const uint8_t pair[2] = {character, cellattribute(forcol, backcol, 0)};
  uint8_t eight[16];  // eight cells, stored 16 bytes at a time
  for (int n = 0; n < 16; n += 2) std::memcpy(eight + n, pair, 2);
  int x = 0;
  for (; x + 8 <= cells; x += 8) std::memcpy(cell + x * 2, eight, 16);
  for (; x < cells; ++x) std::memcpy(cell + x * 2, pair, 2);
}

}  // namespace

void print(const char* str, int posx, int posy, int forcol, int backcol, int blink, uint8_t* page) {
  if (posy < 1 || posy > 50) return;
  const int n = static_cast<int>(std::strlen(str));
  const int first = firstcolumn(posx, n);
  // The characters that land on columns 1..80, as sprint would place each of them.
  const int from = std::max(0, 1 - first), to = std::min(n, 81 - first);
  if (from >= to) return;
  uint8_t* cell = page + (posy - 1) * 160 + (first + from - 1) * 2;
  const uint8_t attribute = cellattribute(forcol, backcol, blink);
  for (int c = from; c < to; ++c, cell += 2) {
    cell[0] = static_cast<uint8_t>(str[c]);
    if (forcol != -1) cell[1] = attribute;
  }
}

void print(int num, int posx, int posy, int forcol, int backcol, int blink, uint8_t* page) {
  char text[16];
  *std::to_chars(text, text + sizeof text - 1, num).ptr = '\0';
  print(text, posx, posy, forcol, backcol, blink, page);
}

void box(int x1, int y1, int x2, int y2, int shadow, int set, int col1, int col2, uint8_t* page) {
  if (set >= 0) {
    for (int y = y1 + 1; y <= y2 - 1; ++y) fillrow(32, x1 + 1, x2 - 1, y, col1, col2, page);
  } else {
    set = -set;
  }
  uint8_t horizontal, vertical, topleft, topright, bottomleft, bottomright;
  switch (set) {
    case 0: horizontal = vertical = topleft = topright = bottomleft = bottomright = 32; break;
    case 1:
      horizontal = 196, vertical = 179, topleft = 218, topright = 191, bottomleft = 192, bottomright = 217;
      break;
    case 2:
      horizontal = 205, vertical = 186, topleft = 201, topright = 187, bottomleft = 200, bottomright = 188;
      break;
    default: return;
  }
  fillrow(horizontal, x1 + 1, x2 - 1, y1, col1, col2, page);
  fillrow(horizontal, x1 + 1, x2 - 1, y2, col1, col2, page);
  for (int y = y1 + 1; y <= y2; ++y) {
    sprint(vertical, x1, y, col1, col2, 0, page);
    sprint(vertical, x2 - 1, y, col1, col2, 0, page);
  }
  sprint(topleft, x1, y1, col1, col2, 0, page);
  sprint(topright, x2 - 1, y1, col1, col2, 0, page);
  sprint(bottomleft, x1, y2, col1, col2, 0, page);
  sprint(bottomright, x2 - 1, y2, col1, col2, 0, page);
  if (shadow == 1) {
    fillrow(176, x1 + 1, x2, y2 + 1, 8, 0, page);
    for (int y = y1 + 1; y <= y2 + 1; ++y) sprint(176, x2, y, 8, 0, 0, page);
  }
}

void showpage(const uint8_t* page) {
  std::memcpy(textmemory(), page, kPageBytes);
  platform::present();
}

void echopointer(uint8_t* page) {
  uint8_t character = page[(io.yc - 1) * 160 + (io.xc - 1) * 2];
  sprint(character, io.xc, io.yc, 0, 15, 0, page);
}

// ---- Adapter settings ----

void setcursorsize(uint16_t size) { platform::set_cursor_shape(size); }
void togglebit(uint16_t tog) { platform::set_attribute_bit7(tog); }

// ---- Mouse driver ----

void init() { platform::mouse_reset(); }

void mousestat() {
  platform::MouseState state = platform::mouse_read();
  io.lb = state.buttons & 1;
  io.rb = (state.buttons >> 1) & 1;
  io.mb = (state.buttons >> 2) & 1;
  io.xc = static_cast<uint16_t>(state.x / 8 + 1);
  io.yc = static_cast<uint16_t>(state.y / 8 + 1);
}

void setmousestat(uint16_t xx, uint16_t yy) {
  platform::mouse_set_position(static_cast<int16_t>(xx * 8 - 1), static_cast<int16_t>(yy * 8 - 1));
}

// ---- Hit tests ----

int coords(int x, int y, int lbut, int rbut) {
  mousestat();
  if (io.xc == x && io.yc == y && io.lb == lbut && io.rb == rbut) {
    platform::pause_ms(50);
    return 1;
  }
  return 0;
}

int coords(int x1, int y1, int x2, int y2, int lbut, int rbut) {
  auto u = [](int v) { return static_cast<uint16_t>(v); };
  if (u(x1) <= io.xc && io.xc <= u(x2) && u(y1) <= io.yc && io.yc <= u(y2) && io.lb == u(lbut) && io.rb == u(rbut)) {
    platform::pause_ms(40);
    return 1;
  }
  return 0;
}

// ---- Controls ----

void drawlabel(const Control& c, int forcol, int backcol, uint8_t* page) {
  if (c.label != nullptr) print(c.label, c.x1, c.y1, forcol, backcol, 0, page);
}

void pauseafter(const Control& c) {
  if (c.pause_ms > 0) platform::pause_ms(c.pause_ms);
}

// ---- Keyboard ----

void clrkb() { platform::flush_keys(); }

namespace {

// The code read, with the note whether it is the scan code after an extended key's 0.
void took(uint8_t code) {
  io.extended = io.lead;
  io.lead = !io.extended && code == 0;
}

}  // namespace

bool readnextkey() {
  io.keyhit = 0;
  io.extended = false;
  io.wheel = platform::mouse_wheel();
  if (!platform::key_waiting()) return false;
  io.keyhit = platform::read_key();
  took(io.keyhit);
  return true;
}

void readkey() {
  if (readnextkey()) clrkb();
}

bool pressed(uint8_t code, bool scan) { return io.keyhit == code && io.extended == scan; }

uint8_t getkey() {
  uint8_t code = platform::read_key();
  took(code);
  return code;
}

void keymoves() {
  switch (io.keyhit) {
    case key::kDown: setmousestat(io.xc, io.yc + 1); break;
    case key::kUp: setmousestat(io.xc, io.yc - 1); break;
    case key::kLeft: setmousestat(io.xc - 1, io.yc); break;
    case key::kRight: setmousestat(io.xc + 1, io.yc); break;
    case key::kSpace: io.lb = 1; break;
    case key::kBackspace: io.rb = 1; break;
    default: break;
  }
}

void pollkeys() {
  readkey();
  keymoves();
}

}  // namespace tui
