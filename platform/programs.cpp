// Running programs: the program look-up along PATH, the command interpreter
// and the executor that hands the console to a child while it runs.
#include "platform/services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/machine.h"

namespace zynex::platform {

// ---- Program look-up -----------------------------------------------------------

std::string find_program(std::string_view name) {
  if (name.empty()) return {};
  const auto runnable = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  // A name with a slash bypasses PATH altogether: "./tool" is tested exactly as given, and a miss
  // returns "" without trying any directory.
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return runnable(p) ? p : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path && *path ? path : "/usr/bin:/bin";
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH element means the current directory, so "/usr/bin::/bin" tries /usr/bin, then
    // ".", then /bin.
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + std::string(name);
    if (runnable(full)) return full;
    // This test has to come after the last directory is tried and before the prefix is removed:
    // npos + 1 wraps to 0, so nothing would be cut off and the loop would never end.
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

// ---- Running programs ---------------------------------------------------------

namespace {

int spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  iaa_path();  // children must share this tree's area
  std::vector<char*> cargv;
  // The array borrows the strings' own buffers, so argv must stay unchanged until execvp has used
  // them.
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  int errpipe[2];
  // Tells a failed exec from a program that ran. A successful execvp closes the child's write end,
  // so the parent reads 0 bytes; a failed one sends its errno through first.
  if (pipe2(errpipe, O_CLOEXEC) != 0) return -1;

  Console* console = has_machine() ? &machine().console() : nullptr;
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
    // Ignored signals stay ignored across exec, so without this reset the new program would start
    // deaf to Ctrl-C.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGINT, &dfl, nullptr);
    sigaction(SIGQUIT, &dfl, nullptr);
    sigaction(SIGPIPE, &dfl, nullptr);
    execvp(cargv[0], cargv.data());
    int e = errno;
    (void)!::write(errpipe[1], &e, sizeof e);
    // Leaves without running the atexit handlers inherited from the parent; the inter-application
    // area's handler would delete a file the parent still uses.
    _exit(127);
  }
  ::close(errpipe[1]);
  int status = -1;
  if (pid > 0) {
    int child_errno = 0;
    ssize_t n;
    do n = ::read(errpipe[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    // A full errno in the pipe means the program never started, and it outranks the child's exit
    // code 127. Otherwise exit code 3 gives 3, and death by SIGKILL (9) gives 128 + 9 = 137.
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
    for (const std::string& a : args) any = any || !a.empty();
    if (any) {
      std::string line;
      for (const std::string& a : args) {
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
  // The text goes on unsplit, as a single element, so the interpreter applies its own quoting
  // rules to it.
  if (program.empty()) return run_program(program, std::vector<std::string>{args});
  std::vector<std::string> split;
  size_t i = 0;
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
