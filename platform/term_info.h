// What the terminfo database says about a terminal type, for the few things
// the terminal console asks it.
#pragma once

#include <string>

namespace zynex::platform {

struct TermInfo {
  bool found = false;      // the type is in the database
  std::string backspace;   // what the Backspace key sends (kbs)
};

// Looks `term` up without touching the terminal or standard output.
TermInfo load_terminfo(const std::string& term);

}  // namespace zynex::platform
