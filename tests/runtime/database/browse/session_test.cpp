// The modern layer's Session, errors, drawing, scopes, Choose and Ask, on the
// headless console.
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <zynex/zynex.h>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace zynex {
namespace {

// Columns and rows count from 1 with both ends included, while the display's cells count from 0,
// hence the two subtractions. The result holds raw code page 437 bytes, so RowText(2, 3, 13) gives
// 11 bytes and non-ASCII expectations are written as hex escapes.
std::string RowText(int row, int from = 1, int to = 80) {
  std::string s;
  for (int col = from; col <= to; ++col) s.push_back(static_cast<char>(platform::machine().display.cell(col - 1, row - 1)[0]));
  return s;
}
uint8_t CharAt(int col, int row) { return platform::machine().display.cell(col - 1, row - 1)[0]; }
// The second byte of a cell is its colour attribute; CharAt reads the first, the character.
uint8_t AttrAt(int col, int row) { return platform::machine().display.cell(col - 1, row - 1)[1]; }

TEST(SessionTest, StartsEveryUnitAndStopsAtTheEndOfItsScopeEvenWhenUnwinding) {
  {
    Session session(Headless{80, 30});
    EXPECT_TRUE(Session::Active());
    ASSERT_TRUE(platform::has_machine());
    ASSERT_NE(session.headless(), nullptr);
    EXPECT_EQ(session.headless()->rows(), 30);
    // A second one while the first lives is refused.
    try {
      // The refused constructor must leave the first Session running, which is why the machine is
      // checked again after the catch.
      Session again(Headless{});
      ADD_FAILURE() << "a second Session started";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), 220);
    }
    EXPECT_TRUE(platform::has_machine());
  }
  EXPECT_FALSE(Session::Active());
  EXPECT_FALSE(platform::has_machine());

  EXPECT_THROW(
      {
        Session session(Headless{});
        PushWindow(1, 1, 10, 5);  // left on the stack: the end of the Session takes it
        throw std::runtime_error("leaving");
      },
      std::runtime_error);
  EXPECT_FALSE(platform::has_machine());
  // The next Session starts from a fresh runtime.
  Session session(Headless{});
  // A depth of 0 shows that the window pushed in the unwound Session did not carry over into this
  // one.
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST(SessionTest, WithoutATerminalItThrowsError) {
  // EXPECT_EXIT runs the statement in a child process, so neither setsid nor _exit touches the
  // test runner.
  EXPECT_EXIT(
      {
        setsid();  // no controlling terminal any more
        try {
          Session session;
          _exit(1);
        } catch (const Error& e) {
          // The exit status tells the outcomes apart: 0 for error 31 with the expected text, 2 for
          // another Error, 1 if the Session started after all.
          _exit(e.number() == 31 && std::string(e.what()).find("no terminal") != std::string::npos ? 0 : 2);
        }
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SessionTest, ARoutineCalledBeforeTheRuntimeStartsEndsWithAMessageAndStatus255) {
  // These calls end the process instead of throwing, so they need a death test, and no Session may
  // be alive here. The last argument is a pattern matched against the child's stderr.
  EXPECT_EXIT(Put(1, 1, "early", 0x07), ::testing::ExitedWithCode(255),
              "called before the runtime was started: create a zynex::Session");
  EXPECT_EXIT(MessageBox("early"), ::testing::ExitedWithCode(255), "zynex::Session");
}

TEST(SessionTest, LibraryErrorsInTheModernLayerThrowErrorWithNumberAndContext) {
  Session session(Headless{});
  std::string menu;
  // Builds "Item 1;Item 2;" and so on up to 60 items, more than a menu accepts, so Choose fails
  // with 220 before it needs a key.
  for (int i = 1; i <= 60; ++i) menu += "Item " + std::to_string(i) + ";";
  try {
    Choose(menu);
    FAIL() << "a menu of 60 items was run";
  } catch (const Error& e) {
    const std::runtime_error& base = e;  // an Error is a runtime_error
    EXPECT_EQ(e.number(), 220);
    EXPECT_FALSE(e.context().empty());
    EXPECT_NE(std::string(base.what()).find(ErrorMessage(220)), std::string::npos);
    EXPECT_NE(std::string(base.what()).find(e.context()), std::string::npos);
  }
  // Halting is on again for the procedural routines, and the error is taken.
  EXPECT_TRUE(Errors().halt);
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST(DrawTest, PutMapsUtf8ToCodePage437AndClipsToTheDisplay) {
  Session session(Headless{80, 25});
  Fill(1, 1, 80, 25, ' ', 0x07);
  // Eleven characters from column 3 end at column 13, though the UTF-8 text has more bytes than
  // that. The euro sign has no code page 437 byte and becomes '?', while the smiley maps to byte
  // 1.
  Put(3, 2, "Größe ½ € ☺", 0x1E);
  // The literal is split before the e because a hex escape would otherwise take it as another
  // digit.
  EXPECT_EQ(RowText(2, 3, 13), "Gr\x94\xE1" "e \xAB ? \x01");
  EXPECT_EQ(AttrAt(3, 2), 0x1E);
  EXPECT_EQ(AttrAt(2, 2), 0x07);  // nothing before the column given
  // Columns 78, 79 and 80 take a, b and c; the other three letters are dropped.
  Put(78, 3, "abcdef", 0x07);     // runs off the right edge
  EXPECT_EQ(RowText(3, 78, 80), "abc");
  EXPECT_EQ(RowText(4, 1, 3), "   ");  // nothing wraps onto the next row
  Put(1, 26, "below", 0x07);          // below the rows in use: nothing
  // The x would land in column 0, so the y is the first character shown, in column 1.
  Put(0, 5, "xy", 0x70);              // the part left of column 1 is dropped
  EXPECT_EQ(CharAt(1, 5), 'y');
  EXPECT_EQ(AttrAt(1, 5), 0x70);
}

TEST(DrawTest, FrameDrawsEachLineStyleAndLeavesTheInsideAlone) {
  Session session(Headless{});
  struct Case {
    Line style;
    uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
  };
  // The mixed styles differ by direction: DoubleSingle has double horizontals (205) with single
  // verticals (179), SingleDouble has 196 across and 186 down.
  const Case cases[] = {
      {Line::Single, 218, 191, 192, 217, 196, 179},       {Line::Double, 201, 187, 200, 188, 205, 186},
      {Line::DoubleSingle, 213, 184, 212, 190, 205, 179}, {Line::SingleDouble, 214, 183, 211, 189, 196, 186},
      {Line::Block, 219, 219, 219, 219, 219, 219},
  };
  for (const Case& c : cases) {
    // The middle dot becomes byte 0xFA, which no frame style uses, so a stray write inside or
    // beside the frame shows. Refilling for each style removes the previous frame.
    Fill(1, 1, 80, 25, U'·', 0x07);
    Frame(10, 5, 20, 9, c.style, 0x4F);
    SCOPED_TRACE(static_cast<int>(c.style));
    EXPECT_EQ(CharAt(10, 5), c.top_left);
    EXPECT_EQ(CharAt(20, 5), c.top_right);
    EXPECT_EQ(CharAt(10, 9), c.bottom_left);
    EXPECT_EQ(CharAt(20, 9), c.bottom_right);
    EXPECT_EQ(CharAt(15, 5), c.across);
    EXPECT_EQ(CharAt(15, 9), c.across);
    EXPECT_EQ(CharAt(10, 7), c.down);
    EXPECT_EQ(CharAt(20, 7), c.down);
    EXPECT_EQ(AttrAt(20, 9), 0x4F);
    EXPECT_EQ(CharAt(15, 7), 0xFA);  // the inside
    EXPECT_EQ(CharAt(21, 7), 0xFA);
  }
  // Clipping must not pull the corners in: column 80 of the top edge still shows the horizontal
  // 205, and row 25 of the left edge the vertical 186.
  Frame(75, 23, 85, 30, Line::Double, 0x07);  // partly off the display
  EXPECT_EQ(CharAt(75, 23), 201);
  EXPECT_EQ(CharAt(80, 23), 205);
  EXPECT_EQ(CharAt(75, 25), 186);
}

TEST(DrawTest, FillTakesAGlyphAndShowsWhatCodePage437LacksAsAQuestionMark) {
  Session session(Headless{});
  Fill(1, 1, 80, 25, ' ', 0x07);
  // The arguments are left, top, right and bottom, with both corners included: columns 2 to 4 on
  // rows 2 and 3.
  Fill(2, 2, 4, 3, U'░', 0x17);
  EXPECT_EQ(RowText(2, 1, 5), " \xB0\xB0\xB0 ");
  EXPECT_EQ(RowText(3, 2, 4), "\xB0\xB0\xB0");
  EXPECT_EQ(AttrAt(4, 3), 0x17);
  Fill(1, 1, 1, 1, U'€', 0x07);
  EXPECT_EQ(CharAt(1, 1), '?');
  Fill(79, 24, 200, 200, 'x', 0x07);  // clipped
  EXPECT_EQ(RowText(25, 79, 80), "xx");
}

TEST(ScopeTest, WindowScopeRestoresTheAreaAndWhatWasLeftAboveIt) {
  Session session(Headless{});
  Put(1, 1, "under", 0x07);
  {
    // The scope's own window and the one pushed inside it make a depth of 2; the end of the scope
    // has to take both off to bring "under" back.
    WindowScope scope(1, 1, 10, 3);
    Put(1, 1, "over!", 0x70);
    PushWindow(1, 1, 5, 1);  // left on the stack inside the scope
    Put(1, 1, "xxxxx", 0x70);
    EXPECT_EQ(WindowDepth(), 2u);
  }
  EXPECT_EQ(WindowDepth(), 0u);
  EXPECT_EQ(RowText(1, 1, 5), "under");
  EXPECT_EQ(AttrAt(1, 1), 0x07);
}

TEST(ScopeTest, WindowScopeThrowsWhenTheAreaCannotBeSaved) {
  Session session(Headless{});
  // Saving 80 by 25 cells takes far more than 16 bytes, so the constructor fails. The limit is
  // lifted again before the depth is checked, so that it does not hamper later work.
  platform::HeapBudget::instance().set_limit(16);
  EXPECT_THROW(WindowScope(1, 1, 80, 25), Error);
  platform::HeapBudget::instance().set_limit(std::nullopt);
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST(ScopeTest, ColourAndMouseScopesPutTheirStacksBack) {
  Session session(Headless{});
  SetSayColor(0x1F);
  {
    ColourScope colours;
    SetSayColor(0x4E);
    PushColors();  // left pushed inside the scope
    EXPECT_EQ(GetSettings().say_attr, 0x4E);
  }
  EXPECT_EQ(GetSettings().say_attr, 0x1F);
  EXPECT_TRUE(SayGetEngine().colors.empty());

  // Code 0x100 marks the outer zone. Finding it after the scope, and not 0x200, proves that the
  // old list came back and not just a list of the same length.
  AddMouseZone(1, 1, 10, 1, 0, 0x100, kMouseLeftPressed);
  const size_t zones = Mouse().zones.size();
  ASSERT_EQ(zones, 1u);
  {
    MouseScope mouse;
    EXPECT_TRUE(Mouse().zones.empty());
    AddMouseZone(1, 2, 10, 2, 0, 0x200, kMouseLeftPressed);
    ActivateZones();
  }
  EXPECT_EQ(Mouse().zones.size(), zones);
  EXPECT_EQ(Mouse().zones[0].code, 0x100);
  EXPECT_TRUE(Mouse().stack.empty());
}

TEST(DialogTest, ChooseReturnsTheItemNumberAndZeroForEsc) {
  struct Case {
    const char* keys;
    int choice;
  };
  // A letter in brackets picks its item at once, wherever it stands in the word: x selects E[x]it
  // as 3. A new Session for each case keeps unread keys from reaching the next one.
  for (const Case& c : {Case{"\r", 1}, Case{"o", 2}, Case{"\x1b", 0}, Case{"x", 3}}) {
    Session session(Headless{});
    session.headless()->text(c.keys);
    EXPECT_EQ(Choose("[N]ew;[O]pen;E[x]it"), c.choice) << c.keys;
  }
  Session session(Headless{});
  // Down moves from the first item to the second and Enter takes it. Keys are queued before the
  // call because Choose reads them while it runs.
  session.headless()->ext(kScanDown);
  session.headless()->text("\r");
  EXPECT_EQ(Choose("New;Open;Exit"), 2);
}

TEST(DialogTest, AskShowsTheButtonsAndReturnsTheAnswer) {
  Session session(Headless{});
  // One n answers each of the next two questions; the answer comes back in upper case.
  session.headless()->text("nn");
  bool shown = false;
  EXPECT_EQ(Ask("Save the order?", "BUTTONS= Yes No"), 'N');
  // Searches the rows until the text turns up; shown stays false if the box was removed, and the
  // second search below relies on that.
  for (int row = 1; row <= 25 && !shown; ++row) shown = RowText(row).find("Save the order?") != std::string::npos;
  EXPECT_FALSE(shown);  // taken away again
  EXPECT_EQ(Ask("Keys;second line", "YN"), 'N');
  session.headless()->key(27, kScanEsc);
  EXPECT_EQ(Ask("Esc?", "BUTTONS= Yes No"), 27);
  // No key is left in the queue for this call, so it has to return without waiting, with its box
  // still on the screen.
  Ask("Left standing", std::string_view("\x01", 1));
  for (int row = 1; row <= 25 && !shown; ++row) shown = RowText(row).find("Left standing") != std::string::npos;
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace zynex
