// Browse command texts: the option parser, then a browse run with the text
// over a small file, driven by keys taken from the input and left with Esc.
// Nothing may crash, and the browse leaves no saved screen or level behind.
// Input: the command text, then after a NUL byte the keys (pairs of
// character and scan code).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "runtime/screen/window.h"

using namespace zynex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string& File() {
  static const std::string path = [] {
    const std::string p = fuzzing::WorkDir("browsecmd") + "/FUZZ.DBF";
    db::InitDbfEngine();
    db::InitMemo();
    SetHaltOff();
    db::CreateDbf(p, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                      {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}});
    db::USE(p);
    for (int i = 0; i < 30; ++i) {
      db::ClearRecord();
      db::PutFieldStr(1, "N" + std::to_string(i));
      db::Append();
    }
    db::CloseDatabases();
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string command = input.substr(0, nul);
  const db::BrowseOptions opt = db::ParseBrowseCommand(command);
  Check(opt.has_fields || opt.fields.empty());
  if (command.size() > 300) return 0;

  const std::string& file = File();
  auto console = std::make_unique<platform::HeadlessConsole>();
  if (nul != std::string::npos) {
    // At most a few keys, never the ones that write to the file.
    for (size_t i = nul + 1; i + 1 < input.size() && i < nul + 25; i += 2) {
      const uint8_t ch = static_cast<uint8_t>(input[i]), scan = static_cast<uint8_t>(input[i + 1]);
      if (ch == 0 && (scan == 0x3C || scan == 0x3D || scan == 0x3E)) continue;  // F2, F3, F4
      if (ch == 0x15 || ch == 13 || ch == 27) continue;
      console->key(ch, ch ? 0 : scan);
    }
  }
  for (int i = 0; i < 8; ++i) console->key(27, 1);
  platform::install_machine(std::make_unique<platform::Machine>(std::move(console)));
  ResetErrorState();
  SetHaltOff();
  ResetKeyboardLayer();
  InitKeyboardLayer();
  ResetWindowState();
  InitScreenDisplay();
  ResetSayGetState();
  InitSayGet();
  db::InitDbfEngine();
  db::InitMemo();
  db::ResetBrowse();
  db::USE(file);
  try {
    db::BROWSE(command);
  } catch (const platform::ScriptExhausted&) {
  }
  Check(db::BrowseDepth() == 0);
  db::CloseDatabases();
  ResetWindowState();
  platform::remove_machine();
  return 0;
}
