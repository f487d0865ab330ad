// Configuration: applying the installation data area to the current values,
// Reset Defaults, and finding and rewriting the area in the program file.
#pragma once

#include <cstdint>
#include <string>

#include "designer/core/settings.h"

namespace tessora {

class Designer;

// Current attribute, save format, border colour (set at once), line style,
// status line row (a stored value above 1 is the last screen row); the
// mouse mode is cleared.
void ApplyConfiguration(Designer& d);
// Alt-R: asks, then applies the configuration again.
void ResetDefaults(Designer& d);

// Finds the area's marker in a program file: its file offset, or an error
// text (the file cannot be opened, or holds no area).
struct AreaLocation {
  bool found = false;
  uint32_t offset = 0;
  std::string error;
};
AreaLocation LocateArea(const std::string& program);
// Writes the area into the program file at `offset`: a patched copy beside
// it is renamed over it, with the file's mode and modification time kept.
// Returns "" or the error text.
std::string WriteArea(const std::string& program, uint32_t offset, const AreaBytes& area);
// Saves the area: into the program file when it can be written, else into
// the settings file. Returns the message that says where it went, or the
// error text.
std::string SaveArea(Designer& d);
// The running program's own file.
std::string ProgramFile();

}  // namespace tessora
