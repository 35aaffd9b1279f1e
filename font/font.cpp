// The font state and the operations on the whole font.
#include "font/font.h"

#include <cstring>

#include "platform/platform.h"

namespace font {

uint8_t table[260][9][17];
uint8_t buffer[9][17];
int8_t selection[256];
uint8_t letter = 0;
int16_t fontsize = 16;
int16_t changed = 0;
char filename[kFilenameChars + 1];
uint8_t* biosfont16 = nullptr;
uint8_t* biosfont14 = nullptr;
uint8_t* biosfont8 = nullptr;

void reset() {
  std::memset(table, 0, sizeof table);
  std::memset(buffer, 0, sizeof buffer);
  std::memset(selection, 0, sizeof selection);
  letter = 0;
  fontsize = 16;
  changed = 0;
  std::strcpy(filename, kUntitled);
}

void putbios() {
  std::memcpy(biosfont16, platform::font_address(6), 4096);
  std::memcpy(biosfont14, platform::font_address(2), 3584);
  std::memcpy(biosfont8, platform::font_address(3), 1024);
  std::memcpy(biosfont8 + 1024, platform::font_address(0), 1024);
}

int hasdata(int character) {
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 16; ++y)
      if (table[character][x][y] == 1) return 1;
  return 0;
}

void cleartable() {
  for (int c = 0; c <= 255; ++c)
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) table[c][x][y] = 0;
}

void newfont() {
  changed = 1;
  std::strcpy(filename, kUntitled);
  cleartable();
}

void setfontsize(int height) {
  for (int c = 0; c <= 255; ++c)
    for (int y = height + 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) table[c][x][y] = 0;
  fontsize = static_cast<int16_t>(height);
  changed = 1;
}

bool target(int character) { return selection[character] != 0 || character == letter; }

bool untitled() { return std::strcmp(filename, kUntitled) == 0; }

const uint8_t* biosfont(int height) {
  if (height == 16) return biosfont16;
  if (height == 14) return biosfont14;
  return biosfont8;
}

}  // namespace font
