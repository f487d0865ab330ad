// Timing whole programs for the benches: one run in seconds, the median of
// a series, and a measure run in turn with its baseline.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Seconds of one run of the program argv[0] (a path) with its standard
// output to /dev/null; 1e9 when it does not start or exits with a status
// above `highest_ok`.
inline double run_seconds(const std::vector<std::string>& argv, int highest_ok = 0) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  posix_spawn_file_actions_destroy(&actions);
  return started && WIFEXITED(status) && WEXITSTATUS(status) <= highest_ok ? s : 1e9;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The program NAME of tools/ in the build tree that holds this bench.
inline std::string tool_path(const std::string& name) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string exe = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  return exe.substr(0, exe.find_last_of('/')) + "/../tools/" + name + "/" + name;
}

// `measure` and `baseline`, each giving seconds, run in turn `rounds` times:
// the medians of their times.
template <class M, class B>
std::pair<double, double> interleaved_medians(M&& measure, B&& baseline, int rounds) {
  std::vector<double> m, b;
  for (int i = 0; i < rounds; ++i) {
    m.push_back(measure());
    b.push_back(baseline());
  }
  return {median(std::move(m)), median(std::move(b))};
}

}  // namespace bench
