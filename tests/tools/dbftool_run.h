// Runs the dbftool executable for the tool tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace zynex::test {

// Builds a shell command line, runs it in a scratch directory and returns exit status, standard
// output and standard error as separate strings. Dbftool applies RunProgram to the built
// executable; a status of -1 means the command could not be started or did not exit normally.
struct ToolResult {
  int status = -1;  // exit status
  std::string out, err;
};

// A single quote cannot appear inside single quotes, so it closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q.push_back(c);
  }
  return q + "'";
}

// Runs `program` with `args` in directory `cwd`, capturing both outputs.
inline ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const TempDir& cwd) {
  const std::string err_file = cwd.file(".stderr");
  std::string cmd = "cd " + ShellQuote(cwd.path()) + " && " + ShellQuote(program);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  // popen captures only standard output, so standard error goes through a file, which is removed
  // afterwards to keep it out of the test's directory.
  cmd += " 2>" + ShellQuote(err_file);
  ToolResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = ReadText(err_file);
  std::remove(err_file.c_str());
  return r;
}

inline std::string DbftoolPath() { return std::string(ZYNEX_BINARY_DIR) + "/tools/dbftool/dbftool"; }

inline ToolResult Dbftool(const std::vector<std::string>& args, const TempDir& cwd) {
  return RunProgram(DbftoolPath(), args, cwd);
}

// A test that runs dbftool in a scratch folder of its own.
class DbftoolFixture : public ::testing::Test {
 protected:
  ToolResult run(const std::vector<std::string>& args) { return Dbftool(args, dir_); }
  // Runs a command that must succeed without a word on standard error and
  // returns its standard output.
  std::string ok(const std::vector<std::string>& args) {
    ToolResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(r.err, "") << args[0];
    return r.out;
  }
  TempDir dir_;
};

}  // namespace zynex::test
