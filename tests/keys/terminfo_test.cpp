// The key table's bytes against the terminfo entries installed here: every
// cell that names a capability must hold what the entry says.
#include <gtest/gtest.h>

#include <curses.h>
#include <term.h>

#include <string>

#include "tests/keys/key_table.h"

namespace zynex::keys {
namespace {

TEST(KeyTable, BytesAgreeWithTerminfo) {
  int checked_terms = 0;
  for (Term t : kTerms) {
    if (!*TermType(t)) continue;
    int err = 0;
    if (setupterm(TermType(t), -1, &err) != OK) continue;  // entry not installed here
    ++checked_terms;
    for (const Key& k : Keys()) {
      const Sent s = SentBy(t, k);
      if (s.cap.empty()) continue;
      const char* v = tigetstr(const_cast<char*>(s.cap.c_str()));
      ASSERT_TRUE(v && v != reinterpret_cast<char*>(-1)) << TermType(t) << " has no " << s.cap;
      EXPECT_EQ(std::string(v), s.bytes) << TermType(t) << " " << s.cap << " for " << KeyName(k);
    }
    del_curterm(cur_term);
  }
  EXPECT_GE(checked_terms, 3);  // xterm, tmux and linux come with ncurses-base
}

TEST(KeyTable, EveryCellThatSendsBytesDecodes) {
  for (Term t : kTerms) {
    for (const Key& k : Keys()) {
      const Sent s = SentBy(t, k);
      if (!s.bytes.empty()) {
        EXPECT_TRUE(Decodes(t, k, s.bytes)) << TermTitle(t) << " " << KeyName(k);
      }
    }
  }
}

}  // namespace
}  // namespace zynex::keys
