// Kept apart because <term.h> defines macros with everyday names.
#include "platform/term_info.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace zynex::platform {

namespace {

// A string capability without its padding ("$<5>"), empty when absent.
std::string string_cap(const char* name) {
  const char* v = tigetstr(const_cast<char*>(name));
  if (!v || v == reinterpret_cast<char*>(-1)) return std::string();
  std::string s(v);
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    const size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

}  // namespace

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
  info.colours = tigetnum(const_cast<char*>("colors"));
  if (info.colours < 0) info.colours = -1;
  info.backspace = string_cap("kbs");
  info.shift_tab = string_cap("kcbt");
  info.acsc = string_cap("acsc");
  info.smacs = string_cap("smacs");
  info.rmacs = string_cap("rmacs");
  info.enacs = string_cap("enacs");
  // Only the forms the writer sends count.
  info.has_ech = string_cap("ech") == "\x1b[%p1%dX";
  info.has_rep = string_cap("rep").find("\x1b[%p2%{1}%-%db") != std::string::npos;
  info.has_bce = tigetflag(const_cast<char*>("bce")) > 0;
  TERMINAL* mine = set_curterm(saved);
  del_curterm(mine);
  return info;
}

}  // namespace zynex::platform
