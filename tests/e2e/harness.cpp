/*
 * Runs the program under test in its own child process and gathers what it leaves behind. run()
 * lays out a temporary directory, builds the arguments and environment in the parent, forks, and
 * then polls until the child ends or its time is up. The child goes through start_child(), which
 * either becomes the program or exits with a code of its own. Both sides meet in the directory:
 * the child's standard output and error go to files there, which are read back once it has ended.
 * The Run object owns that directory from its creation, and its destructor removes it.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/codecs/compress.h"
#include "support/filebytes.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The parent's environment with the program's own variables and XDG_STATE_HOME left out and
// those of `env` put in, "{run}" in their values replaced by the run directory `run`.
std::vector<std::string> environment(const std::map<std::string, std::string>& env, const fs::path& run) {
  // Inherited names that `env` also sets are skipped, so a variable is never listed twice with two
  // values.
  std::vector<std::string> vars;
  for (char** var = environ; *var; ++var) {
    std::string entry = *var;
    std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("MIRTAVON_", 0) != 0 && name != "XDG_STATE_HOME" && !env.count(name))
      vars.push_back(entry);
  }
  for (auto [name, value] : env) {
    // The search resumes where the path was put in; as the path itself holds no "{run}", the loop
    // ends.
    for (auto at = value.find("{run}"); at != std::string::npos; at = value.find("{run}", at))
      value.replace(at, 5, run.string());
    vars.push_back(name + "=" + value);
  }
  return vars;
}

// The list only borrows the strings' buffers: `strings` must outlive it and stay unchanged. The
// closing null is what execve() takes as the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& s : strings) list.push_back(s.data());
  list.push_back(nullptr);
  return list;
}

// In the child: the working directory, the three standard files, then the program. A
// program that spins instead of ending is stopped by a CPU limit far beyond any run (it gets
// SIGXCPU, then SIGKILL), so that no fault hangs the suite. A memory limit, when given, bounds
// the program's address space.
[[noreturn]] void start_child(const fs::path& root, const fs::path& folder, const fs::path& input,
                              char** argv, char** envp, bool as_nobody, std::size_t memory_limit) {
  rlimit cpu{60, 70};
  setrlimit(RLIMIT_CPU, &cpu);
  rlimit core{0, 0};  // a program that dies of a fault leaves no core anywhere
  setrlimit(RLIMIT_CORE, &core);
  rlimit memory{memory_limit, memory_limit};
  // The exit code tells which step failed: 124 the memory limit, 125 the change of user, 126 the
  // files or the working folder, 127 the exec itself.
  if (memory_limit > 0 && setrlimit(RLIMIT_AS, &memory) != 0) _exit(124);
  // The files are opened and the folder entered before the user changes, so these steps still have
  // the caller's rights.
  int in = open(input.c_str(), O_RDONLY);
  int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || chdir((root / "run" / folder).c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  const gid_t nobody = 65534;
  // The user id goes last: once it is given up, the process may no longer change its groups.
  if (as_nobody && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(125);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

Run::Run(fs::path root) : root_(std::move(root)) {}
Run::Run(Run&& other) noexcept
    : pid(other.pid),
      status(other.status),
      signal(other.signal),
      out(std::move(other.out)),
      err(std::move(other.err)),
      root_(std::move(other.root_)) {
  // A moved-from path has no promised value; clearing it keeps the destructor of `other` from
  // deleting the directory the new Run now owns.
  other.root_.clear();
}
Run::~Run() {
  // Errors are swallowed because a destructor must not throw. The iterator enters a folder only on
  // the increment after visiting it, so permissions added during the visit come in time for the
  // descent.
  std::error_code ignored;
  // Folders a test took the permissions from are given them back, so that all can go.
  if (!root_.empty())
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
      if (it->is_directory(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

bool Run::has(const std::string& name) const { return fs::exists(dir() / name); }
std::string gunzipped(const std::string& bytes) {
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!platform::is_gzip(data, bytes.size())) return bytes;
  platform::Inflated plain = platform::gunzip(data, bytes.size(), 1 << 24);
  return std::string(plain.bytes.begin(), plain.bytes.end());
}

// An empty file counts as missing too. The failure is recorded without stopping the test, and the
// caller gets the empty text.
std::string installedfile(const std::string& path) {
  std::string text = testing_support::textof(path);
  EXPECT_FALSE(text.empty()) << path << " is missing";
  return text;
}

std::string Run::file(const std::string& name) const { return testing_support::textof(dir() / name); }

std::string Run::screen_row(const std::string& name, int row) const {
  std::istringstream lines(file(name));
  std::string line;
  // With "a\nb\n", row 2 reads "a" at n = 1 and returns "b" at n = 2; a row of 0 or less matches
  // nothing.
  for (int n = 1; std::getline(lines, line); ++n)
    if (n == row) return line;
  return "";
}

Run run(const Setup& setup) {
  char pattern[] = "/tmp/mirtavon-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
  // From here on an exception also removes the directory, through the destructor of `result`.
  Run result{fs::path(pattern)};
  fs::path root = pattern;
  fs::create_directory(root / "run");
  write_file(root / "script", setup.script);
  for (const auto& [name, contents] : setup.files) write_file(root / "run" / name, contents);
  for (const auto& [name, target] : setup.links) fs::create_symlink(target, root / "run" / name);
  std::vector<std::string> fifos = setup.fifos;
  if (setup.signal > 0) fifos.push_back(setup.signal_after);
  for (const auto& name : fifos)
    if (mkfifo((root / "run" / name).c_str(), 0644) != 0) throw std::runtime_error("cannot make a FIFO");

  fs::create_directory(root / "home");
  fs::create_directory(root / "tmp");
  std::map<std::string, std::string> env = {
      {"MIRTAVON_DISPLAY", "headless"},
      {"MIRTAVON_SCRIPT", setup.script_on_stdin ? "-" : (root / "script").string()},
      {"HOME", (root / "home").string()},
      {"TMPDIR", (root / "tmp").string()},
  };
  for (const auto& [name, value] : setup.env) env[name] = value;
  std::vector<std::string> vars = environment(env, root / "run");
  std::vector<std::string> args = {MIRTAVON_BINARY};
  for (std::string arg : setup.args) {
    for (auto at = arg.find("{run}"); at != std::string::npos; at = arg.find("{run}", at))
      arg.replace(at, 5, (root / "run").string());
    args.push_back(arg);
  }
  // Built before the fork, so that the child finds its arrays ready; they point into `args` and
  // `vars`, which must not change from here on.
  std::vector<char*> argv = pointers(args), envp = pointers(vars);
  fs::path input = setup.script_on_stdin ? root / "script" : fs::path("/dev/null");

  for (const auto& [name, mode] : setup.modes)
    fs::permissions(root / "run" / name, static_cast<fs::perms>(mode), fs::perm_options::replace);
  const bool as_nobody = setup.unprivileged && geteuid() == 0;
  if (as_nobody) {  // the program, as nobody, may enter the folder and write its dumps there
    // mkdtemp() gives the directory to its owner alone, so nobody could not even pass through it.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* folder : {"run", "home", "tmp"}) fs::permissions(root / folder, fs::perms::all);
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) start_child(root, setup.folder, input, argv.data(), envp.data(), as_nobody, setup.memory_limit);
  // Read without waiting: the program's dump into it ends once the program closes it.
  int ready = setup.signal > 0
                  ? open((root / "run" / setup.signal_after).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                  : -1;
  std::size_t dumped = 0;
  int wstatus = 0;
  const long limit_us = setup.kill_after_us > 0 ? setup.kill_after_us : 60'000'000L;
  auto start = std::chrono::steady_clock::now();
  // Each turn checks for the child's end, then the FIFO, then the time, so an ended child is
  // noticed before any signal goes out.
  for (;;) {
    pid_t ended = waitpid(child, &wstatus, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) throw std::runtime_error("lost the program");
    if (ready >= 0) {
      char bytes[4096];
      // A read of 0 means that no writer has the FIFO open, which is so before the dump as well as
      // after it; `dumped` tells the two apart. While a writer is there but has sent nothing, the
      // read gives -1 and the loop goes on.
      const ssize_t got = read(ready, bytes, sizeof bytes);
      if (got > 0) dumped += static_cast<std::size_t>(got);
      if (got == 0 && dumped > 0) {  // the whole dump is in
        kill(child, setup.signal);
        close(ready);
        ready = -1;
      }
    }
    auto waited =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    if (waited.count() >= limit_us) {
      kill(child, SIGKILL);
      // This wait may block, since SIGKILL cannot be caught. It reaps the child and fills
      // `wstatus`, which yields 128 + 9 = 137 below.
      while (waitpid(child, &wstatus, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("lost the program");
      break;
    }
    // The last sleep is cut to the time left: with a limit of 1000 and 900 gone, it asks for 100
    // microseconds rather than 200.
    usleep(static_cast<useconds_t>(std::min<long>(200, limit_us - waited.count())));
  }
  if (ready >= 0) close(ready);
  result.pid = child;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  result.out = testing_support::textof(root / "stdout");
  result.err = testing_support::textof(root / "stderr");
  return result;
}

}  // namespace e2e
