#include "designer/core/shell.h"

#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/swapexec.h"

namespace tessora {

void DosShell(Designer& d) {
  // A database in use is closed for the child and opened again afterwards.
  const std::string database = d.current.database;
  zynex::SetHaltOff();
  if (!database.empty()) zynex::db::CloseDatabases();
  zynex::ClearError();

  zynex::SwapExecOptions options;
  options.swap_file = kSwapFile;
  options.use_ems = !d.options.no_ems;
  options.banner = kShellBanner;
  // The running signature stops a second copy from starting inside the shell.
  options.mark = zynex::InterAppMark{zynex::kInterAppSignature, "TZ", "  "};
  // The executor keeps the screen (cells, rows, cursor, border, blink mode)
  // and gives it back cell for cell; a command interpreter that cannot be
  // found brings the designer back at once.
  zynex::SwapExec("", "", options);

  if (!database.empty()) {
    zynex::ClearError();
    zynex::db::Select(1);
    zynex::db::USE(database);
    if (zynex::ErrorNumber() != 0) {
      zynex::ClearError();
      d.current.database.clear();
      Notice(d, "Could not open the database named: " + database);
    }
  }
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
}

}  // namespace tessora
