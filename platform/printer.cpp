// The printer: a job goes to the configured print command through a pipe.
#include "platform/services.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace zynex::platform {

// ---- Printer ----------------------------------------------------------------

namespace {

// True when the first word of `cmd` names an executable (directly or on PATH).
bool command_exists(const std::string& cmd) {
  size_t b = cmd.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  return !find_program(cmd.substr(b, cmd.find_first_of(" \t", b) - b)).empty();
}

// Ignores SIGPIPE for its lifetime so a printer command that quits early
// gives a write error instead of ending the program.
struct SigpipeGuard {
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

bool Printer::selected() {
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
  pclose(static_cast<FILE*>(pipe_));
  pipe_ = nullptr;
}

}  // namespace zynex::platform
