// The main loop: the exit questions, the dispatch rules and the mouse-mode
// hook calls.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/video.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

class LoopTest : public test::DesignerTest {
 protected:
  // Answers the question on screen with a key.
  void Answer(char key) { console().key(static_cast<uint8_t>(key)); }
  void Esc() { console().key(27, 1); }
  void AltX() { console().ext(45, zynex::platform::kShiftAlt); }
};

TEST_F(LoopTest, AltXOnAnUnmodifiedScreenEndsAtOnce) {
  Start();
  AltX();
  EXPECT_TRUE(RunLoop());
}

TEST_F(LoopTest, XOnAnUnmodifiedScreenAsksOnlyWhetherToExit) {
  Start();
  console().key('x');
  try {
    MainLoop(designer);
  } catch (const zynex::platform::ScriptExhausted&) {
  }
  EXPECT_TRUE(ScreenHas("Are you sure you want to exit Tessora?"));
  EXPECT_FALSE(ScreenHas("not saved"));
}

TEST_F(LoopTest, ExitQuestions) {
  struct Case {
    bool modified;
    const char* keys;   // answers, in order ('e' = Esc)
    uint8_t code;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {false, "y", kExitAsk, true, false},
      {false, "n", kExitAsk, false, false},
      {false, "e", kExitAsk, false, false},
      {true, "n", kExitNow, true, false},
      {true, "e", kExitNow, false, false},     // Esc at the save question keeps it running
      {true, "ey", kExitAsk, true, false},     // X still asks whether to exit
      {true, "yy", kExitAsk, true, true},
      {true, "y", kExitNow, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " code " + std::to_string(c.code));
    designer.loop.main_modified = c.modified;
    designer.screen.file_name = "MAIN.SQZ";
    bool saved = false;
    designer.commands.Register(kSaveFull, [&saved](Designer& d) {
      saved = true;
      d.loop.main_modified = false;
    });
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 'e') Esc(); else Answer(*k);
    }
    EXPECT_EQ(ExitCommand(designer, c.code), c.ends);
    EXPECT_EQ(saved, c.saved);
  }
}

TEST_F(LoopTest, SaveQuestionNamesTheFile) {
  Start();
  designer.loop.main_modified = true;
  designer.screen.file_name = "MAIN.SQZ";
  AltX();
  try {
    MainLoop(designer);
  } catch (const zynex::platform::ScriptExhausted&) {
  }
  EXPECT_TRUE(ScreenHas("Current file (MAIN.SQZ) not saved.  Save?"));
}

TEST_F(LoopTest, AFailedSaveKeepsTheDesignerRunning) {
  designer.loop.main_modified = true;
  designer.commands.Register(kSaveFull, [](Designer&) {});  // the save does not happen
  Answer('y');
  EXPECT_FALSE(ExitCommand(designer, kExitNow));
}

TEST_F(LoopTest, DeleteChoosesByTheCellUnderTheCursor) {
  Start();
  RecordCode(kDeleteDataField);
  RecordCode(kDeleteChar);
  RunCommand(designer, kDelete);
  design::Put(designer.screen.cursor_col, designer.screen.cursor_row, kFieldSymbol, 0x07);
  RunCommand(designer, kDelete);
  EXPECT_EQ(ran, (std::vector<int>{kDeleteChar, kDeleteDataField}));
}

TEST_F(LoopTest, SaveFormatRAsksForTemplateAndCoordinates) {
  Start();
  RecordCode(kLoadTemplate);
  RecordCode(kCoordSystem);
  designer.commands.Register(kSaveFormat, [](Designer& d) { d.current.save_format = 'R'; });
  designer.current.save_format = 'S';
  RunCommand(designer, kSaveFormat);  // changed to R: both asked
  RunCommand(designer, kSaveFormat);  // already R with a template: nothing asked
  designer.current.template_name.clear();
  RunCommand(designer, kSaveFormat);  // R without a template: asked again
  EXPECT_EQ(ran, (std::vector<int>{kLoadTemplate, kCoordSystem, kLoadTemplate, kCoordSystem}));
}

TEST_F(LoopTest, TextModeEndedByAltXExitsAtOnce) {
  Start();
  designer.commands.Register(kTextMode, [](Designer& d) { d.loop.text_mode_alt_x = true; });
  RunCommand(designer, kTextMode);
  EXPECT_TRUE(designer.loop.quit);
}

TEST_F(LoopTest, LoadFromTheKeyboardPassesAnEmptyName) {
  Start();
  std::string asked = "unset";
  designer.commands.Register(kLoadSqz, [&asked](Designer& d) { asked = d.loop.load_name; });
  designer.loop.load_name = "OLD.SQZ";
  RunCommand(designer, kLoadSqz);
  EXPECT_EQ(asked, "");
}

TEST_F(LoopTest, StartUpFileIsLoadedByName) {
  std::string asked;
  designer.commands.Register(kLoadSqz, [&asked](Designer& d) { asked = d.loop.load_name; });
  designer.options.file = "MY SCREEN";
  Start();
  EXPECT_EQ(asked, "MY SCREEN");
}

TEST_F(LoopTest, MouseModeHookCalls) {
  Start();
  std::vector<int> calls;
  designer.hooks.mouse_mode = [&calls](Designer&, uint8_t code) { calls.push_back(code); };
  RecordCode(kBox);
  RecordCode(kFillColor);
  RunCommand(designer, kBox);        // mode-setting: before and after the routine
  RunCommand(designer, kFillColor);  // one-shot: ends with the no-command code
  RunCommand(designer, kUndo);       // another code after the one-shot: ends it
  RunCommand(designer, kFillColor);
  RunCommand(designer, kDown);       // a cursor key after a one-shot: no call
  EXPECT_EQ(calls, (std::vector<int>{kBox, kBox, kNoCommand, kUndo, kNoCommand}));
}

TEST_F(LoopTest, TextEditStreakSurvivesOnlyTextLineCommands) {
  Start();
  RecordCode(kDeleteChar);
  for (uint8_t code : {kCenterText, kDeleteText, kLeftJustify, kRightJustify, kDelete, kTabRight, kNextItem,
                       kMouseClick}) {
    designer.loop.text_edit_streak = true;
    RecordCode(code);
    RunCommand(designer, code);
    EXPECT_TRUE(designer.loop.text_edit_streak) << int(code);
  }
  designer.loop.text_edit_streak = true;
  RecordCode(kBox);
  RunCommand(designer, kBox);
  EXPECT_FALSE(designer.loop.text_edit_streak);
}

// A terminal made smaller than 80x25 while the designer waits shows a notice
// instead of a cut screen, follows further resizes, and gives the screen back
// when it is large enough again or a key dismisses the notice.
TEST_F(LoopTest, TooSmallTerminalShowsANoticeUntilResizedOrAKey) {
  Start();
  const std::string status = Row(1);
  ASSERT_NE(status.find("F1=Help"), std::string::npos);

  console().resize(20, 60);
  console().resize(24, 70);
  EXPECT_THROW(Next(), zynex::platform::ScriptExhausted);  // nothing read as a command
  EXPECT_EQ(Text(1, 1, 43), "Tessora needs a terminal of at least 80x25;");
  EXPECT_EQ(Text(1, 2, 18), "this one is 70x24.");
}

TEST_F(LoopTest, TooSmallTerminalGrownAgainGetsItsScreenBack) {
  Start();
  const std::string status = Row(1);
  console().resize(20, 60);
  console().resize(25, 80);
  console().key('b');
  EXPECT_EQ(Next(), kBox);
  EXPECT_EQ(Row(1), status);
  EXPECT_FALSE(designer.loop.small_terminal_accepted);
}

TEST_F(LoopTest, AKeyDismissesTheSizeNoticeWithoutActing) {
  Start();
  const std::string status = Row(1);
  console().resize(20, 60);
  console().key('e');  // dismisses the notice; not Erase Area
  console().key('b');
  EXPECT_EQ(Next(), kBox);
  EXPECT_EQ(Row(1), status);
  EXPECT_TRUE(designer.loop.small_terminal_accepted);
}

}  // namespace
}  // namespace tessora
