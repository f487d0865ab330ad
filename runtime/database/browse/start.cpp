#include "runtime/database/browse/start.h"

#include <cstdlib>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/database/output.h"
#include "runtime/database/vfile.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"

namespace zynex {

void Start(std::unique_ptr<platform::Console> console, const StartSet& units) {
  // Comes first because the adapter is selected on the installed machine. The console's ownership
  // passes to it.
  platform::install_machine(std::make_unique<platform::Machine>(std::move(console)));
  platform::machine().select_adapter(std::getenv("ZYNEX_ADAPTER"));
  platform::HeapBudget::instance().load_from_env();
  StartUnits(units);
}

void StartUnits(const StartSet& units) {
  // The keyboard layer probes the hardware and reads the country the others use.
  InitKeyboardLayer();
  // With data entry the display waits until InitSayGet has run; the two tests exclude each other,
  // so it starts once at most.
  const bool display_early = units.display && !units.data_entry;
  if (display_early) InitScreenDisplay();
  if (units.output) InitOutput();
  if (units.dbf) {
    db::InitDbfEngine();
    // Work areas are closed with their header update when the program ends;
    // screen libraries and the output channel register their own exit steps.
    static bool registered = false;
    // StartUnits may run many times in one process; without the flag the exit step would be
    // registered again each time.
    if (!registered) {
      registered = true;
      std::atexit(db::ExitDbfEngine);
    }
  }
  if (units.data_entry) InitSayGet();
  if (units.display && !display_early) InitScreenDisplay();
  if (units.memo) db::InitMemo();
  if (units.dialogs) ResetDialogState();
  if (units.virtual_files) db::InitVirtualFiles();
}

void Stop(bool drop_screen) {
  if (!platform::has_machine()) return;
  // The console has to be told before the machine is removed.
  if (drop_screen) platform::machine().console().set_keep_screen_on_exit(false);
  platform::remove_machine();
}

}  // namespace zynex
