// Routines of the toolkit that the editor does not call: the rest of the mouse driver wrapper
// and a few text helpers, kept for programs built on the toolkit.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tui/tui.h"

namespace tui {

SpeedState speed;

void range(uint16_t xx, uint16_t yy) {
  platform::mouse_set_range_x(0, xx);
  platform::mouse_set_range_y(0, yy);
}

void showmouse() { platform::mouse_show(); }
void hidemouse() { platform::mouse_hide(); }
void setspeed(uint16_t sx, uint16_t sy, uint16_t thresh) { platform::mouse_set_speed(sx, sy, thresh); }
void getspeed() { platform::mouse_get_speed(speed.oldsx, speed.oldsy, speed.dsth); }
void setmousesense(uint16_t newx, uint16_t newy, uint16_t newdsth) {
  platform::mouse_set_speed(newx, newy, newdsth);
}
void getmousesense() { platform::mouse_get_speed(speed.oldsensex, speed.oldsensey, speed.oldsensedsth); }

void clearlayer(uint8_t* page) { std::memset(page, 0, 4000); }

void swap(int& a, int& b) {
  int temp = b;
  b = a;
  a = temp;
}

void swap(float& a, float& b) {
  float temp = b;
  b = a;
  a = temp;
}

void swap(char& a, char& b) {
  char temp = b;
  b = a;
  a = temp;
}

void swap(char* a, char* b) {
  std::string temp = b;
  std::strcpy(b, a);
  std::strcpy(a, temp.c_str());
}

// The text of f rounded to two decimals ("0.50" for 0.5, "12.35" for 12.345); str needs
// room for 48 bytes, enough for any float.
void ftoa(float f, char* str) { std::snprintf(str, 48, "%.2f", static_cast<double>(f)); }

// Turns the ASCII letters a-z into upper case in place; every other byte stays.
void capit(char* str) {
  for (; *str != 0; ++str) {
    if (*str >= 'a' && *str <= 'z') *str = static_cast<char>(*str - 'a' + 'A');
  }
}

}  // namespace tui
