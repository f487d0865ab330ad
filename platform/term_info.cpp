// Kept apart because <term.h> defines macros with everyday names.
#include "platform/term_info.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace zynex::platform {

TermInfo load_terminfo(const std::string& term) {
  TermInfo info;
  int err = 0;
  TERMINAL* saved = cur_term;
  // No descriptor: only the database is read, nothing is sent anywhere.
  if (setupterm(term.c_str(), -1, &err) != OK) {
    set_curterm(saved);
    return info;
  }
  info.found = true;
  char name[] = "kbs";
  const char* kbs = tigetstr(name);
  if (kbs && kbs != reinterpret_cast<char*>(-1)) info.backspace = kbs;
  TERMINAL* mine = set_curterm(saved);
  del_curterm(mine);
  return info;
}

}  // namespace zynex::platform
