/*
 * Puts a headless machine in place around each test and offers file helpers that work without one.
 * SetUp gives the console to the machine and TearDown removes both, so the cell readers, which go
 * through the installed machine, work only between the two.
 */
#include "tests/support/headless.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

#include "runtime/ground/errors.h"
#include "runtime/database/browse/start.h"

namespace zynex::test {

void HeadlessTest::SetUp() {
  auto c = std::make_unique<platform::HeadlessConsole>();
  // Taken before the move below empties c; the machine owns the console, this pointer only borrows
  // it.
  console_ = c.get();
  platform::install_machine(std::make_unique<platform::Machine>(std::move(c)));
  ResetRuntime();
  SetHaltThrows(true);
  StartSet units;
  units.display = false;
  StartUnits(units);
}

void HeadlessTest::TearDown() {
  // Files the test left open are closed while its directory still exists.
  ResetRuntime();
  SetHaltThrows(false);
  platform::remove_machine();
  console_ = nullptr;
}

std::string HeadlessTest::row_text(int row) const {
  std::string s;
  const auto& d = platform::machine().display;
  // Byte 0 of a cell is the character, byte 1 its attribute.
  for (int c = 0; c < platform::kCols; ++c) s.push_back(static_cast<char>(d.cell(c, row)[0]));
  return s;
}

uint8_t HeadlessTest::attr_at(int col, int row) const { return platform::machine().display.cell(col, row)[1]; }
uint8_t HeadlessTest::char_at(int col, int row) const { return platform::machine().display.cell(col, row)[0]; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zynex-test-XXXXXX").string();
  // mkdtemp overwrites the X's in tmpl's own buffer and returns that buffer, so path_ copies it
  // before tmpl goes.
  char* p = mkdtemp(tmpl.data());
  if (!p) std::abort();
  path_ = p;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored; an exception leaving a destructor would end
  // the test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace zynex::test
