// pellora: the screen library manager.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "libmanager/app.h"
#include "libmanager/options.h"
#include "platform/console.h"
#include "runtime/database/browse/start.h"
#include "runtime/database/output.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "zynex/version.h"

namespace {

// The directory this program was started from.
std::string SelfDirectory() {
  // The error_code overload keeps a failed read of the link from throwing. The caller then gets an
  // empty directory name.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  namespace platform = zynex::platform;
  const char* env = std::getenv("PELLORA");
  // ParseOptions is given the environment words first and the command line second, so a
  // command-line option overrides the same one in PELLORA.
  const pellora::Options options =
      pellora::ParseOptions(env ? env : "", std::vector<std::string>(argv + 1, argv + argc));
  // Help and version are answered before the terminal is taken over, so their text goes to plain
  // standard output.
  if (options.help) {
    for (const std::string& line : pellora::HelpLines()) std::cout << line << '\n';
    return 0;
  }
  if (options.version) {
    std::cout << zynex::VersionLine("pellora") << '\n';
    return 0;
  }
  std::string error;
  std::unique_ptr<platform::Console> console = platform::make_terminal_console(platform::TerminalOptions{}, &error);
  if (!console) {
    std::fprintf(stderr, "pellora: cannot use the terminal%s%s\n", error.empty() ? "" : ": ", error.c_str());
    return 2;
  }
  zynex::StartSet units;
  units.output = true;
  units.data_entry = true;
  zynex::Start(std::move(console), units);
  // From here a runtime halt ends in OnHalt, which exits with the low byte of the error number, or
  // with 1 when that byte is zero: error 256 exits with 1.
  pellora::InstallFatalExit();

  pellora::LibManager manager(options, pellora::FindDesigner(options, SelfDirectory()));
  try {
    manager.Run();
  } catch (const std::exception& e) {
    // The order matters: the panel needs a running machine, and the message for stderr waits until
    // Stop has ended the runtime's hold on the terminal.
    pellora::ShowFatalPanel(255);
    zynex::KeepScreenOnExit();
    zynex::Stop();
    std::fprintf(stderr, "pellora: %s\n", zynex::TerminalText(2, e.what()).c_str());
    return 255;
  }
  zynex::Stop();
  return 0;
}
