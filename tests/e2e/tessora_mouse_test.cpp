// The real tessora under a pseudo-terminal, drawn on with the mouse: SGR
// reports in, the cells read back from the terminal emulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

const std::string kTessora = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora";

// SGR reports take 1-based cells; these helpers take 0-based ones as the
// screen readers do.
std::string Sgr(int code, int col, int row, bool press) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
         (press ? "M" : "m");
}

bool IsTopLeft(char32_t g) { return g == U'\u250C' || g == U'\u2554'; }
bool IsBottomRight(char32_t g) { return g == U'\u2518' || g == U'\u255D'; }

class TessoraMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.spawn({kTessora}, {"ZYNEX_IAA=" + dir_.file("iaa")}, dir_.path()));
    ASSERT_TRUE(pty_.wait_for_text("Press any key to start")) << pty_.screen_text();
    pty_.send(" ");
    ASSERT_TRUE(pty_.wait_for_text("F1=Help")) << pty_.screen_text();
  }
  // A drag with the left button: press, one motion report, release.
  void Drag(int c1, int r1, int c2, int r2) {
    pty_.send(Sgr(0, c1, r1, true));
    pty_.send(Sgr(32, c2, r2, true));
    pty_.send(Sgr(0, c2, r2, false));
  }
  // The pointer moves away without a button, so it covers no checked cell.
  void Park(int col, int row) { pty_.send(Sgr(35, col, row, true)); }

  test::TempDir dir_;
  PtyScreen pty_{25, 80};
};

TEST_F(TessoraMouseTest, BoxModeDrawsWhereTheMouseDrags) {
  pty_.send("b");
  ASSERT_TRUE(pty_.wait_for_text("BOX PENDING")) << pty_.screen_text();
  Drag(10, 5, 30, 12);  // the press starts the area where it is
  Park(70, 20);
  ASSERT_TRUE(pty_.wait_until([&] { return IsBottomRight(pty_.glyph(30, 12)); })) << pty_.screen_text();
  EXPECT_TRUE(IsTopLeft(pty_.glyph(10, 5))) << pty_.screen_text();
  EXPECT_EQ(pty_.glyph(20, 8), U' ');
  // The pointer shows the mode's letter.
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.glyph(70, 20) == U'B'; })) << pty_.screen_text();

  // B is the mouse mode now: one more drag draws one more box.
  Drag(40, 3, 50, 7);
  Park(70, 21);
  ASSERT_TRUE(pty_.wait_until([&] { return IsBottomRight(pty_.glyph(50, 7)); })) << pty_.screen_text();
  EXPECT_TRUE(IsTopLeft(pty_.glyph(40, 3)));

  // Esc clears the mode: a click only moves the cursor, and the pointer is
  // the plain block again.
  pty_.key("Esc");
  ASSERT_TRUE(pty_.wait_until([&] { return pty_.glyph(70, 21) != U'B'; })) << pty_.screen_text();
  pty_.click(60, 15);
  Park(70, 22);
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.cursor_col() == 60 && pty_.cursor_row() == 15; }))
      << pty_.cursor_col() << "," << pty_.cursor_row();
  EXPECT_EQ(pty_.glyph(60, 15), U' ');

  pty_.key("A-x");
  ASSERT_TRUE(pty_.wait_for_text("not saved.  Save?")) << pty_.screen_text();
  pty_.send("n");
  EXPECT_EQ(pty_.wait_exit(), 0);
}

}  // namespace
}  // namespace zynex
