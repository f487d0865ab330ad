// The library reader on arbitrary bytes: a library file through a slot
// (OpenLibrary, PopLib of every directory name and of a missing one), the
// same bytes as a linked library (PopLibMem), and the writer's reader
// (ScreenLibrary::Open, ReadImage).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/display.h"
#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"

namespace {

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_file = fuzzing::WorkDir("library-fuzz") + "/FUZZ.TXL";
  zynex::platform::install_machine(
      std::make_unique<zynex::platform::Machine>(std::make_unique<zynex::platform::HeadlessConsole>()));
  zynex::InitScreenDisplay();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zynex::ResetErrorState();
  zynex::SetHaltOff();
  zynex::DisplayOpts().menus_on_pop = false;
  // Every other pop also walks the data field area.
  zynex::SetGetCallback(size % 2 ? zynex::GetCallback([](zynex::FieldBytes&) {}) : nullptr);

  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  zynex::OpenLibrary(1, g_file, size % 3 == 0);
  for (const zynex::LibraryEntry& e : zynex::LibraryDirectory(1)) {
    zynex::ClearError();
    zynex::PopLib(1, e.name_text());
  }
  zynex::PopLib(1, "NOTTHERE");

  const std::span<const uint8_t> bytes(data, size);
  for (const zynex::LibraryEntry& e : zynex::LibraryDirectory(1)) zynex::PopLibMem(bytes, e.name_text());
  zynex::PopLibMem(bytes, "MAIN");

  zynex::ScreenLibrary lib;
  if (lib.Open(g_file) == zynex::kLibOk) {
    std::vector<uint8_t> image;
    for (int i = 0; i < lib.count(); ++i) lib.ReadImage(i, &image);
  }
  zynex::CloseLibraries();
  zynex::ResetWindowState();
  return 0;
}
