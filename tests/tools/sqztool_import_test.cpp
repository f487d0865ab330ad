// sqztool import (text with ANSI colours to a screen, read back with dump)
// and sqztool html.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/dbftool_run.h"

namespace zynex::test {
namespace {

// Runs the tool on small texts with escape sequences and checks the screens it makes from them.
// The fixture writes the text to in.txt, imports it to OUT.SQZ and reads that back, either as a
// JSON dump or as an HTML page, so import must come before the other commands. The tests look for
// exact pieces of the output, which makes them depend on its layout as well as its values. Refused
// input is checked by exit status, message and the absence of an output file.
const std::string kTool = std::string(ZYNEX_BINARY_DIR) + "/tools/sqztool/sqztool";

class SqzImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "sqztool not built";
  }
  ToolResult sqztool(const std::vector<std::string>& args) { return RunProgram(kTool, args, dir_); }
  // Imports `text` and returns the dump of the screen.
  std::string imported(const std::string& text, std::vector<std::string> options = {}) {
    std::ofstream(dir_.file("in.txt"), std::ios::binary) << text;
    // The fixed arguments go in front, so the caller's options follow them: import in.txt -o
    // OUT.SQZ --menu 1,1,3,10.
    options.insert(options.begin(), {"import", "in.txt", "-o", "OUT.SQZ"});
    const ToolResult made = sqztool(options);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(made.status, 0) << made.err;
    const ToolResult dump = sqztool({"dump", "OUT.SQZ"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    return dump.out;
  }
  TempDir dir_;
};

// The first row of the dump's cells starts with `cells`: character, attribute.
TEST_F(SqzImportTest, ColoursAndGlyphsReadBackThroughDump) {
  // Each cell is four hex digits, the character and then the attribute. In "411e", 41 is A and 1e
  // is background 1 (blue) with foreground 14 (yellow). ANSI and the attribute number colours
  // differently: SGR 31, red, becomes 4, and SGR 44, blue, becomes 1. Blinking sets the top bit,
  // so red on black turns from 04 into 84.
  const struct { const char* what; std::string text; std::string cells; int bright; } cases[] = {
      {"bold yellow on blue", "\x1b[1;33;44mAB\x1b[0mC", "411e421e4307", 0},
      {"code page 437 bytes", "\xB0\xB1\xDB", "b007b107db07", 0},
      {"UTF-8 glyphs", "░▒█☺", "b007b107db070107", 0},
      {"256 colours to the nearest", "\x1b[38;5;196mx\x1b[48;5;21my\x1b[38;5;231mz", "780479147a1f", 0},
      {"true colour", "\x1b[38;2;250;250;80mx", "780e", 0},
      {"bright foregrounds", "\x1b[90mx\x1b[97my\x1b[39mz", "7808790f7a07", 0},
      {"blink", "\x1b[5;31mx\x1b[25my", "78847904", 0},
      {"bright background", "\x1b[101mx\x1b[49my", "78c77907", 1},
      {"reverse", "\x1b[7;32mx", "7820", 0},
      {"tab and cursor forward", "a\tb\x1b[2Cc", "61072007200720072007200720072007620720072007630720", 0},
      {"carriage return overwrites", "ab\rX", "58076207", 0},
      {"cursor position", "\x1b[1;3Hx", "200720077807", 0},
  };
  for (const auto& c : cases) {
    const std::string dump = imported(c.text);
    // The key, line break and indentation are part of the search, so only the start of the first
    // row can match.
    EXPECT_NE(dump.find("\"cells\": [\n    \"" + c.cells), std::string::npos) << c.what << "\n" << dump.substr(0, 400);
    // The top attribute bit means blink or a bright background for the whole screen, so c7 in the
    // bright background case is only right together with bright 1.
    EXPECT_NE(dump.find("\"bright\": " + std::to_string(c.bright)), std::string::npos) << c.what;
    EXPECT_NE(dump.find("\"type\": 2,"), std::string::npos) << c.what;
  }
}

TEST_F(SqzImportTest, ScreenSizeMenuAndBar) {
  std::string tall;
  // Thirty lines do not fit on 25, so the screen grows to the next size, 43 lines.
  for (int i = 0; i < 30; ++i) tall += "line\r\n";
  std::string dump = imported(tall);
  EXPECT_NE(dump.find("\"type\": 3,"), std::string::npos);
  EXPECT_NE(dump.find("\"lines\": 43,"), std::string::npos);
  EXPECT_NE(dump.find("\"menu\": null"), std::string::npos);

  dump = imported(" Red\n Green\n Blue\n", {"--menu", "1,1,3,10", "--bar", "0x1f"});
  EXPECT_NE(dump.find("\"menu\": {\"top\": 1, \"left\": 1, \"bottom\": 3, \"right\": 10}"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"bar\": 31,"), std::string::npos);
  EXPECT_NE(dump.find("\"lines\": 25,"), std::string::npos);
}

TEST_F(SqzImportTest, RefusesWhatItCannotDraw) {
  // Status 1 goes with text or a menu that does not fit the screen, status 2 with an option that
  // cannot be read. Positions in the messages count from 1: after "ab" the escape sequence is at
  // column 3.
  const struct { std::vector<std::string> extra; std::string text; int status; const char* says; } cases[] = {
      {{}, "ok\n" + std::string(81, 'x'), 1, "line 2, column 81: the text is wider than 80 columns"},
      {{}, "ab\x1b[2J", 1, "line 1, column 3: an escape sequence this import does not draw"},
      {{}, "\x1b[5mx\x1b[0;104my", 1, "both blinking (SGR 5) and bright backgrounds"},
      {{}, "a€", 1, "line 1, column 2: a character code page 437 cannot show"},
      {{}, std::string(67, '\n') + "x", 1, "longer than 66 lines"},
      {{"--menu", "20,1,30,10"}, "x", 1, "does not lie on the 25-line screen"},
      {{"--menu", "1,2,3"}, "x", 2, "--menu needs TOP,LEFT,BOTTOM,RIGHT"},
      {{"--bar", "300"}, "x", 2, "--bar needs an attribute"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_.file("in.txt"), std::ios::binary) << c.text;
    std::vector<std::string> args = {"import", "in.txt", "-o", "OUT.SQZ"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolResult r = sqztool(args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Every case shares one directory, so this also relies on no earlier case having left the file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("OUT.SQZ"))) << c.says;
  }
  EXPECT_EQ(sqztool({"import", "in.txt"}).status, 2);  // no -o
}

TEST_F(SqzImportTest, HtmlPageOfAScreen) {
  // Only the OUT.SQZ this leaves behind is needed; the returned dump is dropped.
  imported("\x1b[5;31m<&>\x1b[0m░");
  const ToolResult r = sqztool({"html", "OUT.SQZ"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(r.out.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(r.out.find("<title>OUT.SQZ</title>"), std::string::npos);
  EXPECT_NE(r.out.find(".f4 { color: #aa0000; }"), std::string::npos);
  EXPECT_NE(r.out.find("@keyframes blink"), std::string::npos);
  // Neighbouring cells of one attribute share a span, here red on black and blinking, with one
  // element per character. The reset starts a new span, and the markup characters must come out as
  // entities.
  EXPECT_NE(r.out.find("<div><span class=\"f4 g0 b\"><i>&lt;</i><i>&amp;</i><i>&gt;</i></span><span class=\"f7 g0\"><i>░"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(sqztool({"html", "MISSING.SQZ"}).status, 1);
}

}  // namespace
}  // namespace zynex::test
