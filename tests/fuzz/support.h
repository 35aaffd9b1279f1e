// What the fuzz targets share: a check that stops the run, a display that shows nothing, and
// files written in the target's own scratch folder (run.sh starts each target in one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/displays/display.h"

namespace fuzz {

// A broken promise is a crash for libFuzzer, which keeps the input that caused it.
inline void require(bool holds) {
  if (!holds) std::abort();
}

// No window, no script: the clock moves only by pauses; `on_present` may act for the target.
class QuietDisplay : public platform::Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  void on_poll() override {}
  void on_present() override {}
  void on_pause(int ms) override { clock_ms_ += static_cast<uint64_t>(ms); }
  void on_wait_key() override { std::abort(); }  // nothing would ever come
  uint64_t now_ms() override { return clock_ms_; }

 private:
  uint64_t clock_ms_ = 0;
};

// Installs a display of type D, once, and returns it.
template <typename D = QuietDisplay>
D& install() {
  static D* shown = [] {
    auto owned = std::make_unique<D>();
    D* raw = owned.get();
    platform::install_display(std::move(owned));
    return raw;
  }();
  return *shown;
}

inline void writefile(const char* name, const uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  require(static_cast<bool>(out));
}

}  // namespace fuzz
