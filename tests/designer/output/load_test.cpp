// Reading saved screens back, with every failure's message, and the merge of
// their data fields into the field list.
#include "designer/output/load.h"

#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "tests/support/headless.h"

namespace tessora::output {
namespace {

namespace dos = zynex::platform::dos;

// Everything apart from the place and the name keeps its default. The merge test relies on this,
// since its expected message shows empty texts, N for the flags and 0 for the numbers.
zynex::FieldRecord At(int col, int row, const std::string& name) {
  zynex::FieldRecord f;
  f.col = static_cast<int16_t>(col);
  f.row = static_cast<int16_t>(row);
  f.name = name;
  return f;
}

// Produces the bytes of a saved sub-screen covering columns 10 to 20 and rows 5 to 8, with the
// fields encoded as the file holds them.
std::vector<uint8_t> SubScreen(std::vector<zynex::FieldRecord> fields) {
  std::vector<uint8_t> cells(80 * 25 * 2, 0x20);
  // Byte (4 * 80 + 9) * 2 = 658 is the character at column 10, row 5, the top left corner of the
  // saved rectangle.
  cells[(4 * 80 + 9) * 2] = 'X';
  std::vector<zynex::FieldBytes> raw;
  for (const auto& f : fields) raw.push_back(zynex::EncodeField(f));
  return zynex::BuildSqzFile(zynex::CellView{cells.data(), 25}, {10, 5, 20, 8}, zynex::kFull25, raw, {});
}

class LoadTest : public ::testing::Test {
 protected:
  // Returns the full name so that a test can write a file and pass it straight to the reader.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    dos::write_file_atomic(dir_.file(name), bytes.data(), bytes.size());
    return dir_.file(name);
  }
  zynex::test::TempDir dir_;
};

TEST_F(LoadTest, ReadsAVersion4ScreenWithItsFields) {
  const std::string name = Write("SUB.SQZ", SubScreen({At(10, 5, "a"), At(12, 6, "b")}));
  const LoadedScreen s = ReadScreenFile(name);
  ASSERT_EQ(s.status, LoadStatus::kOk);
  EXPECT_EQ(s.rect, (zynex::ImageRect{10, 5, 20, 8}));
  // The corner cell is found at its place on the whole screen and not at the start of the buffer,
  // so the sub-screen is put back where it was saved.
  EXPECT_EQ(s.cells[(4 * 80 + 9) * 2], 'X');
  ASSERT_EQ(s.fields.size(), 2u);
  EXPECT_EQ(s.fields[1].name, "b");
  EXPECT_EQ(LoadFailureMessage(s, name), "");
}

TEST_F(LoadTest, AVersion3ScreenTakesItsFieldsFromTheGetFile) {
  // A version 3 sub-screen of one cell and one old 49-byte record.
  const std::string name = Write("OLD.SQZ", {'S', 3, 5, 10, 5, 10, 0, 0x70, 41, 0, 0, 0, 'Q', 0x07});
  std::vector<uint8_t> get(49, 0);
  get[0] = 9;   // column 10, 0-based
  get[2] = 4;   // row 5
  // The name is stored with its length in front: 3, then the three letters.
  get[4] = 3, get[5] = 'a', get[6] = 'g', get[7] = 'e';
  get[48] = 1;
  Write("OLD.GET", get);
  LoadedScreen s = ReadScreenFile(name);
  ASSERT_EQ(s.status, LoadStatus::kOk);
  ASSERT_EQ(s.fields.size(), 1u);
  EXPECT_EQ(s.fields[0].col, 10);
  // Only the first three characters are compared, so anything that follows the name in its
  // fixed-size slot does not matter.
  EXPECT_EQ(s.fields[0].name.substr(0, 3), "age");
  // One byte less leaves 48, which is no whole number of 49-byte records. The screen file is
  // unchanged, and the message names the GET file although the caller asked for the SQZ file.
  get.pop_back();
  Write("OLD.GET", get);
  s = ReadScreenFile(name);
  EXPECT_EQ(LoadFailureMessage(s, name), dir_.file("OLD.GET") + " has the wrong size Data Field area.");
}

TEST_F(LoadTest, FailureMessages) {
  std::vector<uint8_t> bad_area = SubScreen({At(10, 5, "a")});
  bad_area[8] = 100;  // the field area's length is no multiple of 183
  struct Case {
    std::string file;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"NONE.SQZ", {}, "NONE.SQZ file not found"},
      {"TEXT.SQZ", {'h', 'e', 'l', 'l', 'o'}, "Invalid .SQZ file format found in TEXT.SQZCannot load this .SQZ file.; CENTERTEXT"},
      {"AREA.SQZ", bad_area, "Was not able to load the screen from AREA.SQZ due to error number 13; CENTERTEXT"},
  };
  for (const Case& c : cases) {
    // A case without bytes is not written at all, so the reader meets a missing file.
    const std::string name = c.bytes.empty() ? dir_.file(c.file) : Write(c.file, c.bytes);
    std::string message = LoadFailureMessage(ReadScreenFile(name), name);
    // Removes the scratch directory and the slash after it, hence the + 1, so the table can hold
    // plain file names.
    for (size_t at; (at = message.find(dir_.path() + "/")) != std::string::npos;) message.erase(at, dir_.path().size() + 1);
    EXPECT_EQ(message, c.message) << c.file;
  }
}

TEST(MergeFields, KeepsOneFieldPerPlaceAndAtMost64) {
  std::vector<zynex::FieldRecord> list = {At(1, 1, "first")};
  // The newcomer at an occupied place is the one dropped, with a message describing it. The other
  // newcomer is still added.
  std::vector<std::string> messages = MergeFields(list, {At(1, 1, "again"), At(2, 1, "second")});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "second");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "The following Data Field is NOT being kept.;There are 2 Data Fields in the SQZ file in the same spot!;;"
            "Get Data Field:N;Variable Name.:again;Database Alias:;Picture Clause:;Blankfield....:N;"
            "No Edit Field.:N;Lower Range...:;Upper Range...:;Field Type....:;Field Length..:0;Field Decimals:0;"
            "(Col, Row)....: ( 1,  1)");
  // Back to the single first field. The last argument of 1 is subtracted from the place shown in
  // the message, so (1, 1) reads as (0, 0), as for coordinates that count from 0.
  list.resize(1);
  EXPECT_NE(MergeFields(list, {At(1, 1, "again")}, 1)[0].find("(Col, Row)....: ( 0,  0)"), std::string::npos);
  std::vector<zynex::FieldRecord> many;
  // Gives 70 different places, columns 1 to 70 of row 3, so no field is dropped for sharing a
  // place and only the limit applies.
  for (int i = 0; i < 70; ++i) many.push_back(At(i % 80 + 1, i / 80 + 3, "f"));
  messages = MergeFields(list, many);
  // The list already had one field, so 63 of the 70 fit. The seven left over produce one message
  // together.
  EXPECT_EQ(list.size(), 64u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            ";The Gets from this file make too many GET records.;Only kept up to the maximum allowed (64); CENTERTEXT");
}

}  // namespace
}  // namespace tessora::output
