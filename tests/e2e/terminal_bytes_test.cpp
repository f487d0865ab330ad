// Hostile bytes in data, field names and file names never reach a terminal
// as control codes: every dbftool command, and the messages of the other
// tools, run on a pseudo-terminal and everything they write is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"
#include "tests/tools/dbftool_run.h"

namespace zynex::test {
namespace {

const std::string kBin = ZYNEX_BINARY_DIR;
const std::string kEscGlyph = "\u2190";  // ESC as code page 437 shows it

// The first control character (C0 but tab and line ends, DEL, C1 in UTF-8
// or as a lone byte) in what a program wrote, as "offset: byte"; "" when
// there is none.
std::string FirstControl(const std::string& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<uint8_t>(out[i]);
    const bool layout = c == '\t' || c == '\n' || c == '\r';
    const bool c1 = (c == 0xC2 && i + 1 < out.size() && static_cast<uint8_t>(out[i + 1]) >= 0x80 &&
                     static_cast<uint8_t>(out[i + 1]) <= 0x9F);
    const bool lone = c >= 0x80 && c <= 0xBF && (i == 0 || static_cast<uint8_t>(out[i - 1]) < 0x80);
    if ((c < 0x20 && !layout) || c == 0x7F || c1 || lone)
      return std::to_string(i) + ": " + std::to_string(c) + " in " + out;
  }
  return "";
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class TerminalBytesTest : public ::testing::Test {
 protected:
  // H.DBF: a character field renamed to ESC [ 2 J, a memo field, and
  // records holding a title change and screen clear, backspaces, a NUL and
  // DEL; the memo holds colour codes, a tab, a line end and BEL.
  void SetUp() override {
    ASSERT_EQ(Dbftool({"create", "H.DBF", "NAME:C:40", "NOTE:M"}, dir).status, 0);
    ASSERT_EQ(Dbftool({"append", "H.DBF", "T\x1B]0;pwned\x07\x1B[2JX", "line\x1B[31mred\ttab\nnext\x07"}, dir).status,
              0);
    ASSERT_EQ(Dbftool({"append", "H.DBF", "B\x08\x08S@N\x7F" "E", ""}, dir).status, 0);
    std::string dbf = ReadBytes(dir.file("H.DBF"));
    ASSERT_GT(dbf.size(), 43u);
    dbf.replace(32, 11, std::string("N\x1B[2J\0\0\0\0\0\0", 11));
    for (char& c : dbf)
      if (c == '@') c = '\0';
    WriteBytes(dir.file("H.DBF"), dbf);
  }

  // Runs `argv` on a terminal; the status and everything written.
  std::pair<int, std::string> OnTerminal(const std::vector<std::string>& argv) {
    PtyScreen pty;
    if (!pty.spawn(argv, {}, dir.path())) return {-1, ""};
    const int status = pty.wait_exit();
    pty.pump(20);
    return {status, pty.output()};
  }

  TempDir dir;
};

TEST_F(TerminalBytesTest, DbftoolShowsControlBytesAsGlyphs) {
  const std::string tool = DbftoolPath();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* shows;  // UTF-8 text the output holds
  };
  const Case cases[] = {
      {"struct: field name", {"struct", "H.DBF"}, "N\u2190[2J"},
      {"list", {"list", "H.DBF"}, "T\u2190]0;pwned\u2022\u2190[2JX"},
      {"list: BS, NUL, DEL", {"list", "H.DBF"}, "B\u25D8\u25D8S N\u2302E"},
      {"list --csv", {"list", "--csv", "H.DBF"}, "T\u2190]0;pwned\u2022\u2190[2JX"},
      {"list --csv: memo keeps its tab and line end", {"list", "--csv", "H.DBF"}, "\u2190[31mred\ttab"},
      {"list --json", {"list", "--json", "H.DBF"}, "T\\u001b]0;pwned\\u0007\\u001b[2JX"},
      {"import: a file name", {"import", "H.DBF", "\x1B[2J.CSV"}, "\u2190[2J.CSV"},
      {"search: the field found", {"search", "H.DBF", "pwned"}, "1\tN\u2190[2J"},
      {"memo", {"memo", "H.DBF", "1", "2"}, "line\u2190[31mred\ttab"},
      {"memo: field from the command line", {"memo", "H.DBF", "1", "\x1B[2J"}, "no field \u2190[2J"},
      {"file name with OSC", {"list", "\x1B]0;t\x07.DBF"}, "\u2190]0;t\u2022"},
      {"file name not in UTF-8", {"struct", "\x9B" "2J.DBF"}, "\u00A22J"},  // read as code page 437
      {"file name with C1 in UTF-8", {"list", "\xC2\x9B" "2J.DBF"}, "\\x9B2J"},
      {"create refuses the name", {"create", "\x1B[2J.DBF", "A:C:5"}, "control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto [status, out] = OnTerminal(argv);
    EXPECT_NE(status, -1);
    EXPECT_EQ(FirstControl(out), "");
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
  }
  // To a pipe the bytes go as they are.
  const ToolResult csv = Dbftool({"list", "--csv", "H.DBF"}, dir);
  EXPECT_NE(csv.out.find("T\x1B]0;pwned\x07\x1B[2JX"), std::string::npos) << csv.out;
  const ToolResult plain = Dbftool({"list", "H.DBF"}, dir);
  EXPECT_NE(plain.out.find(std::string("B\x08\x08S\0N\x7F", 7)), std::string::npos);
}

TEST_F(TerminalBytesTest, OtherToolsShowControlBytesInFileNames) {
  const std::string name = "\x1B]0;t\x07\x1B[2J";
  const std::vector<std::vector<std::string>> runs = {
      {kBin + "/tools/sqztool/sqztool", "dump", name + ".SQZ"},
      {kBin + "/tools/txltool/txltool", "list", name + ".TXL"},
      {kBin + "/popper/trovex", name},
      {kBin + "/popper/trovex", "MAIN", name},
      {kBin + "/designer/tessora", "--generate", name + ".TQT", name},
  };
  for (const auto& argv : runs) {
    SCOPED_TRACE(argv[0] + " " + argv[1]);
    const auto [status, out] = OnTerminal(argv);
    EXPECT_NE(status, 0);
    EXPECT_EQ(FirstControl(out), "");
    EXPECT_NE(out.find(kEscGlyph + "]0;"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace zynex::test
