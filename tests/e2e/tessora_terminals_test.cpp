// tessora under each terminal kind of docs/keys.md: TERM set to it, and
// that terminal's own bytes for F1, F10, Shift-F9 and Alt-X.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/keys/key_table.h"
#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using keys::Base;
using keys::Key;
using keys::Term;

const std::string kTessora = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora";

std::string Bytes(Term t, const Key& k) {
  const keys::Sent s = keys::SentBy(t, k);
  EXPECT_FALSE(s.bytes.empty()) << keys::TermTitle(t) << " " << keys::KeyName(k);
  EXPECT_TRUE(keys::Decodes(t, k, s.bytes));
  return s.bytes;
}

class TerminalKindTest : public ::testing::TestWithParam<Term> {};

TEST_P(TerminalKindTest, FunctionKeysAndAltXInThatTerminalsBytes) {
  const Term t = GetParam();
  const Key f1{Base::F, 0, 1, 0, "", ""}, f10{Base::F, 0, 10, 0, "", ""};
  const Key shift_f9{Base::F, 0, 9, keys::kShift, "", ""}, alt_x{Base::Char, 'x', 0, keys::kAlt, "", ""};
  const Key esc{Base::Esc, 0, 0, 0, "", ""};
  test::TempDir dir;
  test::PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.spawn({kTessora}, {std::string("TERM=") + keys::TermType(t), "ZYNEX_IAA=" + dir.file("iaa")},
                        dir.path()));
  ASSERT_TRUE(pty.wait_for_text("Press any key to start")) << pty.screen_text();
  pty.send(" ");
  ASSERT_TRUE(pty.wait_for_text("F1=Help")) << pty.screen_text();

  pty.send(Bytes(t, f1));
  ASSERT_TRUE(pty.wait_for_text("TESSORA HELP")) << pty.screen_text();
  pty.send(Bytes(t, esc));
  ASSERT_TRUE(pty.wait_until([&] { return pty.screen_text().find("TESSORA HELP") == std::string::npos; }));

  // Shift-F9 is Select Line Style (a menu with the F-key menus on, as they start).
  pty.send(Bytes(t, shift_f9));
  ASSERT_TRUE(pty.wait_for_text("Double Top")) << pty.screen_text();
  pty.send(Bytes(t, esc));
  ASSERT_TRUE(pty.wait_until([&] { return pty.screen_text().find("Double Top") == std::string::npos; }));

  pty.send(Bytes(t, f10));
  ASSERT_TRUE(pty.wait_for_text("Cursor   Colors")) << pty.screen_text();
  pty.send(Bytes(t, esc));
  ASSERT_TRUE(pty.wait_until([&] { return pty.screen_text().find("Cursor   Colors") == std::string::npos; }));

  pty.send(Bytes(t, alt_x));
  EXPECT_EQ(pty.wait_exit(), 0);
}

// The way round on the Linux console, which sends nothing for Alt-F10 and
// Ctrl-F10: Esc then a digit is a function key, typed as slowly as a person.
TEST(TerminalKindPrefix, EscThenZeroOpensTheMenuOnTheLinuxConsole) {
  test::TempDir dir;
  test::PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.spawn({kTessora}, {"TERM=linux", "ZYNEX_IAA=" + dir.file("iaa")}, dir.path()));
  ASSERT_TRUE(pty.wait_for_text("Press any key to start")) << pty.screen_text();
  pty.send(" ");
  ASSERT_TRUE(pty.wait_for_text("F1=Help")) << pty.screen_text();
  pty.send("\x1b");
  pty.pump(150);  // well past ESCDELAY: a lone Esc
  pty.send("0");
  ASSERT_TRUE(pty.wait_for_text("Cursor   Colors")) << pty.screen_text();
  pty.send("\x1b");
  pty.pump(150);
  pty.send("\x1b");
  pty.pump(150);
  pty.send("\x1bx");
  EXPECT_EQ(pty.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachTerminal, TerminalKindTest, ::testing::ValuesIn(keys::kTerms),
                         [](const ::testing::TestParamInfo<Term>& info) {
                           std::string name = keys::TermTitle(info.param);
                           std::string out;
                           for (char c : name)
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });

}  // namespace
}  // namespace zynex
