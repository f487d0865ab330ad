// File helpers for the database tests: whole-file reads and writes, a write
// in place, and a child process to kill or to exit in.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dosfs.h"

namespace zynex::db::test_files {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(platform::dos::host_path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteAt(const std::string& path, int64_t pos, const std::string& text) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(pos);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Runs `child` in a forked process and returns its wait status.
template <class F>
int InChild(F child) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace zynex::db::test_files
