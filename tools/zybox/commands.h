// Subcommands of zybox and what they share. Each subcommand is called with
// its own name as argv[0] and the words after it, like a main, and returns
// the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

int zybox_msg(int argc, char** argv);
int zybox_menu(int argc, char** argv);
int zybox_pick(int argc, char** argv);
int zybox_get(int argc, char** argv);
int zybox_yesno(int argc, char** argv);

namespace zybox {

// Exit status of every failure: bad arguments, a terminal that cannot be
// used, a library error. No answer of any subcommand has this number.
inline constexpr int kFailureStatus = 255;
inline constexpr int kUsageStatus = kFailureStatus;
// The status of Esc in the message boxes (its key code).
inline constexpr int kEscStatus = 27;

// Installs a machine on the controlling terminal (alternate screen, so the
// dialog is gone when zybox ends) and starts the runtime units the dialogs
// need. On failure prints the reason on standard error and returns false.
// From then on a library error ends zybox with kFailureStatus and the
// error's text on standard error, after the terminal is handed back.
bool OpenTerminal();
// Hands the terminal back as it was found.
void CloseTerminal();

// Text from the command line (UTF-8) as code page 437. With `escapes`,
// "\0" to "\5" stand for the control characters 0 to 5 (message colour codes
// and the one-character options) and "\\" for a backslash.
std::string FromShell(std::string_view utf8, bool escapes);
// Code page 437 text as UTF-8 for standard output.
std::string ToShell(std::string_view cp437);

// Collects a subcommand's words. "--help" and "-h" print `help` and give
// status 0; "--" ends the options. Before it, `option` is offered each word
// that starts with "-" (by its index, which it may advance past the values
// it takes) and returns kNotAnOption, kOptionTaken or an exit status to end
// with. Returns the status to end with, or nothing to go on.
inline constexpr int kNotAnOption = -1;
inline constexpr int kOptionTaken = -2;
std::optional<int> CollectWords(int argc, char** argv, const char* help, std::vector<std::string>& words,
                                const std::function<int(int& i)>& option = nullptr);

// Prints "zybox: <message>" and a pointer to --help on standard error;
// returns kUsageStatus.
int Usage(std::string_view message);
// "--version" as every program of the kit prints it.
int Version();

}  // namespace zybox
