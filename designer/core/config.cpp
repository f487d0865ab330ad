/*
 * Carries the settings area into the designer's running values and writes it to the user's file.
 * ResetDefaults goes through ApplyConfiguration and then restores the template name and the
 * cursor, which ApplyConfiguration leaves alone.
 */
#include "designer/core/config.h"

#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/config.h"

namespace tessora {

void ApplyConfiguration(Designer& d) {
  const Settings& s = d.settings;
  d.screen.attr = s.initial_attr();
  d.current.save_format = s.save_format();
  d.current.border = s.border();
  if (zynex::MachineRunning()) zynex::Video().border = d.current.border;
  d.current.line_style = s.line_style();
  d.current.coord_system = CoordinatesFromByte(s.coord_system());
  const int row = s.status_row();
  // The stored byte only tells top, hidden or bottom: 25 becomes row 50 on a 50-row design.
  d.screen.status_row = row > 1 ? d.screen.rows : row;
  if (d.screen.size_state == 1 && d.screen.status_row == 0) d.screen.status_row = 1;
  // Remembers the last visible place; a hidden status line leaves the earlier value standing.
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

std::string SaveArea(Designer& d) {
  const std::string error = d.settings.SaveUserFile();
  if (!error.empty()) return error;
  return "The settings were saved in " + zynex::ConfigFilePath(kSettingsProgram);
}

}  // namespace tessora
