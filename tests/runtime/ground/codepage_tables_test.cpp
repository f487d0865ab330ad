// Code pages of DBF text: driver bytes, byte tables and UTF-8 conversion.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/ground/codepage_tables.h"

namespace zynex {
namespace {

// Reading and writing are not mirror images. Several driver bytes can name one page, but a page is
// written back as a single byte: 0x00, 0x01 and 0x1B all read as 437, which is written as 0x01. A
// page without a driver byte, such as 932, is written as 0x00, and that would read back as 437.
TEST(CodePageTables, DriverBytesNameTheirCodePages) {
  const struct { uint8_t driver; int code_page; } cases[] = {
      {0x00, 437},  {0x01, 437},  {0x1B, 437},  {0x02, 850},  {0x37, 850},  {0x64, 852},  {0x23, 852},
      {0x03, 1252}, {0x57, 1252}, {0xC8, 1250}, {0xC9, 1251}, {0x65, 866},  {0x26, 866},  {0x04, 10000},
      {0xFE, 0},    {0x13, 0},  // a multi-byte Japanese page has no table
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageOfDriver(c.driver), c.code_page) << int(c.driver);
  const struct { int code_page; uint8_t driver; } written[] = {
      {437, 0x01}, {850, 0x02}, {852, 0x64}, {1252, 0x03}, {1250, 0xC8}, {866, 0x65}, {932, 0x00},
  };
  for (const auto& w : written) EXPECT_EQ(DriverOfCodePage(w.code_page), w.driver) << w.code_page;
}

// The same byte means different characters in different pages: 0x9D is a yen sign in 437 but a
// letter in 850 and 852. Each row is checked in both directions.
TEST(CodePageTables, BytesAsUnicode) {
  const struct { int code_page; uint8_t byte; char32_t cp; } cases[] = {
      {437, 0x9D, U'¥'},  {850, 0x9D, U'Ø'},  {852, 0x9D, U'Ł'},  {1252, 0xD8, U'Ø'}, {1250, 0xA3, U'Ł'},
      {866, 0x80, U'А'},  {1251, 0xC0, U'А'}, {1252, 0x80, U'€'}, {437, 0xFF, 0xA0},  {850, 0xD5, U'ı'},
      {852, 0x41, U'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageToUnicode(c.code_page, c.byte), c.cp) << c.code_page << " " << int(c.byte);
    EXPECT_EQ(UnicodeToCodePage(c.code_page, c.cp), c.byte) << c.code_page << " " << int(c.byte);
  }
}

// A typo in a table shows as two bytes with one code point.
TEST(CodePageTables, EveryByteOfEveryPageConvertsBack) {
  // Guards the loop below, which would pass without checking anything if the list of pages came
  // back empty.
  ASSERT_GE(KnownCodePages().size(), 20u);
  for (int page : KnownCodePages()) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
      const char32_t cp = CodePageToUnicode(page, static_cast<uint8_t>(b));
      // Several bytes of a page may have no character. They share this one value and have no way
      // back, so they must be left out before the duplicate check.
      if (cp == kNoCharacter) continue;
      EXPECT_TRUE(seen.insert(cp).second) << page << " " << b;
      EXPECT_EQ(UnicodeToCodePage(page, cp), b) << page << " " << b;
    }
  }
}

TEST(CodePageTables, Utf8TextInACodePage) {
  const struct { int code_page; const char* utf8; bool ok; std::string bytes; size_t bad; } cases[] = {
      {437, "Øre", false, "", 0},         {850, "Øre", true, "\x9Dre", 0},
      {852, "Łukasz", true, "\x9Dukasz", 0}, {437, "M\xC3\xBCller", true, "M\x81ller", 0},
      {1252, "a\xE2\x82\xAC", true, "a\x80", 0},
      {437, "ab\xC3", false, "", 2},      // cut sequence
      {437, "a\xC0\xAF", false, "", 1},    // overlong "/"
      {437, "\xED\xA0\x80", false, "", 0},  // surrogate
      {999, "abc", true, "abc", 0},        // ASCII needs no table
  };
  for (const auto& c : cases) {
    std::string out;
    // No row expects offset 99, so a failed conversion that forgets to report where it stopped is
    // noticed. In the rows, the offset is that of the first byte of the bad sequence: 2 for "ab"
    // followed by a cut one.
    size_t bad = 99;
    EXPECT_EQ(Utf8ToCodePage(c.code_page, c.utf8, out, &bad), c.ok) << c.utf8;
    if (c.ok) EXPECT_EQ(out, c.bytes) << c.utf8;
    else EXPECT_EQ(bad, c.bad) << c.utf8;
  }
  EXPECT_EQ(CodePageToUnicode(1252, 0x81), kNoCharacter);
  // The result is wider than a byte because 0 to 255 are all possible bytes, which leaves -1 to
  // mean that there is none.
  EXPECT_EQ(UnicodeToCodePage(1252, kNoCharacter), -1);
  EXPECT_EQ(CodePageToUtf8(852, "\x9Dukasz"), "Łukasz");
  EXPECT_EQ(CodePageToUtf8(850, "\x9Dre"), "Øre");
}

}  // namespace
}  // namespace zynex
