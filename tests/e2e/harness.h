// Runs the real program headless under a script in a fresh directory and reads back what it
// left: its exit status, standard output and error, dumps of the screen and any other file.
//
//   auto run = e2e::run({.args = {"/l:a.vgx"}, .script = "frames 2\ndump d.bin\n",
//                        .files = {{"a.vgx", std::string(4096, '\0')}}});
//   EXPECT_EQ(run.dump("d.bin").character(1, 50), 176);
//
// The directory, with the script, the output files and the program's working directory,
// is removed when the Run goes out of scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/cells.h"

namespace e2e {

struct Setup {
  std::vector<std::string> args{};             // after the program's name; "{run}" in one is
                                               // replaced by the run directory's path
  std::string script{};                        // the headless script
  std::map<std::string, std::string> files{};  // name -> contents, created in the directory first
                                               // ("dir/name" makes the folder too)
  std::map<std::string, std::string> env{};    // more variables, or replacements of the defaults;
                                               // "{run}" in a value is the run directory's path.
                                               // HOME and TMPDIR are "{run}/../home" and
                                               // "{run}/../tmp" unless given, XDG_STATE_HOME unset
  std::string folder{};                        // the program's working folder inside the directory
                                               // ("" for the directory itself)
  std::map<std::string, std::string> links{};  // name -> target: symbolic links made there too
  std::vector<std::string> fifos{};            // named pipes made there too
  std::map<std::string, unsigned> modes{};     // name -> permission bits, set once all is made
  bool unprivileged = false;                   // run as nobody when the tests run as root, so that
                                               // permissions hold as for any user
  bool script_on_stdin = false;                // MIRTAVON_SCRIPT=- with the script as standard input
  long kill_after_us = 0;                      // > 0: SIGKILL the program this long after it started
  std::size_t memory_limit = 0;                // > 0: the program's address space, in bytes (RLIMIT_AS)
  // > 0: sent to the program once it has written a dump into the FIFO `signal_after` (made
  // there too): a script's `dump NAME` into it, then one into a FIFO of `fifos` no one reads,
  // which holds the program where it is.
  int signal = 0;
  std::string signal_after{};
};

// A screen as the script's `dump` wrote it: rows x 160 bytes, read through the shared Cells.
struct Dump {
  std::string bytes;

  int rows() const { return static_cast<int>(bytes.size() / 160); }
  testing_support::Cells cells() const { return {reinterpret_cast<const uint8_t*>(bytes.data()), rows()}; }
  operator testing_support::Cells() const { return cells(); }
  // Cell (col, row), both 1-based.
  uint8_t character(int col, int row) const { return cells().character(col, row); }
  uint8_t attribute(int col, int row) const { return cells().attribute(col, row); }
  // Columns first..last of a row as text (the characters' codes as bytes).
  std::string text(int first, int last, int row) const { return cells().text(first, last, row); }
  // A region as UTF-8 rows, to compare with a picture of the screen.
  std::string picture(int col1, int row1, int col2, int row2) const { return cells().picture(col1, row1, col2, row2); }
};

class Run {
 public:
  explicit Run(std::filesystem::path root);
  Run(Run&& other) noexcept;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();

  int pid = 0;      // the program's process id
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  int signal = 0;   // the signal that ended the program; 0 when it exited
  std::string out;  // standard output
  std::string err;  // standard error

  // The program's working directory.
  std::filesystem::path dir() const { return root_ / "run"; }
  bool has(const std::string& name) const;
  // The whole of a file the program (or its script) wrote; empty when there is none.
  std::string file(const std::string& name) const;
  Dump dump(const std::string& name) const { return Dump{file(name)}; }
  // Row `row` (1-based) of a `screen` file, without its line end; empty past the last row.
  std::string screen_row(const std::string& name, int row) const;

 private:
  std::filesystem::path root_;
};

// Whether this build runs under AddressSanitizer, whose shadow memory no address-space limit
// leaves room for: the tests of memory_limit are skipped there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Runs MIRTAVON_BINARY with MIRTAVON_DISPLAY=headless and MIRTAVON_SCRIPT naming the script,
// standard input empty; of the caller's environment, the MIRTAVON_ variables are left out, and
// the home and temporary folders are the run's own, so that nothing is written outside it.
// A program still running after a minute (blocked, not spinning) is killed: status 137.
Run run(const Setup& setup);

// A file from a Debian package the tests need (tools/setup.sh installs it); a missing one
// fails the test.
std::string installedfile(const std::string& path);

// The bytes inside a gzip stream (at most 16 MiB of them); bytes that are no gzip stream as they are.
std::string gunzipped(const std::string& bytes);

}  // namespace e2e
