// Text Mode in the real tessora under a pseudo-terminal: characters typed in
// UTF-8 land as their code page 437 glyphs, and one the code page lacks is
// refused with the bell instead of being stored as a wrong byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

TEST(TessoraText, TypedGlyphsAndTheRefusedOne) {
  test::TempDir dir;
  test::PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.spawn({std::string(ZYNEX_BINARY_DIR) + "/designer/tessora"}, {"ZYNEX_IAA=" + dir.file("iaa")},
                        dir.path()));
  ASSERT_TRUE(pty.wait_for_text("Press any key to start")) << pty.screen_text();
  pty.send(" ");
  ASSERT_TRUE(pty.wait_for_text("F1=Help")) << pty.screen_text();
  const int col = pty.cursor_col(), row = pty.cursor_row();
  pty.send("t");
  ASSERT_TRUE(pty.wait_for_text("TEXT MODE (OVERWRITE TEXT)")) << pty.screen_text();
  const size_t before = pty.output().size();
  pty.send("\xc3\xa9\xe2\x82\xac\xe2\x95\x90x");  // é, the euro sign, ═, x
  ASSERT_TRUE(pty.wait_until([&] { return pty.cell_text(col + 2, row) == "x"; })) << pty.screen_text();
  EXPECT_EQ(pty.cell_text(col, row), "\xc3\xa9");
  EXPECT_EQ(pty.cell_text(col + 1, row), "\xe2\x95\x90");
  EXPECT_NE(pty.output().find('\a', before), std::string::npos);
  pty.key("Esc");
  pty.key("A-x");
  ASSERT_TRUE(pty.wait_for_text("not saved")) << pty.screen_text();
  pty.send("n");
  EXPECT_EQ(pty.wait_exit(), 0);
}

}  // namespace
}  // namespace zynex
