/*
 * Checks where a program's configuration file is looked for and that written bytes come back
 * unchanged, with the environment replaced for the duration of each case.
 */
#include "runtime/ground/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/scoped_env.h"

namespace zynex {
namespace {

using test::ScopedEnv;

TEST(ConfigPathTest, OneRuleForEveryProgram) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* program;
    const char* path;
  };
  // An empty XDG_CONFIG_HOME counts as unset and falls back to HOME/.config; an empty HOME in turn
  // becomes the current directory.
  const Case cases[] = {
      {"/cfg", "/home/u", "tessora", "/cfg/tessora/tessora.cfg"},
      {"", "/home/u", "pellora", "/home/u/.config/pellora/pellora.cfg"},
      {nullptr, "/home/u", "trovex", "/home/u/.config/trovex/trovex.cfg"},
      {nullptr, "", "zybox", "./.config/zybox/zybox.cfg"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ConfigFilePath(c.program), c.path) << c.program;
  }
}

TEST(ConfigPathTest, WriteMakesTheDirectoryAndReadGivesTheBytesBack) {
  test::TempDir dir;
  // Neither "deep" nor "er" exists yet, so the write has to create the whole chain of directories.
  ScopedEnv xdg("XDG_CONFIG_HOME", (dir.path() + "/deep/er").c_str());
  std::vector<uint8_t> read;
  EXPECT_FALSE(ReadConfigFile("tessora", &read, 100));
  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  // An empty string means success.
  EXPECT_EQ(WriteConfigFile("tessora", bytes.data(), bytes.size()), "");
  ASSERT_TRUE(ReadConfigFile("tessora", &read, 100));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(ReadConfigFile("tessora", &read, 4));  // larger than the reader takes
}

}  // namespace
}  // namespace zynex
