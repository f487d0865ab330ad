/*
 * Turns the command line into an Options value and builds the texts shown to the user. Parsing
 * upper-cases each parameter, peels switches off its end and keeps the remainder as a name.
 * Nothing here prints or keeps state between calls.
 */
#include "popper/args.h"
#include "runtime/ground/strutil.h"

namespace trovex {

namespace {

// The switch letters in the order they are looked for.
constexpr char kSwitches[] = {'M', 'E', 'N', 'S'};

// The pointer leads into the caller's Options. ParseArgs writes through it unchecked, so each
// letter in kSwitches needs a case here.
bool* SwitchFlag(Options& o, char letter) {
  switch (letter) {
    case 'M': return &o.mono;
    case 'E': return &o.esc;
    case 'N': return &o.numlock_off;
    case 'S': return &o.status_bottom;
    default: return nullptr;
  }
}

}  // namespace

Options ParseArgs(const std::vector<std::string>& params) {
  Options o;
  // Counted before switches are peeled off, so a separate /M uses up one of the six places.
  if (params.empty() || params.size() > static_cast<size_t>(kMaxParameters)) {
    o.help = true;
    return o;
  }
  for (const std::string& raw : params) {
    std::string p = zynex::AsciiUpper(raw);
    // Switches are taken only from the end of a parameter: "/" also separates
    // directories here, so /SRV/MENUS/MAIN keeps its "/S" and "/M".
    bool stripped = true;
    // Another pass follows each removal because the letters are tried in fixed order: MAIN/M/E
    // loses /E in the first pass and /M in the second.
    while (stripped) {
      stripped = false;
      for (char letter : kSwitches) {
        if (p.size() >= 2 && p[p.size() - 2] == '/' && p.back() == letter) {
          *SwitchFlag(o, letter) = true;
          p.resize(p.size() - 2);
          stripped = true;
        }
      }
    }
    // A parameter of switches alone, such as /M, ends up empty and takes no position among the
    // names.
    if (!p.empty()) o.names.push_back(p);
  }
  return o;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

std::vector<std::string> HelpLines() {
  return {
      "",
      "TROVEX v4.0 Copyright (c) Halvern Inc.",
      "Syntax: TROVEX <ScreenName> [<LibraryName>] [/M] [/E] [/N] [/S]",
      "        /M forces screens to black & white",
      "        /E enables Esc key in menus",
      "        /N disables control of NumLock",
      "        /S sets \"status\" (unused) line to bottom",
  };
}

// The view is copied because a literal and a string_view cannot be added.
std::string ScreenNotFoundMessage(std::string_view file) {
  return "Screen \"" + std::string(file) + "\" not found";
}

std::string IllegalLibraryNameMessage(std::string_view library) {
  return "Illegal character in library name: " + std::string(library);
}

std::string LibraryNotOpenedMessage(std::string_view library) {
  return "Library \"" + std::string(library) + "\" could not be opened";
}

std::string NotInLibraryMessage(std::string_view screen, std::string_view library) {
  return "Screen \"" + std::string(screen) + "\" not found in library \"" + std::string(library) + "\"";
}

}  // namespace trovex
