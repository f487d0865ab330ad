// Runs one program under an 80x25 pseudo-terminal and times it from the
// fork to its exit, so the start-up scripts measure the program and not the
// cost of starting their own interpreter's child.
//
//   pty_run [--cwd DIR] [--env NAME=VALUE]... [--ready TEXT] -- PROGRAM [ARG]...
//
// With --ready, Enter is sent once TEXT has appeared and the output has
// paused for 2 ms (menu-ready). Prints three figures on one line: seconds
// from start to exit, bytes the program wrote, and seconds from start to the
// last output before Enter (start to exit when there is no --ready).
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

int Usage() {
  std::fputs("usage: pty_run [--cwd DIR] [--env NAME=VALUE]... [--ready TEXT] -- PROGRAM [ARG]...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cwd, ready;
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8"};
  int at = 1;
  for (; at < argc; ++at) {
    std::string_view arg = argv[at];
    if (arg == "--") { ++at; break; }
    if (at + 1 >= argc) return Usage();
    if (arg == "--cwd") cwd = argv[++at];
    else if (arg == "--env") env.emplace_back(argv[++at]);
    else if (arg == "--ready") ready = argv[++at];
    else return Usage();
  }
  if (at >= argc) return Usage();

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const auto start = std::chrono::steady_clock::now();
  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) { std::perror("forkpty"); return 1; }
  if (pid == 0) {
    for (auto& setting : env) putenv(setting.data());
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvp(argv[at], argv + at);
    _exit(127);
  }

  std::string output;
  bool sent = ready.empty();
  double ready_at = -1, last = 0;
  char buffer[65536];
  for (;;) {
    const bool settling = !sent && output.find(ready) != std::string::npos;
    pollfd p{fd, POLLIN, 0};
    const int n = poll(&p, 1, settling ? 2 : 5000);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      if (sent) break;
      ready_at = last;
      if (write(fd, "\r", 1) != 1) break;
      sent = true;
      continue;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program and every holder of the slave are gone
    output.append(buffer, static_cast<size_t>(got));
    last = Seconds(start);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double total = Seconds(start);
  close(fd);
  std::printf("%.6f %zu %.6f\n", total, output.size(), ready_at >= 0 ? ready_at : total);
  return WIFEXITED(status) && WEXITSTATUS(status) < 126 ? 0 : 1;
}
