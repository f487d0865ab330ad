// Command line of the popper: switches (also glued to a name, as in MAIN/M),
// positional names, default extensions and the texts it writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

inline constexpr int kMaxParameters = 6;
inline constexpr size_t kMaxNameLength = 76;
inline constexpr int kNotFoundExit = 255;

struct Options {
  bool help = false;          // no parameters, or more than six
  bool mono = false;          // /M: screens in black and white
  bool esc = false;           // /E: Esc ends menus
  bool numlock_off = false;   // /N: leave NumLock alone
  bool status_bottom = false; // /S: unused status line at the bottom
  std::vector<std::string> names;  // positional arguments, upper case
};

// Parses the parameters (without the program name). Each is upper-cased; the
// switches /M, /E, /N and /S at its end are taken off and set their options
// (so MAIN/M/E names MAIN); what remains, when not empty, is the next
// positional argument.
Options ParseArgs(const std::vector<std::string>& params);

// True when the name holds a wildcard ("?" or "*").
bool HasWildcard(std::string_view name);

// Help text, one line per element (the first is empty).
std::vector<std::string> HelpLines();

// The messages, without their end of line.
std::string ScreenNotFoundMessage(std::string_view file);
std::string IllegalLibraryNameMessage(std::string_view library);
std::string LibraryNotOpenedMessage(std::string_view library);
std::string NotInLibraryMessage(std::string_view screen, std::string_view library);

}  // namespace trovex
