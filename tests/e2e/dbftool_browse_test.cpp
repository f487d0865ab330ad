// The real `dbftool browse` under a pseudo-terminal, on a file another dBASE
// tool made; what it wrote is read back by dbfread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"
#include "tests/tools/dbftool_run.h"
#include "tests/tools/peer_python.h"

namespace zynex::test {
namespace {

// Splits at newlines and leaves them out. Text after the last newline is dropped: "a\nb\nc" gives
// "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

TEST(DbftoolBrowseTest, EditAndAppendOnTheTerminalReadBackByDbfread) {
  if (PeerPython().empty()) GTEST_SKIP() << "python3 with the dbf and dbfread modules is not installed";
  TempDir dir;
  // The script leaves PEERS.DBF in the temporary directory, with five records as the browse title
  // below shows.
  ToolResult made = RunProgram(PeerPython(), {kPeerScripts + "make_with_dbf.py", dir.path()}, dir);
  ASSERT_EQ(made.status, 0) << made.err;

  PtyScreen pty;
  ASSERT_TRUE(pty.spawn({DbftoolPath(), "browse", "PEERS.DBF"}, {}, dir.path()));
  ASSERT_TRUE(pty.wait_for_text("BROWSE  PEERS.DBF  Rec: 1/5")) << pty.screen_text();
  EXPECT_NE(pty.row_text(2).find("NAME"), std::string::npos);
  // A name with a letter outside ASCII has to come through to the terminal as that letter.
  EXPECT_NE(pty.screen_text().find("M\u00fcller"), std::string::npos);

  pty.key("F2");
  pty.send("\x19");  // Ctrl-Y empties the field
  pty.send("Edited");
  pty.key("Enter");
  // Row 2 holds the headings, so row 3 is the first record. A result of 0 from rfind with position
  // 0 means that the row starts with the text.
  ASSERT_TRUE(pty.wait_until([&] { return pty.row_text(3).rfind("Edited", 0) == 0; })) << pty.screen_text();

  pty.key("F3");
  ASSERT_TRUE(pty.wait_for_text("Proceed to append record?")) << pty.screen_text();
  pty.send("Y");
  ASSERT_TRUE(pty.wait_for_text("Rec: 6/6")) << pty.screen_text();
  pty.send("Added");
  pty.key("Enter");
  ASSERT_TRUE(pty.wait_for_text("Added")) << pty.screen_text();
  pty.key("Esc");
  // The file is read back only after the program has ended, when its writing is over.
  ASSERT_EQ(pty.wait_exit(), 0);

  ToolResult read = RunProgram(PeerPython(), {kPeerScripts + "read_with_dbfread.py", dir.file("PEERS.DBF")}, dir);
  ASSERT_EQ(read.status, 0) << read.err;
  const std::vector<std::string> lines = Lines(read.out);
  // Two lines come before the records, the second being the count. The six records are therefore
  // lines[2] to lines[7], the edited one first and the appended one last.
  ASSERT_EQ(lines.size(), 8u) << read.out;
  EXPECT_EQ(lines[1], "COUNT 6");
  EXPECT_EQ(lines[2].rfind("  NAME=Edited|AGE=42|", 0), 0u) << lines[2];
  // The memo's line break is printed as a backslash and an n. Editing NAME must leave the record's
  // memo intact.
  EXPECT_NE(lines[2].find("NOTE=line one\\nline two"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[7].rfind("  NAME=Added|AGE=0|", 0), 0u) << lines[7];
}

TEST(DbftoolBrowseTest, AFileTheEngineRefusesIsReported) {
  TempDir dir;
  ToolResult r = RunProgram(DbftoolPath(), {"browse", "NOFILE.DBF"}, dir);
  // A file that cannot be opened gives 1, while a missing argument below gives 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NOFILE.DBF"), std::string::npos) << r.err;
  r = RunProgram(DbftoolPath(), {"browse"}, dir);
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace zynex::test
