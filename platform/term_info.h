// What the terminfo database says about a terminal type, for the few things
// the terminal console asks it.
#pragma once

#include <string>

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

// Looks `term` up without touching the terminal or standard output.
TermInfo load_terminfo(const std::string& term);

}  // namespace zynex::platform
