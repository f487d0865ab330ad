// sqztool png: a known screen drawn 8x16 a cell in the CGA palette, read
// back with libpng: the size, and pixels of cells whose colours are known.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/dbftool_run.h"
#include "tests/tools/png_read.h"

namespace zynex::test {
namespace {

const std::string kTool = std::string(ZYNEX_BINARY_DIR) + "/tools/sqztool/sqztool";
const char kFont[] = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";

// The chunk types of a PNG file, in order.
std::vector<std::string> ChunkTypes(const std::string& file) {
  std::vector<std::string> types;
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t len = static_cast<size_t>(static_cast<uint8_t>(file[at])) << 24 |
                       static_cast<size_t>(static_cast<uint8_t>(file[at + 1])) << 16 |
                       static_cast<size_t>(static_cast<uint8_t>(file[at + 2])) << 8 | static_cast<uint8_t>(file[at + 3]);
    types.push_back(file.substr(at + 4, 4));
    at += 12 + len;
  }
  return types;
}

class SqzPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no console font: install console-setup-linux (scripts/deps.sh)";
  }
  ToolResult sqztool(const std::vector<std::string>& args) { return RunProgram(kTool, args, dir_); }
  TempDir dir_;
};

// A full block in yellow on blue, a blank, and a blinking "B" in red on
// light grey: a screen whose blink bit blinks shows the grey and blinks the
// B, one whose blink bit brightens the background shows white.
TEST_F(SqzPngTest, CellsInTheCgaPaletteAtEachScale) {
  std::ofstream(dir_.file("in.txt"), std::ios::binary) << "\x1b[1;33;44m\xE2\x96\x88 \x1b[0;5;31;47mB\x1b[0m";
  ASSERT_EQ(sqztool({"import", "in.txt", "-o", "S.SQZ"}).status, 0);
  const ToolResult made = sqztool({"png", "S.SQZ", "s.png"});
  ASSERT_EQ(made.status, 0) << made.err;
  const Png one = ReadPng(dir_.file("s.png"));
  ASSERT_EQ(one.width, 640);
  ASSERT_EQ(one.height, 400);
  EXPECT_EQ(one.at(0, 0), 0xFFFF55u) << "the block's pixels are all foreground";
  EXPECT_EQ(one.at(7, 15), 0xFFFF55u);
  EXPECT_EQ(one.at(8, 0), 0x0000AAu) << "a blank is background";
  EXPECT_EQ(one.at(16, 0), 0xAAAAAAu) << "the blinking cell's background";
  EXPECT_EQ(one.at(17, 7), 0xAA0000u) << "the B's stem, shown";
  EXPECT_EQ(one.at(639, 399), 0x000000u);
  // The blinking cell blinks: an animated PNG whose second frame shows the
  // cells without the blinking text (libpng above read the first).
  const std::vector<std::string> animated = {"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"};
  EXPECT_EQ(ChunkTypes(ReadText(dir_.file("s.png"))), animated);

  // The same screen with bright backgrounds, twice the size.
  std::string json = sqztool({"dump", "S.SQZ"}).out;
  json.replace(json.find("\"bright\": 0"), 11, "\"bright\": 1");
  std::ofstream(dir_.file("b.json"), std::ios::binary) << json;
  ASSERT_EQ(sqztool({"build", "b.json", "B.SQZ"}).status, 0);
  ASSERT_EQ(sqztool({"png", "--scale", "2", "B.SQZ", "b.png"}).status, 0);
  const Png two = ReadPng(dir_.file("b.png"));
  ASSERT_EQ(two.width, 1280);
  ASSERT_EQ(two.height, 800);
  EXPECT_EQ(two.at(15, 31), 0xFFFF55u);
  EXPECT_EQ(two.at(33, 1), 0xFFFFFFu) << "bright white background";
  EXPECT_EQ(two.at(35, 15), 0xAA0000u);
  const std::vector<std::string> still = {"IHDR", "IDAT", "IEND"};
  EXPECT_EQ(ChunkTypes(ReadText(dir_.file("b.png"))), still) << "nothing blinks on a bright-background screen";
}

TEST_F(SqzPngTest, ALibraryScreenByNameAndTheRefusals) {
  const std::string lib = std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/DEMO.TXL";
  ASSERT_EQ(sqztool({"png", lib, "about", "a.png"}).status, 0);
  const Png about = ReadPng(dir_.file("a.png"));
  EXPECT_EQ(about.width % 8, 0);
  EXPECT_EQ(about.height % 16, 0);
  EXPECT_GT(about.width, 0);
  const struct { std::vector<std::string> args; int status; std::string err; } cases[] = {
      {{"png", lib, "NOSUCH", "x.png"}, 1, "sqztool: " + lib + " NOSUCH: "},
      {{"png", "missing.sqz", "x.png"}, 1, "sqztool: missing.sqz: no such file"},
      {{"png", "--scale", "9", lib, "ABOUT", "x.png"}, 2, "sqztool: png: --scale needs a whole number from 1 to 8"},
      {{"png", "x.png"}, 2, "sqztool: png: give SCREEN OUT.png, or LIBRARY NAME OUT.png"},
      {{"png", "--font", lib, lib, "ABOUT", "x.png"}, 1, "sqztool: " + lib + ": not a PSF console font"},
  };
  for (const auto& c : cases) {
    const ToolResult r = sqztool(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("x.png")));
}

}  // namespace
}  // namespace zynex::test
