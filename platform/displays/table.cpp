/*
 * Picks the displays to try from the environment's settings and opens the first that works.
 * read_display_env gathers the settings, rows_asked passes each row through tried and keeps the
 * table's order, and open_first makes and opens the kept rows one by one. The reason for a failure
 * travels back through `why`, which rows_asked fills when no row is left and open_first hands on
 * to each display it opens.
 */
#include "platform/displays/table.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// A std::string cannot be built from a null pointer, so an unset variable reads as empty, the same
// as one set to nothing.
std::string env_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The names of the rows that `pick` takes, as a list: "a, b or c".
template <typename Pick>
std::string listed(std::span<const DisplayRow> rows, Pick pick, std::string first = "") {
  std::vector<std::string> names;
  if (!first.empty()) names.push_back(std::move(first));
  for (const DisplayRow& row : rows)
    if (pick(row)) names.push_back(row.name);
  std::string list;
  for (std::size_t n = 0; n < names.size(); ++n) {
    // For three names, n = 1 adds ", " and n = 2, where n + 1 == 3, adds " or "; a single name
    // gets no separator.
    if (n > 0) list += n + 1 == names.size() ? " or " : ", ";
    list += names[n];
  }
  return list;
}

bool has_window(std::span<const DisplayRow> rows) {
  for (const DisplayRow& row : rows)
    if (row.window) return true;
  return false;
}

bool window_asked(const DisplayEnv& env) {
  if (!env.display.empty()) return env.display == kAnyWindow;
  return env.window_system || !env.terminals;
}

bool tried(const DisplayRow& row, const DisplayEnv& env) {
  if (row.window) {
    if (!window_asked(env)) return false;
    // A window named outright skips usable(), so it is tried even where it would not be chosen by
    // itself.
    return env.window.empty() ? row.usable(env) : env.window == row.name;
  }
  return env.display.empty() ? row.usable(env) : env.display == row.name;
}

class Unopenable : public Display {
 public:
  explicit Unopenable(std::string why) : why_(std::move(why)) {}
  bool open(std::string& why) override {
    why = why_;
    return false;
  }
  void close() override {}
  void on_poll() override {}
  void on_present() override {}
  void on_pause(int) override {}
  void on_wait_key() override {}
  uint64_t now_ms() override { return 0; }

 private:
  std::string why_;
};

}  // namespace

DisplayEnv read_display_env() {
  const char* x11 = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  DisplayEnv env;
  env.display = env_value("MIRTAVON_DISPLAY");
  env.window = env_value("MIRTAVON_WINDOW");
  env.x11 = x11 && *x11 && (!driver || !*driver || std::string(driver) == "x11");
  env.window_system = x11 || driver || std::getenv("WAYLAND_DISPLAY");
  // Both must be terminals: with output sent to a file this is false, and window_asked then lets
  // windows in when no display is named.
  env.terminals = isatty(0) && isatty(1);
  return env;
}

bool display_known(std::span<const DisplayRow> rows, const std::string& name) {
  if (name.empty() || (name == kAnyWindow && has_window(rows))) return true;
  // A window row's own name is refused here, since MIRTAVON_DISPLAY asks for windows only through
  // kAnyWindow.
  for (const DisplayRow& row : rows)
    if (!row.window && name == row.name) return true;
  return false;
}

std::string display_names(std::span<const DisplayRow> rows) {
  return listed(
      rows, [](const DisplayRow& row) { return !row.window; }, has_window(rows) ? kAnyWindow : "");
}

std::vector<const DisplayRow*> rows_asked(std::span<const DisplayRow> rows, const DisplayEnv& env,
                                          std::string& why) {
  std::vector<const DisplayRow*> asked;
  for (const DisplayRow& row : rows)
    if (tried(row, env)) asked.push_back(&row);
  if (!asked.empty()) return asked;
  auto is_window = [](const DisplayRow& row) { return row.window; };
  why = "no display to open here";
  // A window that the table has but that was not asked for keeps the general reason; only a name
  // that no window row bears is reported as unknown.
  for (const DisplayRow& row : rows)
    if (row.window && env.window == row.name) return asked;
  if (!env.window.empty()) why = "unknown window \"" + env.window + "\" (" + listed(rows, is_window) + ")";
  return asked;
}

std::unique_ptr<Display> open_first(std::span<const DisplayRow* const> asked, const Machine& machine,
                                    std::unique_ptr<Display> first, std::string& why) {
  for (const DisplayRow* row : asked) {
    // The move leaves `first` null, so it serves the first row alone and later rows make their
    // own. A display that fails to open is destroyed before the next is made.
    std::unique_ptr<Display> display = first ? std::move(first) : row->make(machine);
    if (display->open(why)) return display;
  }
  return nullptr;
}

std::unique_ptr<Display> make_unopenable_display(std::string why) {
  return std::make_unique<Unopenable>(std::move(why));
}

}  // namespace platform
