// What the terminfo database says about a terminal type, for the few things
// the terminal console asks it.
#pragma once

#include <string>
#include <string_view>

namespace zynex::platform {

struct TermInfo {
  bool found = false;      // the type is in the database
  int colours = -1;        // colors; -1 when the entry has none
  std::string backspace;   // what the Backspace key sends (kbs)
  std::string shift_tab;   // what Shift-Tab sends (kcbt)
  // Line-drawing set: pairs of VT100 letter and the terminal's own (acsc),
  // switching it on and off (smacs, rmacs) and making it available (enacs).
  std::string acsc, smacs, rmacs, enacs;
  bool has_ech = false;             // ech: CSI n X
  bool has_rep = false;             // rep: CSI n b
  bool has_bce = false;             // bce: erasing paints the current background
};

// Looks `term` up in the terminfo folders without touching the terminal or
// standard output: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS, then the system's.
TermInfo load_terminfo(const std::string& term);

// What one compiled entry (the file's bytes) says; not found when the bytes
// are no entry or describe no screen terminal.
TermInfo parse_terminfo(std::string_view bytes);

}  // namespace zynex::platform
