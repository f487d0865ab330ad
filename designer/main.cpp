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
#include "zynex/version.h"
// Each command folder registers its commands through its register.h.
#include "designer/database/register.h"
#include "designer/fields/register.h"
#include "designer/output/file_commands.h"
#include "designer/output/generate_cli.h"
#include "designer/output/register.h"
#include "designer/tools/register.h"

namespace platform = zynex::platform;

namespace {
// The designer the ending hook keeps the work of.
const tessora::Designer* g_running = nullptr;
std::string RescueOnEnd(int) { return g_running ? tessora::output::RescueUnsaved(*g_running) : std::string(); }
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tessora::Designer designer;
  // The user's settings, saved by Customize, over the defaults.
  designer.settings.LoadUserFile();
  // The generation run needs no terminal; the configuration gives its defaults.
  for (const std::string& a : args) {
    if (a != "--generate") continue;
    tessora::output::GenerateDefaults defaults;
    defaults.coordinates = tessora::CoordinatesFromByte(designer.settings.coord_system());
    defaults.begin_delimiter = designer.settings.begin_delimiter();
    defaults.end_delimiter = designer.settings.end_delimiter();
    return tessora::output::RunGenerate(argc, argv, defaults);
  }
  designer.options = tessora::ParseArgs(args);
  if (designer.options.help || designer.options.version) {
    if (designer.options.help)
      for (const std::string& line : tessora::HelpLines()) std::cout << line << '\n';
    else
      std::cout << zynex::VersionLine("tessora") << '\n';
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
  zynex::Start(std::move(console), tessora::kRuntimeUnits);

  tessora::RegisterCoreCommands(designer);
  tessora::RegisterToolCommands(designer);
  tessora::RegisterFieldCommands(designer);
  tessora::RegisterOutputCommands(designer);
  // Ended from outside (SIGTERM, SIGHUP, the terminal closed): the unsaved
  // screen is written beside its file first.
  g_running = &designer;
  platform::set_ending_hook(RescueOnEnd);
  tessora::RegisterDatabaseCommands(designer);

  const int code = tessora::RunDesigner(designer);
  zynex::Stop();
  return code;
}
