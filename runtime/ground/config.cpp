/*
 * Locates, reads and writes a program's settings file; reading and writing both take the path from
 * ConfigFilePath, so they meet at the same file.
 */
#include "runtime/ground/config.h"

#include <cstdlib>
#include <filesystem>

#include "runtime/ground/files.h"

namespace zynex {

std::string ConfigFilePath(std::string_view program) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory: ./.config/NAME/NAME.cfg.
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  const std::string name(program);
  return base + "/" + name + "/" + name + ".cfg";
}

bool ReadConfigFile(std::string_view program, std::vector<uint8_t>* out, size_t limit) {
  return ReadWholeFile(ConfigFilePath(program), out, limit) == kDosOk;
}

std::string WriteConfigFile(std::string_view program, const void* data, size_t n) {
  const std::string path = ConfigFilePath(program);
  std::error_code ec;
  // Passing ec keeps a failure from throwing; it is not examined, so the result rests on the
  // write.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (WriteFileAtomic(path, data, n) != kDosOk) return "Error writing to " + path;
  return "";
}

}  // namespace zynex
