#include "platform/term_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zynex::platform {

namespace {

TermGuard g_guard;

// Signals that end the program; the first five are faults that no handler
// can recover from, so the terminal is always put back before them.
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                          SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
// on_fatal tests just this many entries of kFatal, so the faults must stay at its front.
constexpr int kFaults = 5;
constexpr int kHandled[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM,
                            SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH};
// Indexed like kHandled, as is g_ours; slot_of gives the index.
struct sigaction g_old[sizeof kHandled / sizeof kHandled[0]];
bool g_ours[sizeof kHandled / sizeof kHandled[0]];

int slot_of(int sig) {
  for (size_t i = 0; i < sizeof kHandled / sizeof kHandled[0]; ++i)
    if (kHandled[i] == sig) return static_cast<int>(i);
  return -1;
}

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Clearing active first makes a second signal that arrives midway return at once instead of
// sending the sequence twice.
void leave_terminal() {
  if (!g_guard.active) return;
  g_guard.active = 0;
  write_all(g_guard.fd, g_guard.leave, g_guard.leave_len);
  tcsetattr(g_guard.fd, TCSADRAIN, &g_guard.saved);
}

// The pipe does not block, so when it is full the byte is dropped and the handler goes on; the
// bytes already queued still wake the reader.
void wake(char why) {
  if (g_guard.wake_write >= 0) {
    const ssize_t r = ::write(g_guard.wake_write, &why, 1);
    (void)r;
  }
}

void on_fatal(int sig) {
  const int slot = slot_of(sig);
  const bool fault = [&] {
    for (int i = 0; i < kFaults; ++i)
      if (kFatal[i] == sig) return true;
    return false;
  }();
  if (!fault && g_guard.end_at_read && g_guard.end_signal == 0 && g_old[slot].sa_handler == SIG_DFL &&
      (sig == SIGTERM || sig == SIGHUP || sig == SIGINT)) {
    // Stored before the wake, so that the console finds the signal number once it has drained the
    // pipe.
    g_guard.end_signal = sig;
    wake('E');
    return;
  }
  // A program's own handler may go on running; the terminal is only given
  // back when the signal is going to end the program.
  const bool ends = fault || g_old[slot].sa_handler == SIG_DFL;
  if (ends) leave_terminal();
  // The signal is blocked while its own handler runs, so a raise below stays pending and meets
  // this reinstated action on return.
  sigaction(sig, &g_old[slot], nullptr);
  g_ours[slot] = false;
  if (g_old[slot].sa_handler == SIG_DFL || fault) {
    // Delivered again once this handler returns (a fault happens again).
    raise(sig);
  } else if (g_old[slot].sa_flags & SA_SIGINFO) {
    g_old[slot].sa_sigaction(sig, nullptr, nullptr);
  } else if (g_old[slot].sa_handler != SIG_IGN) {
    g_old[slot].sa_handler(sig);
  }
}

void on_stop(int) {
  const int saved_errno = errno;
  const bool was_active = g_guard.active;
  leave_terminal();
  struct sigaction dfl{}, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  // SIGTSTP is blocked inside its own handler; without this the raise would not stop the program
  // here, and the code for continuing would run too early.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued.
  sigaction(SIGTSTP, &ours, nullptr);
  if (was_active) {
    tcsetattr(g_guard.fd, TCSADRAIN, &g_guard.raw);
    write_all(g_guard.fd, g_guard.enter, g_guard.enter_len);
    g_guard.active = 1;
    // The console answers by reading the size again and redrawing its last frame.
    wake('C');
  }
  errno = saved_errno;
}

void on_winch(int) {
  const int saved_errno = errno;
  wake('W');
  errno = saved_errno;
}

}  // namespace

TermGuard& term_guard() { return g_guard; }

void set_term_sequences(std::string_view leave, std::string_view enter) {
  const bool was = g_guard.active;
  g_guard.active = 0;  // a signal now must not see half a sequence
  g_guard.leave_len = std::min(leave.size(), TermGuard::kMaxSequence);
  std::memcpy(g_guard.leave, leave.data(), g_guard.leave_len);
  g_guard.enter_len = std::min(enter.size(), TermGuard::kMaxSequence);
  std::memcpy(g_guard.enter, enter.data(), g_guard.enter_len);
  g_guard.active = was;
}

bool install_term_signals() {
  if (g_guard.installed) return true;
  int p[2];
  if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  g_guard.wake_read = p[0];
  g_guard.wake_write = p[1];
  for (size_t i = 0; i < sizeof kHandled / sizeof kHandled[0]; ++i) {
    const int sig = kHandled[i];
    g_ours[i] = false;
    struct sigaction sa{};
    sa.sa_handler = sig == SIGWINCH ? on_winch : sig == SIGTSTP ? on_stop : on_fatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = sig == SIGWINCH ? SA_RESTART : 0;
    // One call sets ours and reads the old one (the handler treats an
    // ignored signal as ignored in the moment between).
    if (sigaction(sig, &sa, &g_old[i]) != 0) continue;
    g_ours[i] = true;
    // Signals the program ignores (nohup, a shell without job control) stay ignored.
    if (g_old[i].sa_handler == SIG_IGN && sig != SIGWINCH) {
      sigaction(sig, &g_old[i], nullptr);
      g_ours[i] = false;
    }
  }
  g_guard.installed = true;
  return true;
}

void remove_term_signals() {
  if (!g_guard.installed) return;
  g_guard.active = 0;
  for (size_t i = 0; i < sizeof kHandled / sizeof kHandled[0]; ++i) {
    // Handlers go back before the pipe is closed, so none of ours writes to a closed descriptor.
    // Slots that were skipped or already handed back by on_fatal are left alone.
    if (g_ours[i]) sigaction(kHandled[i], &g_old[i], nullptr);
    g_ours[i] = false;
  }
  ::close(g_guard.wake_read);
  ::close(g_guard.wake_write);
  g_guard.wake_read = g_guard.wake_write = -1;
  g_guard.installed = false;
}

}  // namespace zynex::platform
