// In a web page the page's canvas is the only host there is: where the program would open the
// window (X11 or SDL2) or take the terminal, it shows the canvas.
#include "platform/displays/display.h"

namespace platform {

std::unique_ptr<Display> make_window_display() { return make_web_display(); }
std::unique_ptr<Display> make_sdl_display() { return make_web_display(); }
std::unique_ptr<Display> make_xcb_display() { return make_web_display(); }
std::unique_ptr<Display> make_terminal_display() { return make_web_display(); }

}  // namespace platform
