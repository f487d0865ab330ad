#include "runtime/database/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

// The stream is a temporary that closes at the end of the statement, so the whole text is in the
// file before the code under test opens it.
void spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class OutputTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetHaltOff();
    // Taken before the chdir below, because names without a directory are opened in the current
    // one and the tests need that to be dir_. The buffer is allocated by getcwd and freed in
    // TearDown.
    old_cwd_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    // Null when getcwd failed, which leaves no directory to go back to. Leaving here matters
    // because dir_ is destroyed only after TearDown.
    if (old_cwd_) {
      [[maybe_unused]] int rc = chdir(old_cwd_);
      free(old_cwd_);
    }
    HeadlessTest::TearDown();
  }
  // A printer that is off for `off_polls` status reads, then on; it records
  // what it prints.
  void fake_printer(int off_polls) {
    // The countdown lives in the fixture because the hook outlasts this call. With 5, the first
    // five status reads return 0 and the sixth reports ready.
    polls_left_ = off_polls;
    Output().port.status = [this](int) -> uint8_t {
      if (polls_left_ > 0) {
        --polls_left_;
        return 0;  // switched off: neither selected nor an error bit
      }
      return kPrinterSelected | kPrinterNotBusy;
    };
    Output().port.send = [this](int, uint8_t ch) -> uint8_t {
      printed_ += static_cast<char>(ch);
      return kPrinterSelected | kPrinterNotBusy;
    };
  }
  std::string row(int r) {
    std::string s = row_text(r);
    // The length 2 is needed: without it the string would end at the NUL and only blanks would be
    // trimmed, leaving unwritten cells in the row.
    size_t end = s.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? "" : s.substr(0, end + 1);
  }

  test::TempDir dir_;
  char* old_cwd_ = nullptr;
  int polls_left_ = 0;
  std::string printed_;
};

TEST_F(OutputTest, AppendModeNameOpensTxtInCurrentDirectory) {
  // Upper case on purpose: "report" must be turned into REPORT.TXT to find this file and keep its
  // "old" line.
  spit(dir_.file("REPORT.TXT"), "old\n");
  OpenAlternate("report  append");
  ASSERT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Output().alternate_open);
  EXPECT_EQ(Output().alternate_name, std::string(dir_.path()) + "/REPORT.TXT");
  AlternateOn();
  OutputWriteLine("new");
  // An empty name closes the file and switches the alternate off as well.
  OpenAlternate("");
  EXPECT_FALSE(Output().alternate_open);
  EXPECT_FALSE(Output().alternate_on);
  EXPECT_EQ(test::ReadText(dir_.file("REPORT.TXT")), "old\nnew\n");
}

TEST_F(OutputTest, NameRulesAndOverwrite) {
  spit(dir_.file("LIST.PRN"), "old contents\n");
  OpenAlternate("   list.prn   ");  // an extension of its own, no append: overwrite
  ASSERT_TRUE(Output().alternate_open);
  AlternateOn();
  OutputWrite("A");
  OutputWrite("B");
  CloseOutput();
  EXPECT_EQ(test::ReadText(dir_.file("LIST.PRN")), "AB");
  // APPEND on a file that does not exist creates it.
  OpenAlternate("fresh append");
  EXPECT_TRUE(Output().alternate_open);
  EXPECT_EQ(access(dir_.file("FRESH.TXT").c_str(), F_OK), 0);

  // A current directory that makes the full path longer than 79 characters
  // still gets the file it was asked for.
  const std::string deep = dir_.file(std::string(90, 'd'));
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  ASSERT_EQ(chdir(deep.c_str()), 0);
  OpenAlternate("deep");
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  // Only the file name is put in upper case; the directory keeps its small letters.
  EXPECT_EQ(Output().alternate_name, deep + "/DEEP.TXT");
  AlternateOn();
  OutputWrite("x");
  CloseOutput();
  EXPECT_EQ(test::ReadText(deep + "/DEEP.TXT"), "x");
}

TEST_F(OutputTest, AlternateOnNeedsAnOpenFile) {
  AlternateOn();
  EXPECT_FALSE(Output().alternate_on);
  OutputWriteLine("nowhere");
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(OutputTest, ConfirmOverwriteNoLeavesEverythingClosed) {
  spit(dir_.file("KEEP.TXT"), "precious\n");
  Output().confirm_overwrite = true;
  // Queued beforehand because OpenAlternate reads the answer itself. The x is no answer and is
  // passed over; the n then shows as N.
  console().text("xn");
  OpenAlternate("keep");
  EXPECT_FALSE(Output().alternate_open);
  AlternateOn();
  EXPECT_FALSE(Output().alternate_on);
  EXPECT_EQ(test::ReadText(dir_.file("KEEP.TXT")), "precious\n");
  EXPECT_EQ(row(1), "Overwrite " + std::string(dir_.path()) + "/KEEP.TXT ?  [y/n] N");

  console().text("Y");
  OpenAlternate("keep");
  EXPECT_TRUE(Output().alternate_open);
  // Agreeing empties the file at the open, before anything is written.
  EXPECT_EQ(test::ReadText(dir_.file("KEEP.TXT")), "");
  // APPEND never asks.
  OpenAlternate("keep append");
  EXPECT_TRUE(Output().alternate_open);
}

TEST_F(OutputTest, AlternateThatCannotBeCreatedRaisesAndOthersGoOn) {
  Output().console_echo = true;
  OpenAlternate("nodir/report");
  EXPECT_EQ(ErrorNumber(), 3);
  EXPECT_EQ(Errors().context,
            "Error creating alternate file: " + std::string(dir_.path()) + "/nodir/REPORT.TXT");
  EXPECT_FALSE(Output().alternate_open);
  EXPECT_EQ(Output().alternate_name, "");
  ClearError();
  OutputWriteLine("still shown");
  EXPECT_EQ(row(0), "still shown");
}

TEST_F(OutputTest, ConsoleEchoWritesLinesAndScrolls) {
  Output().console_echo = true;
  for (int i = 0; i < 30; ++i) OutputWriteLine("line " + std::to_string(i));
  const int rows = machine().display.rows;
  EXPECT_EQ(row(rows - 2), "line 29");
  EXPECT_EQ(row(0), "line " + std::to_string(30 - rows + 1));
  // A cursor left off the screen is brought back before anything is written.
  machine().display.cursor_col = -3;
  machine().display.cursor_row = -1;
  OutputWrite("top");
  EXPECT_EQ(row(0).substr(0, 3), "top");
}

TEST_F(OutputTest, PrinterStatusDecoding) {
  struct Case { uint8_t status; PrinterReadiness want; };
  const Case cases[] = {
      {0x90, PrinterReadiness::Ready},
      {0x10, PrinterReadiness::Ready},
      {0x18, PrinterReadiness::NotSelected},
      {0x08, PrinterReadiness::NotSelected},
      {0x28, PrinterReadiness::PaperOut},
      {0x30, PrinterReadiness::NotSelectedOrPaperOut},
      {0x00, PrinterReadiness::NotSelectedOrPaperOut},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePrinterStatus(c.status), c.want) << int(c.status);
  // The last case above decodes 0 as not ready, so Ready below can come only from
  // printer_check_off.
  Output().port.status = [](int) -> uint8_t { return 0; };
  Output().printer_check_off = true;
  EXPECT_EQ(PrinterStatus(), PrinterReadiness::Ready);
}

TEST_F(OutputTest, SwitchedOffPrinterWaitsUntilSwitchedOn) {
  fake_printer(5);
  // Top row holds something that the waiting line must give back.
  machine().display.cell(0, 0)[0] = 'Q';
  machine().display.cell(0, 0)[1] = 0x1E;
  machine().display.cursor_col = 7;
  machine().display.cursor_row = 3;
  std::string seen;
  // Replaces the status hook of fake_printer but shares its countdown. Each poll overwrites the
  // snapshot, so the last one, taken well into the wait, is compared.
  Output().port.status = [this, &seen](int) -> uint8_t {
    if (polls_left_ > 0) {
      --polls_left_;
      seen = row(0);
      return 0;
    }
    return kPrinterSelected | kPrinterNotBusy;
  };
  PrinterOn();
  OutputWrite("hi");
  EXPECT_EQ(seen, "Not Selected or Paper Out. Waiting for printer.  Press <Esc> to abort.");
  EXPECT_EQ(printed_, "hi");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(char_at(0, 0), 'Q');
  EXPECT_EQ(attr_at(0, 0), 0x1E);
  EXPECT_EQ(machine().display.cursor_col, 7);
  EXPECT_EQ(machine().display.cursor_row, 3);
}

TEST_F(OutputTest, EscWhileWaitingAbortsThePieceWith160) {
  // Far more polls than the test lasts, so only Esc can end the wait.
  fake_printer(1000000);
  spit(dir_.file("ALT.TXT"), "");
  OpenAlternate("alt");
  AlternateOn();
  PrinterOn();
  console().delay_ms(500);
  console().key(27, 0x01);
  OutputWrite("lost");
  EXPECT_EQ(ErrorNumber(), 160);
  EXPECT_EQ(Errors().context, "Program Aborted by User due to Printer Error.");
  EXPECT_EQ(printed_, "");
  CloseOutput();
  EXPECT_EQ(test::ReadText(dir_.file("ALT.TXT")), "lost") << "the alternate file still gets the piece";
}

TEST_F(OutputTest, RefusedCharacterIsSentAgain) {
  int refusals = 2;
  Output().port.status = [](int) -> uint8_t { return kPrinterSelected; };
  Output().port.send = [&](int, uint8_t ch) -> uint8_t {
    if (refusals > 0) {
      --refusals;
      // The error bit in the reply to send means the character was not taken. Here 'o' is refused
      // twice and goes through on the third try; "ok" shows nothing lost or doubled.
      return kPrinterSelected | kPrinterIoError;
    }
    printed_ += static_cast<char>(ch);
    return kPrinterSelected;
  };
  PrinterOn();
  OutputWrite("ok");
  EXPECT_EQ(printed_, "ok");
}

TEST_F(OutputTest, PlatformPrinterReceivesTheJob) {
  const std::string out = dir_.file("printed");
  // The variable holds a command that gets the job on its standard input; dd copies that to the
  // file, and status=none keeps its statistics quiet.
  setenv("ZYNEX_PRINTER", ("dd status=none of=" + out).c_str(), 1);
  PrinterOn();
  OutputWriteLine("first");
  OutputWrite("second");
  PrinterOff();  // ends the job: the command sees the end of its input
  unsetenv("ZYNEX_PRINTER");
  EXPECT_EQ(ErrorNumber(), 0);
  // Read straight after PrinterOff, so the test depends on PrinterOff returning only once the
  // command has written everything.
  EXPECT_EQ(test::ReadText(out), "first\nsecond");
}

}  // namespace
}  // namespace zynex
