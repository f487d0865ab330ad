// sqztool as a program: dump and build round trips, text output, bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

// Drives the tool through the shell and compares what it writes with images built or parsed by the
// screen library in the test itself. Most tests follow one path: write an input file into the
// temporary directory, run a command, check its status and messages, then read the result back.
// Round trips go from image to JSON to image and must give identical bytes. The error cases also
// check that nothing usable was written.
const std::string kTool = std::string(ZYNEX_BINARY_DIR) + "/tools/sqztool/sqztool";

struct Outcome {
  // Stays -1 when the shell could not be started, and is also used for a program ended by a
  // signal, so it can't be mistaken for an exit status.
  int code = -1;
  std::string out, err;
};

// Standard output comes through the pipe and standard error through a file, which keeps the two
// apart. The arguments reach the shell unquoted, so paths in them must not hold blanks or shell
// characters. Each run overwrites stderr.txt.
Outcome run(const std::string& args, const test::TempDir& dir) {
  const std::string err_file = dir.file("stderr.txt");
  Outcome r;
  FILE* p = popen((kTool + " " + args + " 2>" + err_file).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Waits for the program to end, so its error file is complete before it is read below.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(err_file);
  r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return r;
}

// A file that can't be opened gives an empty vector, so comparing it with real contents fails
// instead of crashing.
std::vector<uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::vector<uint8_t>& data) {
  // The temporary stream is closed at the end of the statement, so the data is on file before the
  // next command runs.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
}

void write_text(const std::string& path, const std::string& s) { std::ofstream(path) << s; }

// Fills an 80x66 buffer, enough for the largest screen. The same seed gives the same cells, so a
// failing case can be repeated from its number.
std::vector<uint8_t> random_cells(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> cells(80 * 66 * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    // About three cells in four repeat the one before, which makes runs for the squeezing to work
    // on; the others are random and break them up. The first cell has no predecessor, and i - 2
    // would wrap around at 0.
    if (i > 0 && rng() % 4 != 0) {
      cells[i] = cells[i - 2];
      cells[i + 1] = cells[i - 1];
    } else {
      cells[i] = static_cast<uint8_t>(rng());
      // The attribute is forced to 0 about one time in three, so zero bytes come up far more often
      // than by chance.
      cells[i + 1] = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : rng());
    }
  }
  return cells;
}

class SqzToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "sqztool not built";
  }
  test::TempDir dir;
};

TEST_F(SqzToolTest, DumpThenBuildGivesTheSameBytes) {
  FieldRecord f;
  f.col = 12;
  f.row = 4;
  f.name = "CUSTOMER";
  f.picture = "@! \x8E";  // a code page 437 letter
  f.get = 1;
  f.length = 20;
  f.type = "C";
  FieldBytes with_junk = EncodeField(f);
  with_junk[30] = 0x55;  // bytes past a string's length survive through "raw"
  // The second record is all defaults, so both a filled and an empty one make the round trip.
  const std::vector<FieldBytes> fields = {with_junk, EncodeField(FieldRecord{})};
  SqzSaveOptions menu;
  menu.has_menu = true;
  menu.menu = {11, 3, 30, 8};
  menu.bar = 0x4E;
  menu.border = 9;
  menu.bright = true;
  // Rectangles are left, top, right, bottom, counted from 1. The cases mix full screens of each
  // size with parts of a screen, such as columns 5 to 6 of rows 30 to 44, which only exist on a
  // screen longer than 25 lines.
  const struct {
    ImageRect rect;
    int size_type;
    SqzSaveOptions opts;
  } cases[] = {
      {{1, 1, 80, 25}, kFull25, menu}, {{1, 2, 80, 25}, kFull24, {}}, {{1, 1, 80, 43}, kFull43, {}},
      {{1, 1, 80, 50}, kFull50, menu}, {{1, 1, 80, 60}, kFull60, {}}, {{1, 1, 80, 66}, kFull66, {}},
      {{10, 2, 40, 12}, kFull25, menu}, {{1, 1, 80, 24}, kFull25, {}}, {{5, 30, 6, 44}, kFull50, {}},
  };
  int k = 0;
  for (const auto& c : cases) {
    const auto cells = random_cells(static_cast<uint32_t>(++k));
    // The view has 66 rows in every case; the rectangle picks the part that is saved.
    const auto file = BuildSqzFile(CellView{cells.data(), 66}, c.rect, c.size_type, fields, c.opts);
    write(dir.file("in.sqz"), file);
    const Outcome dump = run("dump " + dir.file("in.sqz"), dir);
    ASSERT_EQ(dump.code, 0) << dump.err;
    write_text(dir.file("in.json"), dump.out);
    const Outcome build = run("build " + dir.file("in.json") + " " + dir.file("out.sqz"), dir);
    ASSERT_EQ(build.code, 0) << build.err;
    // Comparing whole files also covers header bytes and field padding that no parsed value would
    // show.
    EXPECT_EQ(read(dir.file("out.sqz")), file) << "case " << k;
  }
}

TEST_F(SqzToolTest, BuildFromNamedFieldsAndText) {
  write_text(dir.file("s.json"), R"({
    "top": 2, "left": 3, "bottom": 3, "right": 6, "type": 0, "lines": 25,
    "bar": 31, "menu": null,
    "cells": ["48074907201E21cf", "C407C407C407C407"],
    "fields": [{"col": 3, "row": 2, "name": "NÄME", "get": 1, "length": 4, "type": "C", "valid": "x>1"}]
  })");
  ASSERT_EQ(run("build " + dir.file("s.json") + " " + dir.file("s.sqz"), dir).code, 0);
  const auto file = read(dir.file("s.sqz"));
  SqzImage img;
  ASSERT_EQ(ParseSqz(file, img), SqzStatus::kOk);
  // The JSON names top 2, left 3, bottom 3 and right 6, while the rectangle holds left and top
  // first.
  EXPECT_EQ(img.rect, (ImageRect{3, 2, 6, 3}));
  EXPECT_EQ(img.bar, 31);
  // One field record takes 183 bytes, so this also says that exactly one was written. The
  // fixed-size span below depends on it.
  ASSERT_EQ(img.fields_length, 183u);
  const FieldRecord f = DecodeField(std::span<const uint8_t, 183>(file.data() + img.fields_offset, 183));
  // The UTF-8 letter in the JSON is stored as its single code page 437 byte, 8E.
  EXPECT_EQ(f.name, "N\x8E" "ME");
  EXPECT_EQ(f.valid, "x>1");
  // The JSON gives no colour for the field, so 7 is the value that build fills in.
  EXPECT_EQ(f.fg, 7);

  // The dump gives cells in lowercase hex and the bright flag as 0 or 1.
  Outcome dump = run("dump " + dir.file("s.sqz"), dir);
  ASSERT_EQ(dump.code, 0) << dump.err;
  // The input was written as 21cf with a capital E in 1E and comes back all lowercase.
  EXPECT_NE(dump.out.find(R"("48074907201e21cf",)"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find(R"("c407c407c407c407")"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find(R"("bright": 0,)"), std::string::npos) << dump.out;
  auto bright = file;
  // A stored 2 must still be shown as 1: the dump reports whether the flag is set, not its byte.
  bright[27] = 2;
  write(dir.file("b.sqz"), bright);
  dump = run("dump " + dir.file("b.sqz"), dir);
  EXPECT_NE(dump.out.find(R"("bright": 1,)"), std::string::npos) << dump.out;

  const Outcome text = run("text " + dir.file("s.sqz"), dir);
  EXPECT_EQ(text.code, 0);
  // The text form drops the attributes and turns each C4 byte into the line character U+2500.
  EXPECT_EQ(text.out, "HI !\n\u2500\u2500\u2500\u2500\n");
  const Outcome ansi = run("ansi " + dir.file("s.sqz"), dir);
  EXPECT_EQ(ansi.code, 0);
  // 1Eh: yellow (IRGB 14 -> ANSI bright 3) on blue (1 -> 4); CFh blinks.
  EXPECT_NE(ansi.out.find("\x1b[0;93;44m "), std::string::npos) << ansi.out;
  // CFh is 1100 1111 in binary: the top bit blinks, the next three give background 4, red (ANSI
  // 41), and the low four give foreground 15, bright white (97).
  EXPECT_NE(ansi.out.find("\x1b[0;97;41;5m!"), std::string::npos) << ansi.out;
  // Colours are reset before the line break, so they don't run on into the rest of the terminal
  // line.
  EXPECT_NE(ansi.out.find("\x1b[0m\n"), std::string::npos);
}

TEST_F(SqzToolTest, JsonEscapesInFieldTextsBecomeTheirPcGlyphs) {
  // \u escapes of one, two and three UTF-8 bytes.
  write_text(dir.file("e.json"), R"({
    "top": 1, "left": 1, "bottom": 1, "right": 4, "type": 0, "lines": 25, "bar": 7, "menu": null,
    "cells": ["4107420743074407"],
    "fields": [{"col": 1, "row": 1, "name": "N\u00c4ME", "get": 1, "length": 4, "type": "C",
                "valid": "x\u003e\u2500\u2560"}]
  })");
  ASSERT_EQ(run("build " + dir.file("e.json") + " " + dir.file("e.sqz"), dir).code, 0);
  const auto file = read(dir.file("e.sqz"));
  SqzImage img;
  ASSERT_EQ(ParseSqz(file, img), SqzStatus::kOk);
  const FieldRecord f = DecodeField(std::span<const uint8_t, 183>(file.data() + img.fields_offset, 183));
  EXPECT_EQ(f.name, "N\x8E" "ME");
  // U+003E is plain ASCII and stays as it is; U+2500 and U+2560 become the single bytes C4 and CC.
  EXPECT_EQ(f.valid, "x>\xC4\xCC");
}

TEST_F(SqzToolTest, BadInputExitsNonZeroWithTheLibraryText) {
  write(dir.file("bad.sqz"), {'S', 9, 1, 2, 3});
  Outcome r = run("dump " + dir.file("bad.sqz"), dir);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("Invalid Tessora SQZ Format"), std::string::npos) << r.err;
  // Standard output must stay empty, so that a redirected dump never holds half a result.
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(run("text " + dir.file("missing.sqz"), dir).code, 0);
  r = run("dump " + dir.path(), dir);  // a directory: an error, not a crash
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  // A data field area that is not whole records: the records cannot be read.
  std::vector<uint8_t> cells(80 * 66 * 2, 7);
  auto odd_area = BuildSqzFile(CellView{cells.data(), 66}, {1, 1, 4, 2}, kFull25, {}, {});
  const size_t end = odd_area.size();
  // 200 bytes are one record of 183 and 17 left over. The two header bytes set below give the
  // area's start and length; each takes only a low byte, which is enough because the image of
  // eight equal cells is short.
  odd_area.resize(end + 200, 0);
  odd_area[6] = static_cast<uint8_t>(end);
  odd_area[8] = 200;
  write(dir.file("odd.sqz"), odd_area);
  for (const char* cmd : {"dump ", "text "}) {
    r = run(cmd + dir.file("odd.sqz"), dir);
    EXPECT_NE(r.code, 0) << cmd;
    EXPECT_NE(r.err.find("The SQZ file has the wrong size GET area. Cannot read the GET records."), std::string::npos)
        << r.err;
  }

  // Each text has one thing wrong. The second, for example, is two columns wide and so needs eight
  // hex digits in its row, but gives four.
  const struct {
    const char* json;
    const char* says;
  } bad_json[] = {
      {"{", "line 1"},
      {R"({"top": 1, "left": 1, "bottom": 1, "right": 2, "cells": ["4107"]})", "hex digits"},
      {R"({"top": 1, "left": 1, "bottom": 2, "right": 2, "cells": ["41074107"]})", "one string per row"},
      {R"({"top": 0, "left": 1, "bottom": 1, "right": 1, "cells": ["4107"]})", "\"top\""},
      {R"({"top": 1, "left": 1, "bottom": 1, "right": 1, "type": 2, "cells": ["4107"]})", "does not match"},
      {R"({"top": 1, "left": 1, "bottom": 1, "right": 1, "lines": 30, "cells": ["4107"]})", "\"lines\""},
      {R"({"top": 1, "left": 1, "bottom": 1, "right": 1, "cells": ["4107"], "fields": [{"raw": "00"}]})", "183"},
  };
  for (const auto& b : bad_json) {
    write_text(dir.file("b.json"), b.json);
    r = run("build " + dir.file("b.json") + " " + dir.file("b.sqz"), dir);
    EXPECT_NE(r.code, 0) << b.json;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    // The cases share the output name, so the file must stay absent through all of them.
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.sqz"))) << b.json;
  }
  // An unknown command has its own status, 2, apart from the 1 given for input that can't be read.
  EXPECT_EQ(run("frobnicate", dir).code, 2);
}

TEST_F(SqzToolTest, DemoScreensRebuildFromTheirJson) {
  const std::filesystem::path demo = std::filesystem::path(ZYNEX_SOURCE_DIR) / "examples" / "demo";
  int seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(demo)) {
    if (e.path().extension() != ".json") continue;
    std::filesystem::path sqz = e.path();
    sqz.replace_extension(".SQZ");
    ASSERT_TRUE(std::filesystem::exists(sqz)) << sqz;
    ASSERT_EQ(run("build " + e.path().string() + " " + dir.file("d.sqz"), dir).code, 0) << e.path();
    EXPECT_EQ(read(dir.file("d.sqz")), read(sqz.string())) << e.path();
    ++seen;
  }
  // Fails when the directory held too few screens, since the loop alone would pass with none.
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace zynex
