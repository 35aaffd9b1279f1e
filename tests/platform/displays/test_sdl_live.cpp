// The SDL2 window following the cells' width and the aspect while the program runs: at the
// next present after set_cell_dots() or set_true_aspect() the window has the new size at its
// scale (or, fitted to the picture or too large for the screen at its scale, the size it would
// open at) and shows the whole picture anew. It needs an X server and is skipped without one;
// tests/displays/sdl_live.sh runs it under Xvfb.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/displays/display.h"
#include "platform/displays/sdl/module.h"
#include "platform/platform.h"

namespace {

// The program's only window.
SDL_Window* the_window() {
  for (Uint32 id = 0; id < 16; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

struct Shown {
  int width = 0, height = 0;
  uint32_t ninth = 0;  // window pixel (8, line): the ninth column of cell (1, 1) in 9-dot cells
};

// Presents until the window is `width` x `height` and its pixel (8, line) is `ninth` (any
// colour when none is given), for three seconds of pauses at most; what it shows last.
Shown present_until(platform::Display& window, int width, int height, int line,
                    std::optional<uint32_t> ninth) {
  Shown shown;
  for (int tries = 0; tries < 300; ++tries) {
    window.on_pause(10);  // a pause between two alike pages, so that the present does not sleep
    window.on_present();
    SDL_Window* sdl = the_window();
    if (!sdl) break;
    SDL_GetWindowSize(sdl, &shown.width, &shown.height);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (surface && surface->format->BytesPerPixel == 4 && surface->w > 8 && surface->h > line) {
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + line * surface->pitch;
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[8], surface->format, &r, &g, &b);
      shown.ninth = static_cast<uint32_t>(r) << 16 | g << 8 | b;
    }
    if (shown.width == width && shown.height == height && (!ninth || shown.ninth == *ninth)) break;
  }
  return shown;
}

TEST(SdlLive, WindowFollowsTheCellsWidthAndTheAspect) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
  ASSERT_TRUE(platform::set_window_scale("1"));
  platform::Adapter& adapter = platform::adapter();
  adapter.cursor_shape = 0x2000;
  // Cell (1, 1): the line C4h, white on black, its rule on scan lines 4 and 5 the whole cell
  // wide; stretched to 480 or 540 lines, window line 6 shows the rule alone.
  std::fill_n(adapter.font[0] + 0xC4 * platform::kGlyphStride, 8, 0);
  adapter.font[0][0xC4 * platform::kGlyphStride + 4] = 0xFF;
  adapter.font[0][0xC4 * platform::kGlyphStride + 5] = 0xFF;
  adapter.text[0] = 0xC4;
  adapter.text[1] = 0x0F;
  // Cell (2, 1) black on black, so that its first column is black in 8-dot cells.
  adapter.text[2] = ' ';
  adapter.text[3] = 0x00;
  std::unique_ptr<platform::Display> window(mirtavon_sdl_display(platform::machine()));
  std::string why;
  ASSERT_TRUE(window->open(why)) << why;

  struct Step {
    int dots;
    bool aspect;
    int width, height;
    uint32_t ninth;  // window pixel (8, 4), or (8, 6) at 4:3: cell (2, 1) in 8-dot cells, else
                     // the ninth column of cell (1, 1)
  };
  const Step steps[] = {
      {8, false, 640, 400, 0x000000}, {9, false, 720, 400, 0xFFFFFF}, {9, true, 720, 540, 0xFFFFFF},
      {8, true, 640, 480, 0x000000},  {8, false, 640, 400, 0x000000}, {9, false, 720, 400, 0xFFFFFF},
  };
  for (const Step& step : steps) {
    platform::set_cell_dots(step.dots);
    platform::set_true_aspect(step.aspect);
    SCOPED_TRACE(testing::Message() << step.dots << " dots, aspect " << step.aspect);
    Shown shown = present_until(*window, step.width, step.height, step.aspect ? 6 : 4, step.ninth);
    EXPECT_EQ(shown.width, step.width);
    EXPECT_EQ(shown.height, step.height);
    EXPECT_EQ(shown.ninth, step.ninth);
  }

  // Resized to 1000 x 700 the picture is fitted sharply; each change then gives the window its
  // opening size on the 1400 x 900 screen, or keeps its whole scale where that fits.
  SDL_SetWindowSize(the_window(), 1000, 700);
  present_until(*window, 1000, 700, 4, std::nullopt);
  const struct {
    int dots;
    bool aspect;
    int width, height;
  } fitted[] = {
      {8, true, 1200, 900},   // fitted 4:3 in 1400 x 900
      {8, false, 1280, 800},  // from the fit: 2x fills 91 % of the width
      {9, false, 1400, 777},  // 2x, 1440 x 800, is wider than the screen
      {9, true, 1200, 900},   // from the fit: 900 / 540 of 720 x 540
  };
  for (const auto& step : fitted) {
    platform::set_cell_dots(step.dots);
    platform::set_true_aspect(step.aspect);
    SCOPED_TRACE(testing::Message() << "from a fit: " << step.dots << " dots, aspect " << step.aspect);
    Shown shown = present_until(*window, step.width, step.height, 4, std::nullopt);
    EXPECT_EQ(shown.width, step.width);
    EXPECT_EQ(shown.height, step.height);
  }
  window->close();
}

}  // namespace
