// Where each program keeps its user's settings. A program never rewrites its
// own file: it is shared by every user and owned by the package manager. The
// defaults are held in the program; the user's file is read over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex {

// $XDG_CONFIG_HOME/PROGRAM/PROGRAM.cfg, else ~/.config/PROGRAM/PROGRAM.cfg
// (an empty or unset variable counts as unset).
std::string ConfigFilePath(std::string_view program);

// Reads the program's settings file, at most `limit` bytes; false (nothing
// read) when there is none or it cannot be read.
bool ReadConfigFile(std::string_view program, std::vector<uint8_t>* out, size_t limit);
// Writes the program's settings file through the atomic-write path, making
// its directory first. Returns "" or the error text.
std::string WriteConfigFile(std::string_view program, const void* data, size_t n);

}  // namespace zynex
