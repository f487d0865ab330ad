// The designer from start to end: command line, running-instance check,
// start-up of the working state, the main command loop, the exit command and
// the orderly end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "designer/core/state.h"
#include "runtime/database/browse/start.h"

namespace tessora {

inline constexpr size_t kMaxStartupName = 120;

// Reads the command line (without the program name). "/X" and "-X" are
// switches (only the second character counts, in any case; unknown ones are
// ignored); an argument holding a "/" after its first character is a path,
// never a switch; "--" makes every later argument part of the file name;
// "--help" and "--version" ask for the texts. The other arguments, joined
// with one blank, form the start-up file name.
Options ParseArgs(const std::vector<std::string>& args);
// The start-up file name as the designer uses it: kept as typed when a file
// of that exact name exists, else upper case (the file services then find
// it in any case).
std::string StartupFileName(const std::string& joined);

std::vector<std::string> HelpLines();

// The running-instance signature stands in the inter-application area.
bool AnotherInstanceActive();
// The lines written to standard output when it does (empty first and last).
std::vector<std::string> AlreadyActiveLines();

// The runtime units the designer starts, in the runtime's one start order.
inline constexpr zynex::StartSet kRuntimeUnits{.display = true, .output = true, .dbf = true, .data_entry = true,
                                               .memo = true, .dialogs = true, .virtual_files = true};

// Starts the runtime units on the machine already installed.
void StartRuntimeUnits();

// Start-up of the designer on the current machine (switches, DOS state,
// configuration, working state, opening screen or start-up file).
void StartDesigner(Designer& d);
// One pass of the main loop for a code the key reader produced.
void RunCommand(Designer& d, uint8_t code);
// Reads and runs commands until the quit request.
void MainLoop(Designer& d);
// The exit command for codes 23 and 46; true when the loop shall end.
bool ExitCommand(Designer& d, uint8_t code);
// Orderly end: border, mouse, video mode, cursor and the screen found at start.
void EndDesigner(Designer& d);
// Registers the commands the core carries out itself.
void RegisterCoreCommands(Designer& d);

// The whole program after the command line: start, loop, end. Exit code.
int RunDesigner(Designer& d);

}  // namespace tessora
