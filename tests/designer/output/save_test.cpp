// Saving a screen: the SQZ file of every size read back byte for byte, the
// backups and the report, the overwrite descriptions, the text copy and the
// RUN file.
#include "designer/output/save.h"

#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/dbf.h"
#include "runtime/database/vfile.h"
#include "tests/support/headless.h"

namespace tessora::output {
namespace {

namespace dos = zynex::platform::dos;
using zynex::test::ReadText;

// Runs SaveScreen inside a temporary directory and compares the files it leaves and the report it
// returns with expected values. The fixture fills one 80 by 66 buffer of character and attribute
// pairs; Request() wraps it in a SaveRequest, which a test adjusts before saving, and Stripped()
// takes the directory path out of the report so that it can be compared as fixed text. The SQZ
// test then goes the other way, from parsing through decoding to rebuilding. A request's screen
// view points into cells_, so it must not outlive the fixture. The overwrite test needs no fixture
// and passes header bytes straight to ExistingFileDescription.
class SaveTest : public zynex::test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    zynex::db::InitDbfEngine();
    zynex::db::InitVirtualFiles();
    cells_.resize(80 * 66 * 2);
    // Even bytes cycle through the 23 letters A to W, which does not divide 80, so neighbouring
    // rows differ. Every third row has the constant attribute 0x17, while the others hold 0x4E
    // broken by a 0x00 in every seventh cell, giving the squeezer both long runs and
    // interruptions.
    for (size_t i = 0; i < cells_.size(); i += 2) {
      cells_[i] = static_cast<uint8_t>('A' + (i / 2) % 23);
      cells_[i + 1] = static_cast<uint8_t>(i / 160 % 3 == 0 ? 0x17 : i % 7 == 0 ? 0x00 : 0x4E);
    }
  }
  void TearDown() override {
    HeadlessTest::TearDown();
  }
  SaveRequest Request(int size_type, zynex::ImageRect rect) {
    SaveRequest r;
    r.dir = dir_.path() + "/";
    r.base = "MAIN";
    r.screen = zynex::CellView{cells_.data(), 66};
    r.size_type = size_type;
    r.rect = rect;
    return r;
  }
  std::string Stripped(std::string report) {
    const std::string dir = dir_.path() + "/";
    // Searching again from the start after each erase removes repeated paths too, since a report
    // can name several files.
    for (size_t at; (at = report.find(dir)) != std::string::npos;) report.erase(at, dir.size());
    return report;
  }
  std::vector<uint8_t> cells_;
  zynex::test::TempDir dir_;
};

zynex::FieldRecord Field(int col, int row, const std::string& name) {
  zynex::FieldRecord f;
  f.col = static_cast<int16_t>(col);
  f.row = static_cast<int16_t>(row);
  f.name = name;
  f.get = 1;
  f.length = 5;
  f.type = "C ";
  return f;
}

TEST_F(SaveTest, EverySizeAndSubScreensReadBackByteForByte) {
  struct Case {
    int size_type;
    zynex::ImageRect rect;
    int stored_type;
    const char* report;
  };
  // Rectangles are left, top, right, bottom, one-based and inclusive: {3, 2, 50, 20} gives 20 - 2
  // + 1 = 19 rows and 50 - 3 + 1 = 48 columns. A part of the screen is stored as type 0 whatever
  // size_type was requested. The last case lies outside the menu area set below, so its report
  // lacks "with Menu".
  const std::vector<Case> cases = {
      {1, {1, 1, 80, 24}, 1, ";Saved the 24 line Full Screen (24 Rows) with Menu to MAIN.SQZ"},
      {2, {1, 1, 80, 25}, 2, ";Saved the 25 line Full Screen (25 Rows) with Menu to MAIN.SQZ"},
      {3, {1, 1, 80, 43}, 3, ";Saved the 43 line Full Screen (43 Rows) with Menu to MAIN.SQZ"},
      {4, {1, 1, 80, 50}, 4, ";Saved the 50 line Full Screen (50 Rows) with Menu to MAIN.SQZ"},
      {5, {1, 1, 80, 60}, 5, ";Saved the 60 line Full Screen (60 Rows) with Menu to MAIN.SQZ"},
      {6, {1, 1, 80, 66}, 6, ";Saved the 66 line Full Screen (66 Rows) with Menu to MAIN.SQZ"},
      {2, {3, 2, 50, 20}, 0, ";Saved the Sub-Screen (19 Rows by 48 Cols) with Menu to MAIN.SQZ"},
      {2, {30, 10, 79, 12}, 0, ";Saved the Sub-Screen (3 Rows by 50 Cols) to MAIN.SQZ"},
  };
  for (const Case& c : cases) {
    SaveRequest r = Request(c.size_type, c.rect);
    // Each case overwrites the MAIN.SQZ of the one before; with backups on, the report would also
    // carry the erase and rename clauses.
    r.backup = false;
    r.fields = {Field(5, 3, "inside"), Field(40, 11, "other")};
    r.options.has_menu = true;
    r.options.menu = {5, 4, 20, 8};
    r.options.bar = 0x2F;
    const SaveOutcome out = SaveScreen(r, {});
    ASSERT_TRUE(out.saved) << c.report;
    EXPECT_EQ(Stripped(out.report), c.report);
    const std::string file = ReadText(dir_.file("MAIN.SQZ"));
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    zynex::SqzImage img;
    ASSERT_EQ(zynex::ParseSqz(bytes, img, true), zynex::SqzStatus::kOk) << c.report;
    EXPECT_EQ(img.type, c.stored_type);
    // Starts as zeros, so a cell the decoder misses cannot match by chance: the letters in cells_
    // are never zero.
    std::vector<uint8_t> back(80 * 66 * 2, 0);
    // Decoding at the image's own corner puts the cells back at their original coordinates, so
    // both buffers can be compared with one index.
    const zynex::ImageRect at = zynex::SqzCellRect(img);
    ASSERT_TRUE(zynex::DecodeSqzCells(bytes, img, at.left, at.top, zynex::Canvas{back.data(), 66}, nullptr));
    std::vector<zynex::FieldBytes> fields;
    // Field records are 183 bytes each and are copied raw, so the rebuild below gets exactly what
    // the file held.
    for (size_t off = img.fields_offset; off < img.fields_offset + img.fields_length; off += 183) {
      zynex::FieldBytes f;
      std::copy_n(bytes.begin() + static_cast<long>(off), 183, f.begin());
      fields.push_back(f);
    }
    // The same screen squeezed again from what was read gives the same file.
    const auto again = zynex::BuildSqzFile(zynex::CellView{back.data(), 66}, c.rect, c.size_type, fields,
                                           zynex::SqzSaveOptions{0, false, 0x2F, img.has_menu, img.menu});
    // Equality depends on the rebuild using the same bar value, 0x2F, as the request; the menu
    // comes from the parsed image.
    EXPECT_EQ(again, bytes) << c.report;
    for (int row = c.rect.top; row <= c.rect.bottom; ++row) {
      for (int col = c.rect.left; col <= c.rect.right; ++col) {
        const size_t i = (static_cast<size_t>(row - 1) * 80 + col - 1) * 2;
        ASSERT_EQ(back[i], cells_[i]);
        ASSERT_EQ(back[i + 1], cells_[i + 1]);
      }
    }
  }
}

TEST_F(SaveTest, BackupsAndTheTextCopy) {
  dos::write_file_atomic(dir_.file("MAIN.SQZ"), "old", 3);
  dos::write_file_atomic(dir_.file("MAIN.BAK"), "older", 5);
  // Backup is left at its default here, and the expected report shows that this makes one.
  SaveRequest r = Request(2, {10, 3, 20, 4});
  r.format = 'T';
  const SaveOutcome out = SaveScreen(r, {});
  EXPECT_EQ(Stripped(out.report),
            ";Erased MAIN.BAK;Renamed MAIN.SQZ to MAIN.BAK;Saved the Sub-Screen (2 Rows by 11 Cols) to MAIN.SQZ"
            ";Saved the screen as TEXT  to MAIN.TXT");
  // The former MAIN.SQZ is now the backup, and the "older" content is gone.
  EXPECT_EQ(ReadText(dir_.file("MAIN.BAK")), "old");
  const std::string text = ReadText(dir_.file("MAIN.TXT"));
  // The text copy keeps screen positions: two empty lines for rows 1 and 2, nine spaces before
  // column 10, then the eleven letters without trailing blanks. The first letter is cell 2 * 80 +
  // 9 = 169, and 169 % 23 = 8 gives 'I'. Empty lines up to row 25 complete the 25-line screen.
  std::string expected = "\n\n";
  for (int row = 3; row <= 4; ++row) {
    expected += std::string(9, ' ');
    for (int col = 10; col <= 20; ++col) expected += static_cast<char>(cells_[((row - 1) * 80 + col - 1) * 2]);
    expected += "\n";
  }
  for (int row = 5; row <= 25; ++row) expected += "\n";
  EXPECT_EQ(text, expected);
}

TEST_F(SaveTest, RunFileFormatGeneratesWithTheFieldsInTheRectangle) {
  const std::string tqt = "«SCREEN TYPE»\n«ALL FIELDS»\n«FIELD»\n«END»\n«PUT FIELDS HERE»\n";
  dos::write_file_atomic(dir_.file("T.TQT"), tqt.data(), tqt.size());
  SaveRequest r = Request(2, {3, 2, 50, 20});
  r.format = 'R';
  // Named without the extension, although the file written above is T.TQT.
  r.generate.template_name = dir_.file("T");
  r.fields = {Field(5, 3, "inside"), Field(60, 11, "outside")};
  const SaveOutcome out = SaveScreen(r, {});
  EXPECT_EQ(Stripped(out.report), ";Saved the Sub-Screen (19 Rows by 48 Cols) to MAIN.SQZ;Saved the Run file to MAIN.RUN");
  // The corner is printed row first, so left 3 and top 2 appear as (2, 3). The field in column 60
  // is beyond the right edge, 50, and gets no line.
  EXPECT_EQ(ReadText(dir_.file("MAIN.RUN")), "Sub-Screen, 19 Rows by 48 Cols (2, 3)\ninside\n");
}

TEST(OverwriteQuestion, DescribesTheFileItFinds) {
  struct Case {
    std::vector<uint8_t> head;
    const char* text;
  };
  std::vector<uint8_t> v4sub(36, 0), v4full(36, 0), v4bad(36, 0);
  v4sub[0] = v4full[0] = v4bad[0] = 'S';
  v4sub[1] = v4full[1] = v4bad[1] = 4;
  // Bytes 22 to 25 are top, left, bottom and right: 14 - 5 + 1 = 10 rows and 49 - 10 + 1 = 40
  // columns. Byte 21 stays 0, which marks a sub-screen; the version 3 heads below keep the same
  // four values in bytes 2 to 5.
  v4sub[22] = 5, v4sub[23] = 10, v4sub[24] = 14, v4sub[25] = 49;
  v4full[21] = 3;
  // A size type of 7 is past the six known sizes, so the file counts as foreign despite its valid
  // first two bytes.
  v4bad[21] = 7;
  const std::vector<Case> cases = {
      {{'S', 3, 2, 1, 25, 80}, "Version 3.x Full Screen; Overwrite? "},
      {{'S', 3, 5, 10, 14, 49}, "Version 3.x Sub-Screen (10 Rows by 40 Cols): Overwrite? "},
      {v4sub, "Sub-Screen (10 Rows by 40 Cols); Overwrite? "},
      {v4full, "43 line Full Screen: Overwrite? "},
      {v4bad, "NON Tessora file! Overwrite? "},
      {{'A', 'B', 'C', 'D'}, "NON Tessora file! Overwrite? "},
      {{}, "NON Tessora file! Overwrite? "},
  };
  for (const Case& c : cases) EXPECT_EQ(ExistingFileDescription(c.head), c.text);
}

}  // namespace
}  // namespace tessora::output
