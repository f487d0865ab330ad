// dbftool commands racing each other on one file, and files reached through
// symbolic links: every record keeps its own memo text, none is lost or
// doubled, and a link stays a link while its target is written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/tools/dbftool_run.h"

namespace zynex::test {
namespace {

namespace fs = std::filesystem;

class DbftoolShareTest : public DbftoolFixture {
 protected:
  // Starts every command at once, each a dbftool process, and returns how
  // many failed (their standard error goes to `failures_`).
  int RunTogether(const std::vector<std::vector<std::string>>& commands) {
    int go[2];
    if (pipe(go) != 0) return -1;
    std::vector<pid_t> kids;
    std::fflush(nullptr);
    for (size_t i = 0; i < commands.size(); ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 0) _exit(9);  // all start when the pipe closes
        if (chdir(dir_.path().c_str()) != 0) _exit(9);
        const std::string err = dir_.file(".err" + std::to_string(i));
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(fd, 2);
        const std::string program = DbftoolPath();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : commands[i]) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(9);
      }
      kids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    int failed = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
      int status = 0;
      waitpid(kids[i], &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++failed;
        failures_ += ReadText(dir_.file(".err" + std::to_string(i)));
      }
      std::remove(dir_.file(".err" + std::to_string(i)).c_str());
    }
    return failed;
  }

  // NAME -> memo text of every record of FILE (NAME:C first, TEXT:M last);
  // a name listed twice is counted in `doubled`.
  std::map<std::string, std::string> Memos(const std::string& file, int* doubled) {
    std::map<std::string, std::string> out;
    *doubled = 0;
    const ToolResult r = run({"list", "--csv", file});
    EXPECT_EQ(r.status, 0) << r.err;
    size_t start = r.out.find("\r\n") + 2;  // after the heading
    while (start < r.out.size()) {
      const size_t end = r.out.find("\r\n", start);
      const std::string line = r.out.substr(start, end - start);
      start = end + 2;
      const size_t comma = line.find(',');  // after the deletion mark
      const std::string name = line.substr(comma + 1, line.find(',', comma + 1) - comma - 1);
      const std::string memo = line.substr(line.rfind(',') + 1);
      if (!out.emplace(name, memo).second) ++*doubled;
    }
    return out;
  }

  std::string failures_;
};

// Appends with memo texts racing packs: each appended record points at its
// own text, in the DBT the pack left.
TEST_F(DbftoolShareTest, AppendsWithMemosRacingPacksKeepEveryTextWithItsRecord) {
  for (int round = 0; round < 4; ++round) {
    const std::string file = "race" + std::to_string(round) + ".dbf";
    ok({"create", file, "NAME:C:12", "TEXT:M"});
    std::map<std::string, std::string> want;
    for (int i = 1; i <= 12; ++i) {
      const std::string name = "s" + std::to_string(i);
      ok({"append", file, name, "memo " + name + std::string(static_cast<size_t>(i * 15), 'x')});
      if (i % 2 == 0) ok({"delete", file, std::to_string(i)});
      else want[name] = "memo " + name + std::string(static_cast<size_t>(i * 15), 'x');
    }
    std::vector<std::vector<std::string>> commands;
    for (int k = 0; k < 10; ++k) {
      const std::string name = "a" + std::to_string(k);
      commands.push_back({"append", file, name, "memo " + name});
      want[name] = "memo " + name;
      if (k % 4 == 1) commands.push_back({"pack", file});
    }
    EXPECT_EQ(RunTogether(commands), 0) << failures_;
    int doubled = 0;
    EXPECT_EQ(Memos(file, &doubled), want) << "round " << round;
    EXPECT_EQ(doubled, 0);
  }
}

// Replaces of a field and of a memo racing packs: a replace changes the
// record under the number it was given in the file as it is then, never
// writes back a record it read before the pack.
TEST_F(DbftoolShareTest, ReplacesRacingPacksChangeOnlyTheRecordTheyRead) {
  for (int round = 0; round < 4; ++round) {
    const std::string file = "repl" + std::to_string(round) + ".dbf";
    ok({"create", file, "NAME:C:8", "N:N:4", "TEXT:M"});
    std::set<std::string> names;
    for (int i = 1; i <= 16; ++i) {
      const std::string name = "r" + std::to_string(i);
      ok({"append", file, name, "0", "memo " + name});
      if (i % 4 == 2) ok({"delete", file, std::to_string(i)});
      else names.insert(name);
    }
    std::vector<std::vector<std::string>> commands;
    for (int k = 1; k <= 12; ++k) {
      // Record numbers that stay in range after the pack (12 records).
      if (k % 2) commands.push_back({"replace", file, std::to_string(k), "N", std::to_string(k)});
      else commands.push_back({"replace", file, std::to_string(k), "TEXT", "again"});
      if (k % 5 == 1) commands.push_back({"pack", file});
    }
    EXPECT_EQ(RunTogether(commands), 0) << failures_;
    int doubled = 0;
    const auto got = Memos(file, &doubled);
    EXPECT_EQ(doubled, 0) << "round " << round;
    std::set<std::string> got_names;
    for (const auto& [name, memo] : got) {
      got_names.insert(name);
      EXPECT_TRUE(memo == "memo " + name || memo == "again") << name << ": " << memo;
    }
    EXPECT_EQ(got_names, names) << "round " << round;
  }
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Pack, create and the writers of a memo file through symbolic links: the
// target is written, its DBT lies beside it, the link stays a link and
// nothing appears beside the link.
TEST_F(DbftoolShareTest, LinksAreFollowedAndStayLinks) {
  struct Case {
    const char* what;
    const char* link;    // made in the test folder
    const char* target;  // what the link holds (relative to the link)
    bool chain;          // the link names another link, which names the target
  };
  const Case cases[] = {
      {"a relative link into another folder", "L.DBF", "real/T.DBF", false},
      {"an absolute link", "ABS.DBF", "", false},
      {"a chain of two links", "C.DBF", "real/CH.DBF", true},
      {"a lower-case link to a lower-case file", "low.dbf", "real/low2.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.file("real"));
    const std::string target_rel = *c.target ? c.target : "real/ABS.DBF";
    const std::string target = dir.file(target_rel);
    const std::string link = dir.file(c.link);
    if (c.chain) {
      ASSERT_EQ(symlink(target_rel.c_str(), dir.file("HOP.DBF").c_str()), 0);
      ASSERT_EQ(symlink("HOP.DBF", link.c_str()), 0);
    } else {
      ASSERT_EQ(symlink(*c.target ? c.target : target.c_str(), link.c_str()), 0);
    }
    auto tool = [&](const std::vector<std::string>& args) { return Dbftool(args, dir); };
    // Create through the dangling link, then append, delete and pack through it.
    ToolResult r = tool({"create", c.link, "NAME:C:8", "TEXT:M"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 1; i <= 6; ++i) {
      r = tool({"append", c.link, "n" + std::to_string(i), "text " + std::to_string(i)});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    ASSERT_EQ(tool({"delete", c.link, "2"}).status, 0);
    ASSERT_EQ(tool({"replace", c.link, "3", "TEXT", "three"}).status, 0);
    r = tool({"pack", c.link});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(IsLink(link));
    if (c.chain) {
      EXPECT_TRUE(IsLink(dir.file("HOP.DBF")));
    }
    struct stat st {};
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const std::string dbt = fs::path(target).replace_extension(fs::path(target).extension() == ".dbf" ? ".dbt" : ".DBT");
    ASSERT_EQ(lstat(dbt.c_str(), &st), 0) << dbt;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Beside the link: only the link (and the chain's hop).
    size_t beside = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "real" && e.path().filename().string()[0] != '.') ++beside;
    EXPECT_EQ(beside, c.chain ? 2u : 1u);
    // The packed pair reads back through the link and through the target.
    for (const std::string& name : {std::string(c.link), target}) {
      r = tool({"list", "--csv", name});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "DELETED,NAME,TEXT\r\n,n1,text 1\r\n,n3,three\r\n,n4,text 4\r\n,n5,text 5\r\n,n6,text 6\r\n");
    }
    // create --force through the link replaces the target.
    r = tool({"create", "--force", c.link, "A:C:2", "B:M"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(IsLink(link));
    r = tool({"append", c.link, "x", "memo x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tool({"memo", target, "1", "B"}).out, "memo x\n");
  }
}

}  // namespace
}  // namespace zynex::test
