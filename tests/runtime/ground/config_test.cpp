#include "runtime/ground/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace zynex {
namespace {

// Sets or unsets a variable for the test, restoring it afterwards.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvScope() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigPathTest, OneRuleForEveryProgram) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* program;
    const char* path;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "tessora", "/cfg/tessora/tessora.cfg"},
      {"", "/home/u", "pellora", "/home/u/.config/pellora/pellora.cfg"},
      {nullptr, "/home/u", "trovex", "/home/u/.config/trovex/trovex.cfg"},
      {nullptr, "", "zybox", "./.config/zybox/zybox.cfg"},
  };
  for (const Case& c : cases) {
    EnvScope xdg("XDG_CONFIG_HOME", c.xdg);
    EnvScope home("HOME", c.home);
    EXPECT_EQ(ConfigFilePath(c.program), c.path) << c.program;
  }
}

TEST(ConfigPathTest, WriteMakesTheDirectoryAndReadGivesTheBytesBack) {
  test::TempDir dir;
  EnvScope xdg("XDG_CONFIG_HOME", (dir.path() + "/deep/er").c_str());
  std::vector<uint8_t> read;
  EXPECT_FALSE(ReadConfigFile("tessora", &read, 100));
  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  EXPECT_EQ(WriteConfigFile("tessora", bytes.data(), bytes.size()), "");
  ASSERT_TRUE(ReadConfigFile("tessora", &read, 100));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(ReadConfigFile("tessora", &read, 4));  // larger than the reader takes
}

}  // namespace
}  // namespace zynex
