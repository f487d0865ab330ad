// sqztool html as headless Chromium renders it against sqztool png: every
// cell that the picture shows in one colour (a blank or a full block) has
// that colour at its centre on the page, the page's cells sit on a grid of
// one fixed size and its rows are one cell high.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/dbftool_run.h"
#include "tests/tools/png_read.h"

namespace zynex::test {
namespace {

// Checks that a screen has the same colours as a web page and as a picture. Each demo screen is
// extracted from the library into the test's temporary directory, turned by the tool into a PNG
// and an HTML page, and the page is then drawn by the browser. The steps hand their results on as
// files in that directory, so their order matters. A magenta surround marks where the cells end on
// the page, which lets the test measure the cells before it samples their colours.
const std::string kBin = std::string(ZYNEX_BINARY_DIR) + "/tools/";
const std::string kLibrary = std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/DEMO.TXL";
constexpr uint32_t kMagenta = 0xFF00FF;

// Compares the three 8-bit channels separately and lets each differ by at most 3: 0xAA0000 matches
// 0xAD0000 but not 0xAE0000.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 3) return false;
  return true;
}

// Chromium on PATH, or empty.
std::string Chromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::string cmd = std::string("command -v ") + name + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512] = {};
    // fgets gives null when the shell printed nothing, which is how a name that is not on PATH
    // shows up.
    const bool found = p && std::fgets(buf, sizeof buf, p);
    if (p) pclose(p);
    if (found) {
      std::string path(buf);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      return path;
    }
  }
  return {};
}

class SqzHtmlPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = Chromium();
    if (chromium_.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/deps.sh installs Debian's)";
    if (!std::filesystem::exists("/usr/share/consolefonts/FullGreek-VGA16.psf.gz"))
      GTEST_SKIP() << "no console font: install console-setup-linux (scripts/deps.sh)";
  }
  // The page with magenta around the cells and no padding, as Chromium draws it.
  Png Screenshot(const std::string& html, const std::string& png) {
    std::string page;
    {
      std::ifstream in(dir_.file(html), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      page = s.str();
    }
    // Placed last in the head and marked !important, so the rule wins over the page's own styles.
    // Without padding the first cell starts at pixel 0,0, where the test begins to measure.
    page.insert(page.find("</head>"),
                "<style>body, .screen { background: #ff00ff !important; } .screen { padding: 0 !important; }</style>\n");
    std::ofstream(dir_.file("shown.html"), std::ios::binary) << page;
    // A scale factor of 1 makes one CSS pixel one pixel of the image, and the window must be
    // larger than the cells so that magenta shows to their right and below. For 25 rows of 18
    // pixels that is 450 of the 1000 available.
    std::string cmd = "timeout 120 " + ShellQuote(chromium_) +
                      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --hide-scrollbars --force-device-scale-factor=1"
                      " --window-size=1100,1000 --user-data-dir=" + ShellQuote(dir_.file("profile")) +
                      (geteuid() == 0 ? " --no-sandbox" : "") + " --screenshot=" + ShellQuote(dir_.file(png)) +
                      " " + ShellQuote("file://" + dir_.file("shown.html")) + " >/dev/null 2>&1";
    // A failure here does not stop the function; a screenshot that was not written then reads as
    // an empty picture, and the caller's width check ends the test.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadPng(dir_.file(png));
  }
  std::string chromium_;
  TempDir dir_;
};

TEST_F(SqzHtmlPngTest, DemoScreensShowTheColoursOfTheirPictures) {
  for (const std::string name : {"MAIN", "ABOUT", "HELP"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(RunProgram(kBin + "txltool/txltool", {"extract", kLibrary, name, name + ".SQZ"}, dir_).status, 0);
    ASSERT_EQ(RunProgram(kBin + "sqztool/sqztool", {"png", name + ".SQZ", name + ".png"}, dir_).status, 0);
    const ToolResult html = RunProgram(kBin + "sqztool/sqztool", {"html", name + ".SQZ"}, dir_);
    ASSERT_EQ(html.status, 0);
    std::ofstream(dir_.file(name + ".html"), std::ios::binary) << html.out;
    const Png picture = ReadPng(dir_.file(name + ".png"));
    const Png page = Screenshot(name + ".html", name + "-page.png");
    ASSERT_GT(picture.width, 0);
    ASSERT_GT(page.width, 0);
    // The picture has 8x16 pixels a cell, so 640x400 means 80 columns and 25 rows.
    const int cols = picture.width / 8, rows = picture.height / 16;
    // The cells' extent on the page, from its top left corner.
    int width = 0, height = 0;
    while (width < page.width && page.at(width, 0) != kMagenta) ++width;
    while (height < page.height && page.at(0, height) != kMagenta) ++height;
    ASSERT_EQ(height, rows * 18) << "rows exactly one cell high";
    // Kept as a fraction because a character's advance need not be whole pixels. Rounding it would
    // add up along the row and move the samples into neighbouring cells.
    const double cell_w = static_cast<double>(width) / cols;
    ASSERT_GT(cell_w, 6);
    int sampled = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const uint32_t colour = picture.at(c * 8, r * 16);
        bool uniform = true;
        for (int y = 0; y < 16 && uniform; ++y)
          for (int x = 0; x < 8 && uniform; ++x) uniform = picture.at(c * 8 + x, r * 16 + y) == colour;
        // Cells with part of a glyph are left out, since the page's font need not put its strokes
        // on the same pixels as the picture's.
        if (!uniform) continue;
        // The centre keeps clear of the cell's edges: the third row (r = 2) is sampled at y = 2 *
        // 18 + 9 = 45.
        const int x = static_cast<int>((c + 0.5) * cell_w), y = r * 18 + 9;
        EXPECT_TRUE(Near(page.at(x, y), colour)) << "cell " << c + 1 << "," << r + 1 << ": page " << std::hex
                                                  << page.at(x, y) << ", picture " << colour;
        ++sampled;
      }
    }
    // Keeps the test from passing when the loop skipped nearly every cell.
    EXPECT_GT(sampled, 100) << "blank and full cells to compare";
  }
}

}  // namespace
}  // namespace zynex::test
