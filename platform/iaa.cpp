// The inter-application area, kept in a small file shared by a process tree.
#include "platform/services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zynex::platform {

// ---- Inter-application area -----------------------------------------------

namespace {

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
  return p && *p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

void iaa_at_exit() { iaa_release(); }

}  // namespace

std::string iaa_path() {
  IaaState& s = iaa_state();
  if (!s.path.empty()) return s.path;
  const char* env = std::getenv("ZYNEX_IAA");
  struct stat st {};
  // Only a file shaped like an area is taken over, never some other file the
  // variable happens to name.
  if (env && *env && stat(env, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 16) {
    s.path = env;
    return s.path;
  }
  // First program of this process tree (or a stale variable): make our own.
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!is_directory(dir)) dir = std::getenv("TMPDIR");
  if (!is_directory(dir)) dir = "/tmp";
  std::string tmpl = std::string(dir) + "/zynex-iaa-XXXXXX";
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return {};
  static const uint8_t zeros[16] = {};
  bool ok = ::write(fd, zeros, sizeof zeros) == static_cast<ssize_t>(sizeof zeros);
  ::close(fd);
  if (!ok) {
    ::unlink(tmpl.c_str());
    return {};
  }
  s.path = tmpl;
  s.owner = true;
  setenv("ZYNEX_IAA", s.path.c_str(), 1);
  if (!s.exit_hook) {
    std::atexit(iaa_at_exit);
    s.exit_hook = true;
  }
  return s.path;
}

bool iaa_read(uint8_t out[16]) {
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
    if (env && s.path == env) unsetenv("ZYNEX_IAA");
  }
  s.path.clear();
  s.owner = false;
}

}  // namespace zynex::platform
