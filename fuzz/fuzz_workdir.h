// A scratch directory for fuzz targets that go through files. It lives in
// /dev/shm where that exists, so the syncs of crash-safe writers cost no disk
// time, and is removed when the fuzzer ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::string& WorkDir(const char* name) {
  struct Dir {
    std::string path;
    explicit Dir(const char* name) {
      const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
      std::string tmpl = std::string(base) + "/" + name + "-XXXXXX";
      path = mkdtemp(tmpl.data()) ? tmpl : std::string(base);
    }
    ~Dir() {
      std::error_code ec;
      if (path != "/dev/shm" && path != "/tmp") std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir(name);
  return dir.path;
}

}  // namespace fuzzing
