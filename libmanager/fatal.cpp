// The exit panel of a fatal error: the linked "error" screen with the error
// number and the free memory, left on the terminal when the program ends.
#include <cstdio>
#include <cstdlib>

#include "libmanager/app.h"
#include "zynex/version.h"
#include "libmanager/screen_io.h"
#include "runtime/database/browse/start.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/system.h"
#include "runtime/screen/image.h"
#include "runtime/screen/window.h"

namespace pellora {

namespace {

void OnHalt() {
  const int number = zynex::ErrorNumber();
  ShowFatalPanel(number);
  zynex::KeepScreenOnExit();
  zynex::Stop();
  std::fprintf(stderr, "pellora: error %d: %s\n", number, zynex::TerminalText(2, zynex::Errors().context).c_str());
  std::exit(number & 0xFF ? number & 0xFF : 1);
}

}  // namespace

void ShowFatalPanel(int number) {
  if (!zynex::MachineRunning()) return;
  zynex::ErrorState& err = zynex::Errors();
  // The panel itself must not halt again.
  auto* hook = err.hook;
  err.hook = nullptr;
  zynex::SetHaltOff();
  ClearDisplay();
  ShowLinked("error", false);
  zynex::ClearError();
  err.hook = hook;
  constexpr uint8_t kYellowOnRed = 0x4E;
  PutText(20, 16, std::string(40, ' '), kYellowOnRed);
  PutText(30, 10, "Pellora System Error ", kYellowOnRed);
  PutText(34, 11, std::string("Version ") + zynex::kVersion, kYellowOnRed);
  PutText(24, 12, "Error number     = " + std::to_string(number), kYellowOnRed);
  const size_t free_bytes = zynex::HeapFree();
  PutText(24, 14, "Memory Available = " + std::to_string(free_bytes) + " bytes", kYellowOnRed);
  PutText(27, 16, "Please notify Halvern Inc.", kYellowOnRed);
  auto& d = zynex::Video();
  d.cursor_col = 0;
  d.cursor_row = std::min(17, d.rows - 1);
  zynex::ShowVideo();
}

void InstallFatalExit() { zynex::Errors().hook = OnHalt; }

}  // namespace pellora
