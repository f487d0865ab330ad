// trovex: shows a screen from an SQZ file or a screen library on the
// terminal, runs its menu and ends with the chosen item as exit code.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "popper/args.h"
#include "popper/trovex.h"
#include "runtime/database/browse/start.h"
#include "zynex/version.h"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  // --help and --version come before any name handling, so neither is taken
  // for a screen called "--HELP".
  if (!params.empty() && params[0] == "--version") {
    std::printf("%s\n", zynex::VersionLine("trovex").c_str());
    return 0;
  }
  const bool help = !params.empty() && params[0] == "--help";
  const trovex::Options options = [&] {
    if (!help) return trovex::ParseArgs(params);
    trovex::Options asked;
    asked.help = true;
    return asked;
  }();
  if (options.help) {
    for (const std::string& line : trovex::HelpLines()) std::printf("%s\n", line.c_str());
    return 0;
  }
  const int code = trovex::Run(
      options,
      [](std::string* error) {
        // The popped screen stays on the terminal: it is drawn once, on the
        // normal screen, instead of on the alternate screen and again after.
        zynex::platform::TerminalOptions terminal;
        terminal.alternate_screen = false;
        return zynex::platform::make_terminal_console(terminal, error);
      },
      stdout);
  // Ending the machine hands the terminal back with the popped screen left
  // on it.
  zynex::Stop();
  return code;
}
