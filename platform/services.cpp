// Heap budget, country code, hardware facts, the inter-application area
// file, the printer pipe and the program executor.
#include "platform/services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/machine.h"

namespace zynex::platform {

// ---- Heap budget -----------------------------------------------------------

HeapBudget& HeapBudget::instance() {
  // The environment is read once, on the first call; later changes to the variable count only if
  // load_from_env is called again.
  static HeapBudget budget = [] {
    HeapBudget b;
    b.load_from_env();
    return b;
  }();
  return budget;
}

void HeapBudget::set_limit(std::optional<size_t> bytes) { limit_ = bytes; }

void HeapBudget::load_from_env() {
  limit_.reset();
  const char* v = std::getenv("ZYNEX_HEAP_LIMIT");
  if (!v || !*v) return;
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(v, &end, 10);
  // The whole text must be a number in range: "4096" sets a limit, while "4k" or an overflowing
  // value leaves the budget unlimited, as the reset above made it. The minus test is needed
  // because strtoull accepts "-1" and turns it into a huge value.
  if (errno == 0 && end && *end == '\0' && v[0] != '-') limit_ = static_cast<size_t>(n);
}

bool HeapBudget::reserve(size_t bytes) {
  // Compares by subtraction because used_ + bytes could wrap. The first test guards that
  // subtraction, since set_limit may have put the limit below what is already used. With limit
  // 1000 and 900 used, 100 bytes fit and 101 are refused.
  if (limit_ && (used_ > *limit_ || bytes > *limit_ - used_)) return false;
  used_ += bytes;
  return true;
}

// Stops at zero, so releasing more than was reserved cannot wrap the count round to a huge figure.
void HeapBudget::release(size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

size_t HeapBudget::free_bytes() const {
  if (limit_) return used_ >= *limit_ ? 0 : *limit_ - used_;
  struct sysinfo si {};
  // If the system gives no answer, a large figure is reported rather than 0, which callers would
  // take for a shortage.
  if (sysinfo(&si) != 0) return std::numeric_limits<uint32_t>::max();
  unsigned long long avail = (static_cast<unsigned long long>(si.freeram) + si.bufferram) * si.mem_unit;
  return static_cast<size_t>(avail);
}

size_t HeapBudget::largest_block() const { return free_bytes(); }

void HeapBudget::reset() {
  limit_.reset();
  used_ = 0;
}

// ---- Country ----------------------------------------------------------------

int dos_country_code() {
  const char* locale = nullptr;
  // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=de_DE yields 1,
  // because "C" has no territory and LANG is not consulted.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  if (!locale) return 1;
  // language[_TERRITORY][.codeset][@modifier]
  std::string_view s(locale);
  size_t us = s.find('_');
  if (us == std::string_view::npos) return 1;
  std::string_view territory = s.substr(us + 1);
  // For "de_DE.UTF-8@euro" the text after the underscore is "DE.UTF-8@euro"; cutting at the first
  // dot or at-sign leaves "DE", which gives 49.
  territory = territory.substr(0, territory.find_first_of(".@"));
  struct Entry { std::string_view territory; int code; };
  static constexpr Entry kCodes[] = {{"US", 1}, {"FR", 33}, {"ES", 34}, {"IT", 39},
                                     {"GB", 44}, {"DE", 49}, {"RU", 7}};
  for (const Entry& e : kCodes)
    if (e.territory == territory) return e.code;
  return 1;
}

// ---- Hardware facts ---------------------------------------------------------

namespace {

// Counts directory entries whose names start with the prefix. A directory that cannot be opened
// counts as 0, so a system without it simply reports no such devices.
int count_entries(const char* dir, std::string_view prefix) {
  DIR* d = opendir(dir);
  if (!d) return 0;
  int n = 0;
  while (dirent* e = readdir(d))
    if (std::string_view(e->d_name).substr(0, prefix.size()) == prefix) ++n;
  closedir(d);
  return n;
}

}  // namespace

HardwareFacts hardware_facts() {
  HardwareFacts f;
  // The equipment word has two bits for printers, three for serial ports and
  // two for diskette drives; keep the counts within them.
  f.serial_ports = count_entries("/sys/class/tty", "ttyS");
  if (f.serial_ports > 7) f.serial_ports = 7;
  f.diskette_drives = count_entries("/sys/block", "fd");
  if (f.diskette_drives > 4) f.diskette_drives = 4;
  f.printers = 1;  // the print command stands in for LPT1
  f.memory_kb = 640;
  size_t free = HeapBudget::instance().free_bytes();
  // Saturates instead of truncating: a plain cast of exactly 4 GiB free would report 0.
  f.program_memory = free > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                 : static_cast<uint32_t>(free);
  return f;
}

// ---- Inter-application area -----------------------------------------------

namespace {

// Process-wide record of the area file. An empty path means none has been chosen yet; owner
// decides whether iaa_release may delete the file.
struct IaaState {
  std::string path;
  bool owner = false;        // this process created the file
  bool exit_hook = false;
};

IaaState& iaa_state() {
  static IaaState s;
  return s;
}

bool is_directory(const char* p) {
  struct stat st {};
  // Accepts a null pointer, so getenv results can be passed in unchecked.
  return p && *p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

void iaa_at_exit() { iaa_release(); }

}  // namespace

std::string iaa_path() {
  IaaState& s = iaa_state();
  // Once chosen, the path stays fixed until iaa_release, even if the variable changes meanwhile.
  if (!s.path.empty()) return s.path;
  const char* env = std::getenv("ZYNEX_IAA");
  struct stat st {};
  // Only a file shaped like an area is taken over, never some other file the
  // variable happens to name.
  if (env && *env && stat(env, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 16) {
    // owner stays false here, so a file inherited from a parent process survives this process's
    // exit.
    s.path = env;
    return s.path;
  }
  // First program of this process tree (or a stale variable): make our own.
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!is_directory(dir)) dir = std::getenv("TMPDIR");
  if (!is_directory(dir)) dir = "/tmp";
  std::string tmpl = std::string(dir) + "/zynex-iaa-XXXXXX";
  // Replaces the six X characters in tmpl with a unique suffix, so tmpl holds the real file name
  // from here on.
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return {};
  static const uint8_t zeros[16] = {};
  // Writing all 16 bytes gives the file the exact size that the check above demands when a child
  // process inherits the path.
  bool ok = ::write(fd, zeros, sizeof zeros) == static_cast<ssize_t>(sizeof zeros);
  ::close(fd);
  if (!ok) {
    ::unlink(tmpl.c_str());
    return {};
  }
  s.path = tmpl;
  s.owner = true;
  // Children find the area through this variable; overwriting also replaces a stale value.
  setenv("ZYNEX_IAA", s.path.c_str(), 1);
  if (!s.exit_hook) {
    // Registered after the state object was constructed, so at exit the handler runs before that
    // object is destroyed. The exit_hook flag outlives iaa_release, which keeps a second area from
    // registering the handler again.
    std::atexit(iaa_at_exit);
    s.exit_hook = true;
  }
  return s.path;
}

bool iaa_read(uint8_t out[16]) {
  // Clears the buffer first, so a failure at any later step, or a short read, leaves zeros rather
  // than old data.
  std::memset(out, 0, 16);
  std::string p = iaa_path();
  if (p.empty()) return false;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = ::pread(fd, out, 16, 0);
  ::close(fd);
  if (n < 0) {
    std::memset(out, 0, 16);
    return false;
  }
  return true;  // a short file reads as zeros beyond its end
}

bool iaa_write(const uint8_t in[16]) {
  std::string p = iaa_path();
  if (p.empty()) return false;
  // Opens without creating or truncating: a deleted area makes the write fail instead of coming
  // back, and the file never passes through an empty state that another process could read.
  int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::pwrite(fd, in, 16, 0) == 16;
  ::close(fd);
  return ok;
}

void iaa_release() {
  IaaState& s = iaa_state();
  if (s.owner) {
    ::unlink(s.path.c_str());
    const char* env = std::getenv("ZYNEX_IAA");
    // Unset only while it still names our file; a value that was set to something else since then
    // is left alone.
    if (env && s.path == env) unsetenv("ZYNEX_IAA");
  }
  // With the path forgotten, the next iaa_path call chooses or creates an area afresh.
  s.path.clear();
  s.owner = false;
}

// ---- Program look-up -----------------------------------------------------------

std::string find_program(std::string_view name) {
  if (name.empty()) return {};
  const auto runnable = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return runnable(p) ? p : std::string();
  }
  const char* path = std::getenv("PATH");
  // An unset or empty PATH falls back to these two directories.
  std::string_view rest = path && *path ? path : "/usr/bin:/bin";
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + std::string(name);
    if (runnable(full)) return full;
    // The element without a colon after it is the last one, and it has been tried by now, so the
    // search ends with "".
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

std::string command_interpreter() {
  for (const char* var : {"COMSPEC", "SHELL"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "/bin/sh";
}

// ---- Printer ----------------------------------------------------------------

namespace {

// True when the first word of `cmd` names an executable (directly or on PATH).
bool command_exists(const std::string& cmd) {
  size_t b = cmd.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  // For "  lpr -h" the word starts at 2 and ends at 5, so substr(2, 3) gives "lpr". With no blank
  // after the word the count is oversized, and substr stops at the end of the string.
  return !find_program(cmd.substr(b, cmd.find_first_of(" \t", b) - b)).empty();
}

// Ignores SIGPIPE for its lifetime so a printer command that quits early
// gives a write error instead of ending the program.
struct SigpipeGuard {
  // Keeps the previous disposition, so the destructor puts back whatever was in force, not merely
  // the default.
  struct sigaction old {};
  SigpipeGuard() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &old);
  }
  ~SigpipeGuard() { sigaction(SIGPIPE, &old, nullptr); }
};

}  // namespace

Printer& Printer::instance() {
  static Printer p;
  return p;
}

// Starts the print command on first need and reports whether a pipe is open. The command is looked
// up beforehand because popen starts a shell, which succeeds even when the command itself does not
// exist.
bool Printer::selected() {
  // An open pipe is a job in progress, so a changed ZYNEX_PRINTER takes effect only after end_job
  // or a failed write.
  if (pipe_) return true;
  const char* env = std::getenv("ZYNEX_PRINTER");
  std::string cmd = env && *env ? env : "lp";
  if (!command_exists(cmd)) return false;
  // The print command is the user's own configured command line.
  pipe_ = popen(cmd.c_str(), "we");
  return pipe_ != nullptr;
}

bool Printer::write(const void* data, size_t n) {
  if (!selected()) return false;
  SigpipeGuard guard;
  FILE* f = static_cast<FILE*>(pipe_);
  // Flushing on each call makes a command that has quit show up as a failure here, not in some
  // later call. The pipe is then closed and cleared, so the next write starts a new command.
  if (std::fwrite(data, 1, n, f) != n || std::fflush(f) != 0) {
    pclose(f);
    pipe_ = nullptr;
    return false;
  }
  return true;
}

void Printer::end_job() {
  if (!pipe_) return;
  SigpipeGuard guard;
  // Closes the command's input and waits for it to finish, so this call lasts as long as the
  // command needs to end.
  pclose(static_cast<FILE*>(pipe_));
  pipe_ = nullptr;
}

// ---- Running programs ---------------------------------------------------------

namespace {

int spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  // Called for its side effect: it puts ZYNEX_IAA into the environment, which must happen before
  // the fork for the child to inherit it.
  iaa_path();  // children must share this tree's area
  std::vector<char*> cargv;
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  int errpipe[2];
  if (pipe2(errpipe, O_CLOEXEC) != 0) return -1;

  Console* console = has_machine() ? &machine().console() : nullptr;
  // The terminal is handed back before the child exists, so the two never use it at once; resume
  // comes only after the child has been waited for.
  if (console) console->suspend();

  // Like system(): the child owns Ctrl-C while it runs.
  struct sigaction ign {}, old_int {}, old_quit {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &old_int);
  sigaction(SIGQUIT, &ign, &old_quit);

  pid_t pid = fork();
  if (pid == 0) {
    ::close(errpipe[0]);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGINT, &dfl, nullptr);
    sigaction(SIGQUIT, &dfl, nullptr);
    sigaction(SIGPIPE, &dfl, nullptr);
    execvp(cargv[0], cargv.data());
    int e = errno;
    (void)!::write(errpipe[1], &e, sizeof e);
    _exit(127);
  }
  ::close(errpipe[1]);
  int status = -1;
  // When fork fails this block is skipped, status stays -1, and the signal handlers and console
  // are still restored below.
  if (pid > 0) {
    int child_errno = 0;
    ssize_t n;
    // The read ends only when no write end is left open, so the parent must close its own copy
    // first or it would wait forever.
    do n = ::read(errpipe[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof child_errno)) status = -1;
    else if (WIFEXITED(ws)) status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws)) status = 128 + WTERMSIG(ws);
  }
  ::close(errpipe[0]);

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (console) console->resume();
  return status;
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) {
    // The command interpreter itself; a command line given to it is its job.
    std::vector<std::string> argv{command_interpreter()};
    bool any = false;
    // A list holding only empty strings counts as no command line, so run_program("", "") starts
    // the interpreter interactively.
    for (const std::string& a : args) any = any || !a.empty();
    if (any) {
      std::string line;
      for (const std::string& a : args) {
        // The words "echo" and "hi" become the single argument "echo hi", since -c takes the whole
        // command line as one string.
        if (!line.empty()) line += ' ';
        line += a;
      }
      argv.push_back("-c");
      argv.push_back(line);
    }
    return spawn(argv);
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawn(argv);
}

int run_program(const std::string& program, const std::string& args) {
  if (program.empty()) return run_program(program, std::vector<std::string>{args});
  std::vector<std::string> split;
  size_t i = 0;
  // For "-l  x" the first pass takes "-l" from 0 to 2, the second skips to 4 and takes "x". Runs
  // of blanks yield no empty arguments, and quotes have no special meaning, so a quoted phrase is
  // split too.
  while (i < args.size()) {
    size_t b = args.find_first_not_of(" \t", i);
    if (b == std::string::npos) break;
    size_t e = args.find_first_of(" \t", b);
    if (e == std::string::npos) e = args.size();
    split.push_back(args.substr(b, e - b));
    i = e;
  }
  return run_program(program, split);
}

}  // namespace zynex::platform
