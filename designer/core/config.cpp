#include "designer/core/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"

namespace tessora {

namespace {

// The area stands in the program's initialised data, well inside the first
// megabytes of the file; the search reads no more than the file holds.
constexpr size_t kMaxProgramBytes = 256u << 20;

}  // namespace

void ApplyConfiguration(Designer& d) {
  const Settings& s = d.settings;
  d.screen.attr = s.initial_attr();
  d.current.save_format = s.save_format();
  d.current.border = s.border();
  if (zynex::MachineRunning()) zynex::Video().border = d.current.border;
  d.current.line_style = s.line_style();
  d.current.coord_system = s.coord_system();
  const int row = s.status_row();
  d.screen.status_row = row > 1 ? d.screen.rows : row;
  if (d.screen.size_state == 1 && d.screen.status_row == 0) d.screen.status_row = 1;
  if (d.screen.status_row != 0) d.screen.status_restore_row = d.screen.status_row;
  d.mouse.mode = kNoCommand;
  d.mouse.one_shot = false;
}

void ResetDefaults(Designer& d) {
  if (Ask(d, "This will reset settings to the initial CONFIG values. Are you sure?  CENTERTEXT",
          "BUTTONS= Yes   No") != 'Y')
    return;
  ApplyConfiguration(d);
  d.current.template_name = d.settings.template_name();
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
}

std::string ProgramFile() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

AreaLocation LocateArea(const std::string& program) {
  AreaLocation loc;
  std::vector<uint8_t> bytes;
  if (program.empty() || zynex::ReadWholeFile(program, &bytes, kMaxProgramBytes) != 0) {
    loc.error = program + " not found or set Read/Only";
    return loc;
  }
  const AreaBytes& builtin = BuiltInArea();
  // The marker, then the reserved bytes as built: two copies of the marker
  // (the string constant and the area) are told apart by what follows.
  const auto at = std::search(bytes.begin(), bytes.end(), builtin.begin(), builtin.begin() + 14);
  for (auto it = at; it != bytes.end();
       it = std::search(it + 1, bytes.end(), builtin.begin(), builtin.begin() + 14)) {
    if (static_cast<size_t>(bytes.end() - it) >= kAreaSize && IsArea({&*it, kAreaSize}) &&
        std::equal(builtin.begin() + kOffReserved, builtin.begin() + kOffFileOffset, it + kOffReserved)) {
      loc.found = true;
      loc.offset = static_cast<uint32_t>(it - bytes.begin());
      return loc;
    }
  }
  loc.error = "Installation data area not found in " + program;
  return loc;
}

std::string WriteArea(const std::string& program, uint32_t offset, const AreaBytes& area) {
  const std::string error = "Error writing to " + program;
  std::vector<uint8_t> bytes;
  struct stat st{};
  if (::stat(program.c_str(), &st) != 0) return error;
  if (zynex::ReadWholeFile(program, &bytes, kMaxProgramBytes) != 0) return error;
  // A cached offset of another build of the program must never patch it.
  if (offset + kAreaSize > bytes.size() || !IsArea({bytes.data() + offset, kAreaSize}))
    return "Installation data area not found in " + program;
  std::copy(area.begin(), area.end(), bytes.begin() + offset);
  // A running program's file cannot be opened for writing: the patched copy
  // is renamed over it, keeping its mode and time.
  if (zynex::WriteFileAtomic(program, bytes.data(), bytes.size()) != 0) return error;
  ::chmod(program.c_str(), st.st_mode & 07777);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, program.c_str(), times, 0);
  return "";
}

std::string SaveArea(Designer& d) {
  Settings& s = d.settings;
  const std::string program = d.options.program.empty() ? ProgramFile() : d.options.program;
  if (s.file_offset() == 0) {
    const AreaLocation loc = LocateArea(program);
    if (loc.found) s.set_file_offset(loc.offset);
  }
  const bool writable = ::access(program.c_str(), W_OK) == 0 &&
                        ::access(std::filesystem::path(program).parent_path().c_str(), W_OK) == 0;
  if (s.file_offset() != 0 && writable) {
    if (WriteArea(program, s.file_offset(), s.bytes()).empty()) return "";
    // The offset came from another build: look again once.
    const AreaLocation loc = LocateArea(program);
    if (loc.found) {
      s.set_file_offset(loc.offset);
      if (WriteArea(program, s.file_offset(), s.bytes()).empty()) return "";
    }
  }
  // An installed copy that cannot be written: the settings file takes them.
  const std::string path = SettingsFilePath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (zynex::WriteFileAtomic(path, s.bytes().data(), s.bytes().size()) != 0)
    return "Error writing to " + path;
  return "The settings were saved in " + path;
}

}  // namespace tessora
