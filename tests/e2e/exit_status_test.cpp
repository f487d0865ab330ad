// The exit-status contract of the kit's programs, over the real programs:
// help and version, bad arguments and failures without a terminal, and the
// answers of the dialogs in a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"
#include "tests/tools/dbftool_run.h"
#include "zynex/version.h"

namespace zynex::test {
namespace {

// Runs the built programs and compares their exit status and output with two tables. This function
// turns a name into a path in the build tree: trovex becomes popper/trovex, and a name without a
// folder of its own, such as dbftool, becomes tools/dbftool/dbftool. The first table runs programs
// with captured output and checks which stream carries the text. The second starts zybox in a new
// pseudo-terminal for each case, waits for the dialog, sends keys and looks at what was printed
// after it closed.
std::string Program(const std::string& name) {
  const std::string folder = name == "trovex"    ? "popper"
                             : name == "tessora" ? "designer"
                             : name == "pellora" ? "libmanager"
                                                 : "tools/" + name;
  return std::string(ZYNEX_BINARY_DIR) + "/" + folder + "/" + name;
}

TEST(ExitStatus, WithoutATerminal) {
  TempDir dir;
  // One record, Ann, serves both search cases: looking for Ann ends with 0, looking for Bob with
  // 3, which keeps "no match" apart from the 1 of a missing file.
  ASSERT_EQ(Dbftool({"create", "P.DBF", "NAME:C:10"}, dir).status, 0);
  ASSERT_EQ(Dbftool({"append", "P.DBF", "Ann"}, dir).status, 0);
  const std::string version = std::string(" (ZYNEX) ") + kVersion + "\n";
  const struct {
    std::string program;
    std::vector<std::string> args;
    int status;
    bool on_stdout;  // where `says` appears
    std::string says;
  } cases[] = {
      {"sqztool", {"--help"}, 0, true, "usage: sqztool dump"},
      {"sqztool", {"--version"}, 0, true, "sqztool" + version},
      {"sqztool", {}, 2, false, "usage: sqztool"},
      {"sqztool", {"dump", "MISSING.SQZ"}, 1, false, "MISSING.SQZ"},
      {"txltool", {"--help"}, 0, true, "Usage: txltool new"},
      {"txltool", {"--version"}, 0, true, "txltool" + version},
      {"txltool", {"frobnicate", "A.TXL"}, 2, false, "Usage: txltool"},
      {"txltool", {"list", "MISSING.TXL"}, 1, false, "MISSING.TXL"},
      {"dbftool", {"--help"}, 0, true, "Usage: dbftool struct"},
      {"dbftool", {"--version"}, 0, true, "dbftool" + version},
      {"dbftool", {}, 2, false, "Usage: dbftool"},
      {"dbftool", {"struct", "MISSING.DBF"}, 1, false, "MISSING"},
      {"dbftool", {"search", "P.DBF", "Ann"}, 0, true, "1\tNAME"},
      {"dbftool", {"search", "P.DBF", "Bob"}, 3, true, ""},
      {"zybox", {"--help"}, 0, true, "Usage: zybox COMMAND"},
      {"zybox", {"--version"}, 0, true, "zybox" + version},
      {"zybox", {"yesno", "--help"}, 0, true, "Usage: zybox yesno"},
      {"zybox", {}, 255, false, "zybox: missing command"},
      {"zybox", {"menu", "--initial", "x", "a;b"}, 255, false, "--initial needs"},
      {"zybox", {"msg", "a", "b", "c"}, 255, false, "too many arguments"},
      {"trovex", {"--help"}, 0, true, "Syntax: TROVEX <ScreenName>"},
      {"trovex", {"--version"}, 0, true, "trovex" + version},
      {"tessora", {"--version"}, 0, true, "tessora" + version},
      {"pellora", {"--version"}, 0, true, "pellora" + version},
      {"trovex", {"MISSING"}, 255, true, "Screen \"MISSING.SQZ\" not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + (c.args.empty() ? "" : " " + c.args[0]));
    const ToolResult r = RunProgram(Program(c.program), c.args, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.on_stdout ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    // The status test also guards args[0]: the cases without arguments expect a failure, so the
    // empty vector is not indexed. A new case with no arguments and status 0 would break that.
    if (c.status == 0 && c.args[0] != "search") {
      EXPECT_EQ(r.err, "");
    }
    // One version line for every program, from the one version.
    if (!c.args.empty() && c.args[0] == "--version") {
      EXPECT_EQ(r.out, c.says);
    }
  }
  // zybox with no controlling terminal at all.
  const ToolResult r = RunProgram("setsid", {"-w", Program("zybox"), "msg", "Hello"}, dir);
  // setsid starts zybox in a new session, which has no controlling terminal, and -w makes it wait
  // and pass on zybox's own status.
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("zybox: cannot use the terminal"), std::string::npos) << r.err;
}

TEST(ExitStatus, DialogAnswers) {
  TempDir dir;
  // The status carries the answer. A msg ends with the code of the key, so a typed n gives 'N'
  // (78) and Esc gives 27. A menu ends with the number of the choice: Down and Enter give 2 for
  // Green, also when CENTERTEXT and STAYON stand in the list, because those words are not counted
  // as items.
  const struct {
    std::vector<std::string> args;
    std::string shown;
    std::vector<std::string> keys;  // key names, or "=text" to type text
    int status;
    std::string printed;
  } cases[] = {
      {{"msg", "Done"}, "Done", {"Enter"}, 0, ""},
      {{"msg", "Done"}, "Done", {"Esc"}, 27, ""},
      {{"msg", "Save?", "BUTTONS= Yes   No"}, " No ", {"=n"}, 'N', "N\r\n"},
      {{"yesno", "Sure?"}, " No ", {"=y"}, 0, "Y\r\n"},
      {{"yesno", "Sure?"}, " No ", {"=n"}, 1, "N\r\n"},
      {{"yesno", "Sure?"}, " No ", {"Esc"}, 27, ""},
      {{"menu", "HEADING=\"Pick\";Red;Green"}, "Green", {"Down", "Enter"}, 2, "\tGreen\r\n"},
      {{"menu", "Red;CENTERTEXT;Green;STAYON"}, "Green", {"Down", "Enter"}, 2, "\tGreen\r\n"},
      {{"menu", "Red;Green"}, "Green", {"Esc"}, 0, ""},
      {{"menu", std::string(79, 'w') + ";x"}, "", {}, 255, "Menu too wide for screen"},
      {{"get", "--type", "integer", "N"}, "N ", {"=5", "Enter"}, 0, "5\r\n"},
      {{"get", "--type", "integer", "N"}, "N ", {"PgDn"}, 253, "0\r\n"},
      {{"get", "--type", "integer", "N"}, "N ", {"PgUp"}, 254, "0\r\n"},
      {{"get", "--type", "integer", "N"}, "N ", {"Esc"}, 2, ""},
      {{"pick", dir.path() + "/*.*"}, "No Files", {"Esc"}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + (c.keys.empty() ? "" : " " + c.keys[0]));
    PtyScreen pty(25, 80);
    std::vector<std::string> argv = {Program("zybox")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(pty.spawn(argv));
    // The menu that is too wide ends by itself with an error, so there is no dialog to wait for
    // and no key to send.
    if (!c.shown.empty()) {
      ASSERT_TRUE(pty.wait_for_text(c.shown)) << pty.screen_text();
    }
    for (const std::string& k : c.keys) {
      if (k[0] == '=') pty.send(k.substr(1));
      else pty.key(k);
    }
    EXPECT_EQ(pty.wait_exit(), c.status) << pty.screen_text();
    const std::string& out = pty.output();
    // This sequence leaves the alternate screen. Searching only from its last occurrence keeps
    // text drawn inside the dialog, such as the item Green, from passing as the printed answer. If
    // the dialog never opened, the whole output is searched.
    const size_t gone = out.rfind("\x1b[?1049l");  // what came after the dialog left
    const std::string after = gone == std::string::npos ? out : out.substr(gone);
    if (!c.printed.empty()) {
      EXPECT_NE(after.find(c.printed), std::string::npos) << after;
    } else {
      // A menu choice is printed after a tab, so a tab here would mean an abandoned dialog still
      // gave an answer.
      EXPECT_EQ(after.find('\t'), std::string::npos) << after;
    }
  }
}

}  // namespace
}  // namespace zynex::test
