// Test fixture: a fresh headless machine and fresh library state per test
// (ResetRuntime() before and after, the keyboard layer started).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/machine.h"

namespace zynex::test {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::HeadlessConsole& console() { return *console_; }
  platform::Machine& machine() { return platform::machine(); }
  // Text of one display row (0-based), code page 437 bytes, trailing blanks kept.
  std::string row_text(int row) const;
  uint8_t attr_at(int col, int row) const;
  uint8_t char_at(int col, int row) const;

 private:
  platform::HeadlessConsole* console_ = nullptr;
};

// The whole contents of a file (empty when it cannot be read).
std::string ReadText(const std::string& path);

// A scratch directory removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
 private:
  std::string path_;
};

}  // namespace zynex::test
