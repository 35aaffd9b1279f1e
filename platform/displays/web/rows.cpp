// The table of displays of the web build: the page's canvas is the only host there is.
#include "platform/displays/display.h"
#include "platform/displays/table.h"

namespace platform {

namespace {

bool anywhere(const DisplayEnv&) { return true; }

constexpr DisplayRow kRows[] = {
    {.name = "canvas", .usable = anywhere, .make = make_web_display},
};

}  // namespace

std::span<const DisplayRow> display_rows() { return kRows; }

}  // namespace platform
