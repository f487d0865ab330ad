// tessora: the screen designer. Reads the command line, checks for a copy
// already shelled out, takes the terminal and runs the designer with the
// commands of every folder registered.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "designer/core/app.h"
#include "designer/core/settings.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/services.h"
#if TESSORA_HAVE_TOOLS
#include "designer/tools/register.h"
#endif
#if TESSORA_HAVE_FIELDS
#include "designer/fields/register.h"
#endif
#if TESSORA_HAVE_OUTPUT
#include "designer/output/register.h"
#endif
#if TESSORA_HAVE_DATABASE
#include "designer/database/register.h"
#endif

namespace platform = zynex::platform;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tessora::Designer designer;
  designer.options = tessora::ParseArgs(args);
  // Settings written by Customize where the program file could not be.
  designer.settings.LoadFile(tessora::SettingsFilePath());
  if (designer.options.help || designer.options.version) {
    if (designer.options.help)
      for (const std::string& line : tessora::HelpLines()) std::cout << line << '\n';
    else
      std::cout << tessora::VersionLine() << '\n';
    return 0;
  }
  if (tessora::AnotherInstanceActive()) {
    for (const std::string& line : tessora::AlreadyActiveLines()) std::cout << line << '\n';
    return 1;
  }
  if (!isatty(STDIN_FILENO)) {
    std::cerr << "tessora: standard input is not a terminal; the designer needs one to read keys\n";
    return 2;
  }
  std::string error;
  std::unique_ptr<platform::Console> console = platform::make_terminal_console(platform::TerminalOptions{}, &error);
  if (!console) {
    std::cerr << "tessora: cannot use the terminal" << (error.empty() ? "" : ": " + error) << '\n';
    return 2;
  }
  platform::install_machine(std::make_unique<platform::Machine>(std::move(console)));
  platform::machine().select_adapter(std::getenv("ZYNEX_ADAPTER"));
  platform::HeapBudget::instance().load_from_env();
  tessora::StartRuntimeUnits();

  tessora::RegisterCoreCommands(designer);
#if TESSORA_HAVE_TOOLS
  tessora::RegisterToolCommands(designer);
#endif
#if TESSORA_HAVE_FIELDS
  tessora::RegisterFieldCommands(designer);
#endif
#if TESSORA_HAVE_OUTPUT
  tessora::RegisterOutputCommands(designer);
#endif
#if TESSORA_HAVE_DATABASE
  tessora::RegisterDatabaseCommands(designer);
#endif

  const int code = tessora::RunDesigner(designer);
  platform::remove_machine();
  return code;
}
