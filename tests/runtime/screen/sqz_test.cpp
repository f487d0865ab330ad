#include "runtime/screen/sqz.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/ground/errors.h"
#include "runtime/screen/menu_find.h"
#include "runtime/screen/popseam.h"
#include "tests/runtime/screen/squeeze_reference.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

// Screens and canvases have the largest row count, so an image of each size fits in the same
// buffer.
constexpr int kRows = kMaxScreenRows;

// An 80 x 66 working screen.
struct Screen {
  // Two bytes per cell, character then attribute, row after row. Positions passed to set() count
  // from 1.
  std::vector<uint8_t> cells = std::vector<uint8_t>(80 * kRows * 2, 0);
  void set(int col, int row, uint8_t ch, uint8_t attr) {
    uint8_t* p = &cells[((row - 1) * 80 + col - 1) * 2];
    p[0] = ch;
    p[1] = attr;
  }
  void fill(uint8_t ch, uint8_t attr) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= 80; ++c) set(c, r, ch, attr);
  }
  // The view only points into cells, so the Screen must outlive it.
  CellView view() const { return {cells.data(), kRows}; }
};

// Random cells with long runs, runs across row ends, and the reserved
// attributes 00h and FFh.
Screen random_screen(uint32_t seed) {
  // A fixed seed gives the same screen on each run, so a failure can be repeated from the seed
  // alone.
  std::mt19937 rng(seed);
  Screen s;
  const uint8_t attrs[] = {0x00, 0xFF, 0x07, 0x1E, 0x70, 0x8F};
  size_t i = 0;
  while (i < s.cells.size()) {
    const int kind = static_cast<int>(rng() % 4);
    // Kind 0 gives runs of up to 600 cells, longer than one item can hold; kind 1 gives 1 to 5
    // cells, the others 1 to 3.
    const size_t len = kind == 0 ? 1 + rng() % 600 : kind == 1 ? 1 + rng() % 5 : 1 + rng() % 3;
    const uint8_t ch = static_cast<uint8_t>("  AB\xC4\xB3"[rng() % 6]);
    const uint8_t at = attrs[rng() % 6];
    for (size_t k = 0; k < len && i < s.cells.size(); ++k, i += 2) {
      // Kind 3 draws a new character and attribute for each cell, so its stretches are mostly not
      // runs.
      s.cells[i] = kind == 3 ? static_cast<uint8_t>(rng()) : ch;
      s.cells[i + 1] = kind == 3 ? static_cast<uint8_t>(rng()) : at;
    }
  }
  return s;
}

void append(std::vector<uint8_t>& v, std::initializer_list<uint8_t> b) { v.insert(v.end(), b); }

// Decodes a file's cells into a fresh 80 x 66 canvas at the image's own place.
std::vector<uint8_t> decode_file(const std::vector<uint8_t>& file, SqzImage* info = nullptr) {
  SqzImage img;
  EXPECT_EQ(ParseSqz(file, img), SqzStatus::kOk);
  // The canvas starts as EEh, so a cell the decoder leaves out shows up as a difference from the
  // source screen.
  std::vector<uint8_t> canvas(80 * kRows * 2, 0xEE);
  const ImageRect r = SqzCellRect(img);
  EXPECT_TRUE(DecodeSqzCells(file, img, r.left, r.top, Canvas{canvas.data(), kRows}, nullptr));
  // The parsed header is handed back only when the caller asks for it.
  if (info) *info = img;
  return canvas;
}

// Compares only the bytes inside the rectangle, row by row; what lies around it may differ.
bool same_cells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const ImageRect& r) {
  for (int row = r.top; row <= r.bottom; ++row) {
    const size_t at = ((row - 1) * 80 + r.left - 1) * 2;
    if (!std::equal(a.begin() + at, a.begin() + at + r.width() * 2, b.begin() + at)) return false;
  }
  return true;
}

FieldBytes field_at(int col, int row, const std::string& name) {
  FieldRecord f;
  f.col = static_cast<int16_t>(col);
  f.row = static_cast<int16_t>(row);
  f.name = name;
  f.get = 1;
  f.length = 8;
  f.type = "C";
  return EncodeField(f);
}

TEST(Squeeze, FullScreenOfIdenticalCells) {
  Screen s;
  s.fill(' ', 0x07);
  const auto items = Squeeze(s.view(), {1, 1, 80, 24}, kFull24);
  std::vector<uint8_t> want;
  // A full screen is one stretch of 1920 cells. A block of one and a run of 255 cover 256 cells,
  // and seven such pairs cover 1792.
  for (int k = 0; k < 7; ++k) append(want, {1, 0, ' ', 7, 255, 0xFF, ' ', 7});
  // The 128 cells left are a block of one, a run of 126 and a single, because the last cell is
  // kept out of the run.
  append(want, {1, 0, ' ', 7, 126, 0xFF, ' ', 7, ' ', 7});
  EXPECT_EQ(items, want);
}

TEST(Squeeze, SubScreenRowsNeverCrossARowEnd) {
  Screen s;
  s.fill(' ', 0x07);
  const auto items = Squeeze(s.view(), {31, 5, 40, 8}, kFull25);
  std::vector<uint8_t> want;
  // Ten equal cells in a row give a run of 9 and one bare cell, and the next row starts anew.
  for (int row = 0; row < 4; ++row) append(want, {9, 0xFF, ' ', 7, ' ', 7});
  EXPECT_EQ(items, want);
}

TEST(Squeeze, ReservedAttributesOnlyInsideBlocks) {
  Screen s;
  s.fill(' ', 0x07);
  // A lone black-on-black cell between two different cells.
  s.set(1, 1, 'A', 0x1E);
  s.set(2, 1, ' ', 0x00);
  s.set(3, 1, 'B', 0x1E);
  // Three cells are too few for a block or a run, so they go out singly. The middle one needs a
  // block of its own because of its 00h attribute.
  EXPECT_EQ(Squeeze(s.view(), {1, 1, 3, 1}, kFull25),
            (std::vector<uint8_t>{'A', 0x1E, 1, 0, ' ', 0x00, 'B', 0x1E}));
  // In a longer row: a run of 4, a literal block ending before the next
  // stretch, an FFh cell in its own block, and the two last cells alone.
  s.set(5, 2, 'A', 0x1E);
  s.set(6, 2, ' ', 0x00);
  s.set(7, 2, 'B', 0x1E);
  s.set(8, 2, 'C', 0xFF);
  // From column 5 no four equal cells follow and six cells are left, of which the block takes
  // three: A, the blank and B.
  EXPECT_EQ(Squeeze(s.view(), {1, 2, 10, 2}, kFull25),
            (std::vector<uint8_t>{4, 0xFF, ' ', 7, 3, 0, 'A', 0x1E, ' ', 0, 'B', 0x1E, 1, 0, 'C', 0xFF, ' ', 7,
                                  ' ', 7}));
}

TEST(Squeeze, RoundTripsEveryScreenSize) {
  // The size type is that of the working screen, not of the image: 24 full rows with the 25-line
  // type are a sub-screen.
  const struct {
    ImageRect rect;
    int size_type;
  } cases[] = {
      {{1, 1, 80, 24}, kFull24}, {{1, 2, 80, 25}, kFull24}, {{1, 1, 80, 25}, kFull25},
      {{1, 1, 80, 43}, kFull43}, {{1, 1, 80, 50}, kFull50}, {{1, 1, 80, 60}, kFull60},
      {{1, 1, 80, 66}, kFull66}, {{1, 1, 80, 24}, kFull25}, {{5, 3, 44, 20}, kFull25},
      {{1, 1, 1, 1}, kFull25},   {{80, 1, 80, 66}, kFull66}, {{1, 10, 80, 12}, kFull50},
      {{70, 40, 79, 50}, kFull50},
  };
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const Screen s = random_screen(seed);
    for (const auto& c : cases) {
      const auto file = BuildSqzFile(s.view(), c.rect, c.size_type, {}, {});
      SqzImage img;
      // Ends the round here, since decode_file() expects a file that parses.
      if (c.size_type == kFull60 && c.rect.height() == 60) {
        // Written, but the reader refuses 60-line screens.
        EXPECT_EQ(ParseSqz(file, img), SqzStatus::kUnknownType);
        continue;
      }
      const auto canvas = decode_file(file, &img);
      // The place is stored in the file too, so a 24-line image taken from row 2 comes back at row
      // 2.
      EXPECT_EQ(SqzCellRect(img), c.rect) << seed;
      EXPECT_TRUE(same_cells(canvas, s.cells, c.rect)) << "seed " << seed << " rect " << c.rect.left << ","
                                                       << c.rect.top << " type " << c.size_type;
      // Squeezing the decoded image gives the same bytes again.
      EXPECT_EQ(BuildSqzFile(CellView{canvas.data(), kRows}, c.rect, c.size_type, {}, {}), file) << seed;
    }
  }
}

// Runs of the lengths where the writer's choices turn (three and four cells,
// a word of bits, the 255-cell item limit) in a few cells, so that
// neighbouring runs often meet.
Screen edge_run_screen(uint32_t seed) {
  std::mt19937 rng(seed);
  Screen s;
  const int lengths[] = {1, 1, 2, 3, 4, 5, 62, 63, 64, 65, 253, 254, 255, 256, 257};
  // Only five different cells, two of them with the reserved attributes, so equal neighbours also
  // join into longer runs than the lengths listed.
  const uint8_t cells[][2] = {{' ', 0x07}, {' ', 0x00}, {'A', 0xFF}, {0xB0, 0x19}, {' ', 0x17}};
  size_t i = 0;
  while (i < s.cells.size()) {
    const int len = lengths[rng() % std::size(lengths)];
    const uint8_t* c = cells[rng() % std::size(cells)];
    for (int k = 0; k < len && i < s.cells.size(); ++k, i += 2) {
      s.cells[i] = c[0];
      s.cells[i + 1] = c[1];
    }
  }
  return s;
}

TEST(Squeeze, SameBytesAsThePlainWriter) {
  std::mt19937 rng(11);
  // The assertion returns from this lambda only, so the loops go on after a difference and report
  // later ones too.
  auto check = [](const uint8_t* cells, const ImageRect& rect, int size_type) {
    const CellView view{cells, kRows};
    ASSERT_EQ(Squeeze(view, rect, size_type), reference::Squeeze(view, rect, size_type))
        << "rect " << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom << " type "
        << size_type;
  };
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // Odd seeds give mixed random cells and even seeds give runs at the edge lengths, 20 screens
    // of each.
    const Screen s = seed % 2 ? random_screen(seed) : edge_run_screen(seed);
    // Every full-screen size, ending on the buffer's last cell too, and
    // random rectangles at each working size.
    for (const auto& [rows, type] : {std::pair{24, kFull24}, {25, kFull25}, {43, kFull43}, {50, kFull50},
                                     {60, kFull60}, {66, kFull66}}) {
      check(s.cells.data(), {1, 1, 80, rows}, type);
      // The same size at the bottom of the buffer: 24 lines take rows 43 to 66. A writer that
      // looks past its last cell would leave the buffer here.
      check(s.cells.data(), {1, kRows - rows + 1, 80, kRows}, type);
    }
    for (int k = 0; k < 20; ++k) {
      const int left = 1 + static_cast<int>(rng() % 80), top = 1 + static_cast<int>(rng() % kRows);
      // Keeps the rectangle on the screen: with left at 80 the remainder is taken by 1, so right
      // is 80 as well. The next line does the same for rows.
      const int right = left + static_cast<int>(rng() % (81 - left));
      const int bottom = top + static_cast<int>(rng() % (kRows + 1 - top));
      check(s.cells.data(), {left, top, right, bottom}, 1 + static_cast<int>(rng() % 6));
    }
  }
  // The shipped and sample screens, decoded.
  for (const char* dir : {"fuzz/corpus/sqz", "examples/demo"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZYNEX_SOURCE_DIR) / dir)) {
      const auto ext = entry.path().extension().string();
      if (ext != ".sqz" && ext != ".SQZ") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
      SqzImage img;
      // Files the reader refuses are passed over, since they have no cells to compare.
      if (ParseSqz(file, img) != SqzStatus::kOk) continue;
      const auto canvas = decode_file(file);
      const ImageRect r = SqzCellRect(img);
      // Type 0 names no screen size, so the size is picked from the cell count: 1920 cells are
      // taken as the 24-line size, other counts as the 25-line size.
      check(canvas.data(), r, img.type ? img.type : r.cells() == 1920 ? kFull24 : kFull25);
    }
  }
}

TEST(SqzFile, HeaderFieldsAndMenu) {
  Screen s;
  s.fill(' ', 0x1E);
  // IN lies inside the rectangle, OUT outside, and EDGE exactly on the bottom right corner, which
  // still counts as inside.
  const std::vector<FieldBytes> fields = {field_at(12, 6, "IN"), field_at(2, 2, "OUT"), field_at(30, 9, "EDGE")};
  SqzSaveOptions o;
  o.border = 4;
  o.bright = true;
  o.bar = 0x4F;
  o.has_menu = true;
  o.menu = {12, 6, 28, 8};
  const ImageRect rect{10, 5, 30, 9};
  const auto file = BuildSqzFile(s.view(), rect, kFull25, fields, o);
  // Numbers in the header are stored low byte first. The length of the cell stream is at offset 4
  // and its start at offset 2.
  const size_t stream = file[4] | (file[5] << 8);
  EXPECT_EQ(file[0], 'S');
  EXPECT_EQ(file[1], 4);
  EXPECT_EQ(file[2] | (file[3] << 8), 36);
  // The field records follow the cells directly, so their offset is the 36-byte header plus the
  // stream length.
  EXPECT_EQ(file[6] | (file[7] << 8), static_cast<int>(36 + stream));
  EXPECT_EQ(file[8] | (file[9] << 8), 2 * 183);
  EXPECT_EQ(file[21], 0);
  // Rectangles are stored row first: top, left, bottom, right. After the image come border and
  // bright, then the menu rectangle, its flag, the bar attribute, the line count and FFh.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 22, file.begin() + 36),
            (std::vector<uint8_t>{5, 10, 9, 30, 4, 1, 6, 12, 8, 28, 1, 0x4F, 25, 0xFF}));
  // The size must be right before the two records are read straight from the end of the file.
  ASSERT_EQ(file.size(), 36 + stream + 2 * 183);
  EXPECT_EQ(DecodeField(std::span<const uint8_t, 183>(file.data() + 36 + stream, 183)).name, "IN");
  EXPECT_EQ(DecodeField(std::span<const uint8_t, 183>(file.data() + 36 + stream + 183, 183)).name, "EDGE");

  // A menu not wholly inside the rectangle is not stored; no fields: zeros.
  o.menu = {12, 6, 31, 8};
  const auto bare = BuildSqzFile(s.view(), rect, kFull25, {}, o);
  EXPECT_EQ(std::vector<uint8_t>(bare.begin() + 6, bare.begin() + 10), (std::vector<uint8_t>{0, 0, 0, 0}));
  // The menu rectangle and its flag are zero, yet the bar attribute is still written.
  EXPECT_EQ(std::vector<uint8_t>(bare.begin() + 28, bare.begin() + 34),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x4F}));
  // Fields present but none inside: offset set, length 0.
  const auto none_inside = BuildSqzFile(s.view(), rect, kFull25, std::vector<FieldBytes>{field_at(1, 1, "X")}, o);
  EXPECT_NE(none_inside[6] | (none_inside[7] << 8), 0);
  EXPECT_EQ(none_inside[8] | (none_inside[9] << 8), 0);
}

TEST(SqzFile, FullScreenTypesAndLineBytes) {
  Screen s;
  s.fill('.', 0x07);
  // Byte 21 holds the full-screen type, or 0 for a sub-screen. Byte 34 holds the lines of the
  // working screen, 25 for both the 24- and the 25-line size.
  const struct {
    ImageRect rect;
    int size_type, type, line_byte;
  } cases[] = {
      {{1, 1, 80, 24}, 1, 1, 25}, {{1, 1, 80, 25}, 2, 2, 25}, {{1, 1, 80, 43}, 3, 3, 43},
      {{1, 1, 80, 50}, 4, 4, 50}, {{1, 1, 80, 60}, 5, 5, 60}, {{1, 1, 80, 66}, 6, 6, 66},
      {{1, 1, 80, 24}, 2, 0, 25},  // 1920 cells of a 25-line screen: a sub-screen
      {{1, 1, 80, 25}, 3, 0, 43},
  };
  for (const auto& c : cases) {
    // The field's row 70 lies outside each of these rectangles, so it is stored only where the
    // place of a field does not matter.
    const auto file = BuildSqzFile(s.view(), c.rect, c.size_type, std::vector<FieldBytes>{field_at(1, 70, "F")}, {});
    EXPECT_EQ(file[21], c.type) << c.size_type;
    EXPECT_EQ(file[34], c.line_byte) << c.size_type;
    // Every field counts for a full screen, none outside a sub-screen.
    EXPECT_EQ(file[8] | (file[9] << 8), c.type ? 183 : 0) << c.size_type;
  }
  // Columns count from 1 and the size types end at 6, so column 0 and type 7 are both rejected
  // with an exception.
  EXPECT_THROW(BuildSqzFile(s.view(), {0, 1, 80, 25}, 2, {}, {}), std::invalid_argument);
  EXPECT_THROW(BuildSqzFile(s.view(), {1, 1, 80, 25}, 7, {}, {}), std::invalid_argument);
}

TEST(FieldRecords, EncodeDecodeRoundTrip) {
  FieldRecord f;
  f.col = -3;
  f.row = 300;
  f.alias = "CUSTOMERS";
  f.name = "NAME";
  f.picture = "@!";
  f.get = 1;
  f.fg = 14;
  f.bg = 1;
  f.length = 30;
  f.type = "C";
  f.decimals = 2;
  f.no_edit = 1;
  f.blank = 1;
  f.required = 1;
  f.lower = "A";
  f.upper = "Z";
  f.valid = "!EMPTY(NAME)";
  f.when = ".T.";
  const FieldBytes raw = EncodeField(f);
  EXPECT_EQ(DecodeField(raw), f);
  // Column -3 is stored as FFFDh, low byte first.
  EXPECT_EQ(raw[0], 0xFD);
  EXPECT_EQ(raw[1], 0xFF);
  // Strings carry their length in front: 9 for CUSTOMERS, 4 for NAME, and further on 3 for .T. at
  // offset 146.
  EXPECT_EQ(raw[4], 9);
  EXPECT_EQ(raw[15], 4);
  EXPECT_EQ(raw[87], 1);
  EXPECT_EQ(raw[91], 1);
  EXPECT_EQ(raw[146], 3);
  // Over-long strings are cut to their room; a length byte past it is clamped.
  f.name = std::string(40, 'N');
  FieldBytes cut = EncodeField(f);
  // The name has room for 20 characters, from offset 16 to 35, so a longer one would run into the
  // picture's length byte at 36.
  EXPECT_EQ(cut[15], 20);
  EXPECT_EQ(cut[36], 2);  // picture untouched
  // The alias has room for 10 characters; trusting a length of 200 would read on into the fields
  // behind it.
  cut[4] = 200;
  EXPECT_EQ(DecodeField(cut).alias.size(), 10u);
}

std::vector<uint8_t> old_record(int16_t col, int16_t row, const std::string& name, const std::string& pic,
                                uint8_t get) {
  // An old record is 49 bytes. The name has 10 bytes of room and the picture 32; longer arguments
  // would overwrite the bytes behind them, as nothing is cut here.
  std::vector<uint8_t> r(49, 0);
  r[0] = static_cast<uint8_t>(col);
  r[1] = static_cast<uint8_t>(col >> 8);
  r[2] = static_cast<uint8_t>(row);
  r[3] = static_cast<uint8_t>(row >> 8);
  r[4] = static_cast<uint8_t>(name.size());
  std::copy(name.begin(), name.end(), r.begin() + 5);
  r[15] = static_cast<uint8_t>(pic.size());
  std::copy(pic.begin(), pic.end(), r.begin() + 16);
  r[48] = get;
  return r;
}

TEST(FieldRecords, OldGetFileConversion) {
  std::vector<uint8_t> file = old_record(9, 4, "CITY", "@!", 1);
  const auto second = old_record(0, 0, "TOTAL", "999.99", 0);
  file.insert(file.end(), second.begin(), second.end());
  // Two records of 49 bytes. The layout has no header, so the size alone gives the count.
  ASSERT_EQ(file.size(), 98u);
  const auto recs = ConvertGetFile(file);
  ASSERT_TRUE(recs.has_value());
  ASSERT_EQ(recs->size(), 2u);
  const FieldRecord& a = (*recs)[0];
  // Old positions count from 0 and new ones from 1, so 9,4 becomes 10,5.
  EXPECT_EQ(a.col, 10);
  EXPECT_EQ(a.row, 5);
  // Converted strings are filled with blanks to their whole room: 4 letters and 16 blanks make the
  // 20 of a name.
  EXPECT_EQ(a.name, "CITY" + std::string(16, ' '));
  EXPECT_EQ(a.picture, "@!" + std::string(48, ' '));
  EXPECT_EQ(a.get, 1);
  // The old record has no colours, so the result gets 7 on 0.
  EXPECT_EQ(a.fg, 7);
  EXPECT_EQ(a.bg, 0);
  EXPECT_EQ(a.length, 0);
  EXPECT_EQ(a.type, "  ");
  EXPECT_EQ(a.alias, std::string(10, ' '));
  EXPECT_EQ(a.valid, std::string(25, ' '));
  EXPECT_EQ(a.when, std::string(25, ' '));
  EXPECT_EQ(a.reserved, std::string(10, ' '));
  EXPECT_EQ((*recs)[1].col, 1);
  EXPECT_EQ((*recs)[1].get, 0);
  const FieldBytes raw = EncodeField(a);
  // The blanks count as part of the string, so the length byte is 20 and not 4.
  EXPECT_EQ(raw[15], 20);
  EXPECT_EQ(raw[172], 10);

  // 100 bytes are two records and a rest of 2, which is refused; an empty file is valid and gives
  // no records.
  file.resize(100);
  EXPECT_FALSE(ConvertGetFile(file).has_value());
  EXPECT_TRUE(ConvertGetFile({}).has_value());
}

// PopImage against a headless machine.
class PopImageTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < 80; ++c) {
        machine().display.cell(c, r)[0] = '#';
        machine().display.cell(c, r)[1] = 0x5A;
      }
    before_ = std::vector<uint8_t>(machine().display.mem.begin(), machine().display.mem.end());
  }
  void TearDown() override {
    HeadlessTest::TearDown();
  }
  bool display_untouched() const {
    return std::equal(before_.begin(), before_.end(), machine().display.mem.begin());
  }
  platform::Machine& machine() const { return platform::machine(); }
  // Pops with halting off; returns the error number.
  int pop(const std::vector<uint8_t>& file) {
    SetHaltOff();
    ClearError();
    PopImage(file);
    return ErrorNumber();
  }
  std::vector<uint8_t> before_;
};

TEST_F(PopImageTest, DrawsASubScreenAtItsPlace) {
  Screen s = random_screen(7);
  const ImageRect rect{20, 5, 59, 14};
  const auto file = BuildSqzFile(s.view(), rect, kFull25, {}, {});
  EXPECT_EQ(pop(file), 0);
  EXPECT_TRUE(PopImageSucceeded());
  std::vector<uint8_t> shown(machine().display.mem.begin(), machine().display.mem.end());
  EXPECT_TRUE(same_cells(shown, s.cells, rect));
  // Outside the rectangle nothing changed.
  EXPECT_EQ(machine().display.cell(18, 4)[0], '#');
  EXPECT_EQ(machine().display.cell(59, 14)[0], '#');
  EXPECT_EQ(machine().display.cell(19, 15)[1], 0x5A);
}

TEST_F(PopImageTest, StatusLineOnTopMovesOnlyTheTwentyFourLineScreen) {
  Screen s;
  s.fill('a', 0x1E);
  const auto f24 = BuildSqzFile(s.view(), {1, 1, 80, 24}, kFull24, {}, {});
  EXPECT_EQ(pop(f24), 0);
  EXPECT_EQ(machine().display.cell(0, 0)[0], '#');  // row 1 is the status line
  EXPECT_EQ(machine().display.cell(0, 1)[0], 'a');
  // The image has moved to rows 2 to 25, so its last cell is in the last row of a 25-line screen.
  EXPECT_EQ(machine().display.cell(79, 24)[0], 'a');
  EXPECT_EQ(machine().display.cell(0, 25)[0], '#');

  // Repaints the screen, so that cells of the first pop cannot pass for cells of the second.
  SetUp();
  ClearStatusLineOnTop();
  EXPECT_EQ(pop(f24), 0);
  EXPECT_EQ(machine().display.cell(0, 0)[0], 'a');
  EXPECT_EQ(machine().display.cell(79, 23)[0], 'a');
  EXPECT_EQ(machine().display.cell(0, 24)[0], '#');

  SetUp();
  s.fill('b', 0x1E);
  // A 25-line image fills the screen from row 1, even though SetUp has put the status line back on
  // top.
  EXPECT_EQ(pop(BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, {}, {})), 0);
  EXPECT_EQ(machine().display.cell(0, 0)[0], 'b');
  EXPECT_EQ(machine().display.cell(79, 24)[0], 'b');
}

TEST_F(PopImageTest, FullScreenSetsBorderAndBlinkByDefault) {
  Screen s;
  s.fill(' ', 0x07);
  SqzSaveOptions o;
  o.border = 3;
  o.bright = true;
  EXPECT_EQ(pop(BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, {}, o)), 0);
  EXPECT_EQ(machine().display.border, 3);
  // Bright backgrounds and blinking share the top attribute bit, so asking for one switches the
  // other off.
  EXPECT_FALSE(machine().display.blink);
  o.bright = false;
  EXPECT_EQ(pop(BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, {}, o)), 0);
  EXPECT_TRUE(machine().display.blink);
}

TEST_F(PopImageTest, AttributeReductionOnTheWayIn) {
  Screen s;
  s.set(1, 1, 'a', 0x8F);
  s.set(2, 1, 'b', 0x1E);
  s.set(3, 1, 'c', 0x07);
  s.set(4, 1, 'd', 0x11);
  s.set(5, 1, 'e', 0x9E);
  for (int c = 6; c <= 10; ++c) s.set(c, 1, 'r', 0x1E);  // a run, reduced once
  const auto file = BuildSqzFile(s.view(), {1, 1, 10, 1}, kFull25, {}, {});
  SetForceMonochrome(true);
  pop(file);
  // Here 07h and 8Fh stay, and attributes with a background colour turn into 70h. The top bit
  // survives: 9Eh becomes F0h.
  const uint8_t mono[] = {0x8F, 0x70, 0x07, 0x70, 0xF0, 0x70, 0x70, 0x70, 0x70, 0x70};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(machine().display.cell(c, 0)[1], mono[c]) << c;
  InstallColorMap(MonochromeColorMap());  // the table wins over the rule
  pop(file);
  // The top bit is kept here as well: 1Eh maps to 0Fh and 9Eh to 8Fh. 11h, with equal colours,
  // becomes 00h.
  const uint8_t mapped[] = {0x8F, 0x0F, 0x07, 0x00, 0x8F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(machine().display.cell(c, 0)[1], mapped[c]) << c;
  EXPECT_EQ(machine().display.cell(4, 0)[0], 'e');
}

TEST_F(PopImageTest, SeamCallsInOrder) {
  std::vector<std::string> calls;
  PoppedImage seen;
  ImageRect menu_rect{};
  uint8_t bar = 0;
  PopSeam& seam = PopHooks();
  seam.apply_pop_position = [&](ImageRect& r, int& dx, int& dy) {
    calls.push_back("move");
    // The offsets must be taken before r is overwritten: 10 - 20 = -10 columns and 3 - 5 = -2
    // rows.
    dx = 10 - r.left;
    dy = 3 - r.top;
    r = {10, 3, 10 + r.width() - 1, 3 + r.height() - 1};
    return true;
  };
  seam.reset_pop_position = [&] { calls.push_back("reset"); };
  // Keeps a copy, because the checks run after the pop has ended.
  seam.auto_push = [&](const PoppedImage& p) { calls.push_back("push"); seen = p; };
  seam.adjust_lines = [&](const PoppedImage& p) { calls.push_back("lines" + std::to_string(p.line_byte)); };
  seam.draw_shadow = [&](const PoppedImage&) { calls.push_back("shadow"); };
  seam.border = [&](const PoppedImage&) { calls.push_back("border"); };
  seam.run_menu = [&](const ImageRect& m, uint8_t b, const PoppedImage&) {
    calls.push_back("menu");
    menu_rect = m;
    bar = b;
  };
  Screen s;
  s.fill('m', 0x17);
  SqzSaveOptions o;
  o.has_menu = true;
  o.menu = {22, 6, 30, 9};
  o.bar = 0x4E;
  const auto file = BuildSqzFile(s.view(), {20, 5, 40, 12}, kFull25, {}, o);
  EXPECT_EQ(pop(file), 0);
  // The move comes first, so that the push saves the area where the image will really be drawn.
  // The reset comes last, after the menu.
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "push", "lines25", "shadow", "menu", "reset"}));
  EXPECT_EQ(seen.rect, (ImageRect{10, 3, 30, 10}));
  EXPECT_TRUE(seen.moved);
  EXPECT_EQ(machine().display.cell(9, 2)[0], 'm');   // drawn at the override
  EXPECT_EQ(machine().display.cell(34, 10)[0], '#');  // the stored place is left alone
  // The menu moves with the image: 22,6 to 30,9 shifted by -10 and -2 gives 12,4 to 20,7.
  EXPECT_EQ(menu_rect, (ImageRect{12, 4, 20, 7}));
  EXPECT_EQ(bar, 0x4E);

  // Menus off: no menu; a full screen is never moved and gets the border.
  calls.clear();
  seam.menus_on_pop = [] { return false; };
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "push", "lines25", "shadow", "reset"}));
  calls.clear();
  // This image also carries a menu, so its absence from the list comes from the switch set above.
  EXPECT_EQ(pop(BuildSqzFile(s.view(), {1, 1, 80, 50}, kFull50, {}, o)), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"push", "lines50", "border", "reset"}));
}

TEST_F(PopImageTest, LineByteSixtyReachesTheLinePolicy) {
  int asked = 0;
  PopHooks().adjust_lines = [&](const PoppedImage& p) { asked = p.line_byte; };
  Screen s;
  s.fill(' ', 0x07);
  // A small rectangle of a 60-line screen is a sub-screen of type 0, which is accepted; only its
  // line byte says 60.
  auto file = BuildSqzFile(s.view(), {1, 1, 20, 5}, kFull60, {}, {});
  EXPECT_EQ(file[34], 60);
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(asked, 60);
  file[34] = 44;  // not a known line count: 25
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(asked, 25);
}

TEST_F(PopImageTest, SixtyLineScreenIsRefused) {
  Screen s;
  s.fill(' ', 0x07);
  int pushes = 0;
  PopHooks().auto_push = [&](const PoppedImage&) { ++pushes; };
  const auto file = BuildSqzFile(s.view(), {1, 1, 80, 60}, kFull60, {}, {});
  ASSERT_EQ(file[21], 5);
  // The error number is the type byte itself: 5 here, and 9 for the changed file further down.
  EXPECT_EQ(pop(file), 5);
  EXPECT_EQ(Errors().context, "Unknown Screen Type in SQZ file.");
  EXPECT_FALSE(PopImageSucceeded());
  EXPECT_EQ(pushes, 1);  // the area was saved before the type was looked at
  EXPECT_TRUE(display_untouched());
  auto other = BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, {}, {});
  other[21] = 9;
  EXPECT_EQ(pop(other), 9);
}

TEST_F(PopImageTest, RefusesWithHaltingOn) {
  const std::vector<uint8_t> junk = {'X', 4, 0, 0};
  // Halting is on unless a test turns it off. The exception must come with the error already
  // recorded, as the next checks read it.
  EXPECT_THROW(PopImage(junk), HaltException);
  EXPECT_EQ(ErrorNumber(), 13);
  EXPECT_EQ(Errors().context, "Invalid Tessora SQZ Format ");
}

TEST_F(PopImageTest, GetCallbackWalk) {
  Screen s;
  s.fill(' ', 0x07);
  const std::vector<FieldBytes> fields = {field_at(1, 1, "ONE"), field_at(2, 2, "TWO"), field_at(3, 3, "THREE")};
  const auto file = BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, fields, {});
  std::vector<std::string> names;
  SetGetCallback([&](FieldBytes& rec) {
    names.push_back(DecodeField(rec).name);
    rec[15] = 0;  // a private copy: the image is not changed
  });
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
  EXPECT_EQ(pop(file), 0);
  // The second pop decodes the same three names although the callback emptied them, and adds them
  // to the list.
  EXPECT_EQ(names.size(), 6u);

  // Clearing the callback during the walk skips the rest.
  names.clear();
  SetGetCallback([&](FieldBytes& rec) {
    names.push_back(DecodeField(rec).name);
    // The walk must look at the callback again before each record, because this one removes itself
    // while it is running.
    SetGetCallback(nullptr);
  });
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"ONE"}));

  // Draw-off: only the walk.
  names.clear();
  // Starts over so that the cells drawn by the earlier pops are gone and an untouched screen can
  // be checked.
  SetUp();
  SetGetCallback([&](FieldBytes& rec) { names.push_back(DecodeField(rec).name); });
  SetDrawOff(true);
  EXPECT_EQ(pop(file), 0);
  EXPECT_TRUE(display_untouched());
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(PopImageSucceeded());
}

TEST_F(PopImageTest, WrongSizeGetAreaAfterDrawing) {
  Screen s;
  s.fill('g', 0x07);
  auto file = BuildSqzFile(s.view(), {1, 1, 10, 2}, kFull25, {}, {});
  const size_t end = file.size();
  file.resize(end + 200, 0);
  // The file has no fields, so the header is pointed at 200 added zero bytes. 200 is not a
  // multiple of the 183-byte record.
  file[6] = static_cast<uint8_t>(end);
  file[7] = static_cast<uint8_t>(end >> 8);
  file[8] = 200;
  int calls = 0;
  SetGetCallback([&](FieldBytes&) { ++calls; });
  EXPECT_EQ(pop(file), 13);
  EXPECT_EQ(Errors().context, "The SQZ file has the wrong size GET area. Cannot read the GET records.");
  EXPECT_EQ(calls, 0);
  // The cells were drawn before the field area was looked at, so the pop counts as done in spite
  // of the error.
  EXPECT_TRUE(PopImageSucceeded());
  EXPECT_EQ(machine().display.cell(0, 0)[0], 'g');
  // Without a callback the area is not looked at.
  SetGetCallback(nullptr);
  EXPECT_EQ(pop(file), 0);
}

// A version 3 file: 12-byte header, the cells, then the menu rectangle.
std::vector<uint8_t> v3_file(const Screen& s, const ImageRect& rect, bool menu, const ImageRect& m = {}) {
  // The rectangle is stored row first. Then come border 2, bar 3Fh, the value 9 for the
  // backgrounds, two zero bytes and the menu flag.
  std::vector<uint8_t> f = {'S', 3, static_cast<uint8_t>(rect.top), static_cast<uint8_t>(rect.left),
                            static_cast<uint8_t>(rect.bottom), static_cast<uint8_t>(rect.right), 2, 0x3F, 9, 0, 0,
                            static_cast<uint8_t>(menu ? 1 : 0)};
  const int cells = rect.cells();
  // Images of neither 1920 nor 2000 cells are squeezed against the 66-line size, so the smaller
  // ones go row by row as sub-screens.
  const int size = cells == 1920 ? kFull24 : cells == 2000 ? kFull25 : kFull66;
  const auto items = Squeeze(s.view(), rect, size);
  f.insert(f.end(), items.begin(), items.end());
  // The four menu bytes have no offset in the header; the reader finds them where the cells end.
  if (menu) append(f, {static_cast<uint8_t>(m.top), static_cast<uint8_t>(m.left), static_cast<uint8_t>(m.bottom),
                       static_cast<uint8_t>(m.right)});
  return f;
}

TEST_F(PopImageTest, VersionThreeFullScreenWithMenu) {
  Screen s;
  s.fill('3', 0x1F);
  ImageRect got{};
  uint8_t bar = 0;
  PopHooks().run_menu = [&](const ImageRect& m, uint8_t b, const PoppedImage&) {
    got = m;
    bar = b;
  };
  const auto file = v3_file(s, {1, 1, 80, 25}, true, {30, 10, 50, 14});
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(got, (ImageRect{30, 10, 50, 14}));
  EXPECT_EQ(bar, 0x3F);
  EXPECT_EQ(machine().display.cell(0, 0)[0], '3');
  EXPECT_EQ(machine().display.border, 2);
  EXPECT_FALSE(machine().display.blink);  // value 9: bright backgrounds

  // The menu rectangle must be there.
  auto cut = file;
  // Takes away half of the four menu bytes while the header flag still says there is a menu.
  cut.resize(cut.size() - 2);
  EXPECT_EQ(pop(cut), 13);
}

TEST_F(PopImageTest, VersionThreeSubScreenMovesUpWithTheStatusLineOff) {
  Screen s;
  s.fill('v', 0x2F);
  const auto file = v3_file(s, {10, 5, 19, 6}, false);
  EXPECT_EQ(pop(file), 0);
  // With the status line on top the image stays on its stored rows 5 and 6.
  EXPECT_EQ(machine().display.cell(9, 4)[0], 'v');
  EXPECT_EQ(machine().display.cell(9, 3)[0], '#');
  SetUp();
  ClearStatusLineOnTop();
  ImageRect pushed{};
  PopHooks().auto_push = [&](const PoppedImage& p) { pushed = p.rect; };
  EXPECT_EQ(pop(file), 0);
  EXPECT_EQ(machine().display.cell(9, 3)[0], 'v');
  EXPECT_EQ(machine().display.cell(9, 5)[0], '#');
  // The push gets the moved rectangle, rows 4 and 5, so it saves the cells that are going to be
  // covered.
  EXPECT_EQ(pushed, (ImageRect{10, 4, 19, 5}));
}

TEST_F(PopImageTest, CorruptImagesAreRefusedUntouched) {
  Screen s = random_screen(3);
  // An image of 20 columns and 6 rows with one field inside it, so the field offset and length in
  // its header are both in use.
  const auto sub = BuildSqzFile(s.view(), {11, 3, 30, 8}, kFull25, std::vector<FieldBytes>{field_at(12, 4, "F")}, {});
  const auto full = BuildSqzFile(s.view(), {1, 1, 80, 25}, kFull25, {}, {});
  const size_t sub_stream = sub[4] | (sub[5] << 8);
  // Takes the file by value, so the good images stay whole for the other cases.
  auto with = [](std::vector<uint8_t> f, size_t at, uint8_t v) {
    f[at] = v;
    return f;
  };
  auto with16 = [](std::vector<uint8_t> f, size_t at, size_t v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
    return f;
  };
  auto cut = [](std::vector<uint8_t> f, size_t n) {
    f.resize(n);
    return f;
  };
  // A sub-screen row made of one run longer than the row.
  std::vector<uint8_t> long_run(sub.begin(), sub.begin() + 36);
  // Six rows of one 4-byte run make a stream of 24 bytes. Offset and length of the fields are
  // zeroed, so that only the run length of 21 is wrong.
  long_run[4] = 24;
  long_run[5] = 0;
  long_run[6] = long_run[7] = long_run[8] = long_run[9] = 0;
  for (int r = 0; r < 6; ++r) append(long_run, {21, 0xFF, 'x', 7});
  // A literal block claiming more cells than the stream holds.
  std::vector<uint8_t> long_literal(full.begin(), full.begin() + 36);
  // The stream is 6 bytes, a header word and two cells, while the header word claims 200 cells.
  long_literal[4] = 6;
  long_literal[5] = 0;
  append(long_literal, {200, 0, 'a', 7, 'b', 7});
  // Most cases change one byte of a good file: 2 to 9 hold offsets and lengths, 22 to 25 the
  // rectangle, 28 to 32 the menu and its flag.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"one byte", {'S'}},
      {"no signature", with(full, 0, 'T')},
      {"version 5", with(full, 1, 5)},
      {"short header", cut(full, 20)},
      {"stream past the data", cut(full, full.size() - 1)},
      {"stream length past the data", with(full, 5, 0xFF)},
      {"stream offset past the data", with(full, 3, 0x40)},
      {"fields past the data", cut(sub, sub.size() - 1)},
      {"field offset past the data", with(sub, 7, 0x7F)},
      {"stream too short for the rectangle", with16(sub, 4, sub_stream - 2)},
      {"run across a row end", long_run},
      {"literal past the stream", long_literal},
      {"left column 0", with(sub, 23, 0)},
      {"right column 81", with(sub, 25, 81)},
      {"bottom above top", with(sub, 24, 2)},
      {"bottom row 67", with(sub, 24, 67)},
      {"menu outside the screen", with(with(sub, 32, 1), 31, 90)},
      {"version 3 stream runs out", cut(v3_file(s, {1, 1, 80, 25}, false), 40)},
      {"version 3 bad rectangle", with(v3_file(s, {1, 1, 80, 25}, false), 5, 0)},
  };
  for (const auto& c : cases) {
    // Resets in each round, so that an error or a cell from one case cannot hide the result of the
    // next.
    SetUp();
    EXPECT_EQ(pop(c.file), 13) << c.what;
    EXPECT_EQ(Errors().context, "Invalid Tessora SQZ Format ") << c.what;
    EXPECT_FALSE(PopImageSucceeded()) << c.what;
    // A stream that breaks off in its middle must leave no cells behind either, so it has to be
    // checked to its end before drawing starts.
    EXPECT_TRUE(display_untouched()) << c.what;
  }
}

TEST_F(PopImageTest, MovedImagesAreClippedToVideoMemory) {
  Screen s;
  s.fill('c', 0x07);
  PopHooks().apply_pop_position = [](ImageRect& r, int& dx, int& dy) {
    // The image of 20 by 10 cells would reach column 94 and row 73, past the 80 columns and 66
    // rows of video memory.
    dx = 75 - r.left;
    dy = 64 - r.top;
    r = {75, 64, 75 + r.width() - 1, 64 + r.height() - 1};
    return true;
  };
  EXPECT_EQ(pop(BuildSqzFile(s.view(), {1, 1, 20, 10}, kFull25, {}, {})), 0);
  EXPECT_EQ(machine().display.cell(74, 63)[0], 'c');
  // The last cell of video memory is still drawn; only what lies beyond it is cut off.
  EXPECT_EQ(machine().display.cell(79, 65)[0], 'c');
  EXPECT_EQ(machine().display.cell(73, 63)[0], '#');
}

TEST_F(PopImageTest, DemoMainMenuOffersFourChoices) {
  const auto path = std::filesystem::path(ZYNEX_SOURCE_DIR) / "examples" / "demo" / "MAIN.SQZ";
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ImageRect menu{};
  uint8_t bar = 0;
  // Replacing the hook gives the test the menu area and bar, and keeps the pop from waiting for a
  // key.
  PopHooks().run_menu = [&](const ImageRect& m, uint8_t b, const PoppedImage&) {
    menu = m;
    bar = b;
  };
  ASSERT_EQ(pop(file), 0);
  EXPECT_EQ(bar, 0x2F);
  const auto& mem = machine().display.mem;
  MenuLayout layout;
  // Searches the cells as they were drawn, so the menu area in the file has to agree with the
  // picture.
  ASSERT_TRUE(FindMenuChoices(ScreenView{mem.data(), mem.size(), 25}, menu.left, menu.top, menu.right, menu.bottom,
                              layout));
  ASSERT_EQ(layout.choices.size(), 4u);
  std::string triggers;
  for (const auto& c : layout.choices) triggers.push_back(static_cast<char>(c.trigger));
  // EXIT answers to X, its second letter, so that trigger comes from a character set apart by its
  // attribute and not from the first letter.
  EXPECT_EQ(triggers, "DLHX");
  EXPECT_EQ(layout.choices[3].text, "EXIT");
}

}  // namespace
}  // namespace zynex
