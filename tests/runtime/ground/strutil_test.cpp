/*
 * Checks the string helpers, mostly through tables of input and expected results: trimming, ASCII
 * upper case, and taking apart or changing file names in DOS and Unix style. The trimming views
 * are also compared with a plain character loop over every short layout of blanks and text.
 */
#include "runtime/ground/strutil.h"

#include <gtest/gtest.h>

#include <utility>

namespace zynex {
namespace {

TEST(StrUtil, RTrim) {
  EXPECT_EQ(RTrim("abc  "), "abc");
  EXPECT_EQ(RTrim("  a b "), "  a b");
  EXPECT_EQ(RTrim("    "), "");
  EXPECT_EQ(RTrim(""), "");
  EXPECT_EQ(RTrim("x\x01"), "x\x01");  // screen glyphs are not blanks
}

// Every place of the first and last non-blank in texts up to three words
// long, against trimming one character at a time.
TEST(StrUtil, TrimFindsTheEndsAtEveryPlace) {
  for (size_t len = 0; len <= 24; ++len)
    for (size_t first = 0; first <= len; ++first)
      for (size_t last = first; last <= len; ++last) {
        std::string text(len, ' ');
        // A position equal to len places no character, so texts of blanks alone are covered too.
        if (first < len) text[first] = 'a';
        if (last < len) text[last] = '\xA0';  // a byte with its top bit set
        size_t b = 0, e = len;
        while (b < e && text[b] == ' ') ++b;
        while (e > b && text[e - 1] == ' ') --e;
        SCOPED_TRACE(testing::Message() << len << " " << first << " " << last);
        EXPECT_EQ(TrimView(text), text.substr(b, e - b));
        // In a text of blanks the first loop runs b up to e, which stays at len; the test b < e
        // then makes the expected result empty instead of the whole text.
        EXPECT_EQ(TrimRightView(text), text.substr(0, e > 0 && b < e ? e : 0));
      }
}

TEST(StrUtil, TrimAndCase) {
  struct Case { const char* in; const char* trim; const char* trim_tabs; const char* upper; };
  // Blanks alone are trimmed by default; a tab goes only when the caller lists it, as the
  // trim_tabs column does.
  const Case cases[] = {
      {"  a b  ", "a b", "a b", "  A B  "},
      {"\t x\t", "\t x\t", "x", "\t X\t"},
      {"   ", "", "", "   "},
      {"", "", "", ""},
      {"\x82t\xE9 z", "\x82t\xE9 z", "\x82t\xE9 z", "\x82T\xE9 Z"},  // only ASCII letters change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Trim(c.in), c.trim);
    EXPECT_EQ(TrimView(c.in, " \t"), c.trim_tabs);
    EXPECT_EQ(AsciiUpper(c.in), c.upper);
  }
  EXPECT_EQ(TrimRightView("\t a \t", " \t"), "\t a");
}

TEST(StrUtil, FileNameFunctions) {
  struct Case { const char* name; const char* drop; const char* add; const char* force; };
  // Only a dot within the last path part starts an extension, so SCR.V1\MAIN has none, and neither
  // do .profile and ../x. "MAIN." counts as having an empty one, which AddExtension leaves alone.
  // Trailing blanks go in all three functions.
  const Case cases[] = {
      {"MAIN.SQZ", "MAIN", "MAIN.SQZ", "MAIN.TXT"},
      {"MAIN", "MAIN", "MAIN.TXT", "MAIN.TXT"},
      {"MAIN   ", "MAIN", "MAIN.TXT", "MAIN.TXT"},
      {"MAIN  .SQZ  ", "MAIN", "MAIN  .SQZ", "MAIN.TXT"},
      {"MAIN.", "MAIN", "MAIN.", "MAIN.TXT"},
      {"C:\\SCR.V1\\MAIN", "C:\\SCR.V1\\MAIN", "C:\\SCR.V1\\MAIN.TXT", "C:\\SCR.V1\\MAIN.TXT"},
      {"C:\\SCR.V1\\MAIN.SQZ", "C:\\SCR.V1\\MAIN", "C:\\SCR.V1\\MAIN.SQZ", "C:\\SCR.V1\\MAIN.TXT"},
      {"dir.d/a.b.c", "dir.d/a.b", "dir.d/a.b.c", "dir.d/a.b.TXT"},
      {"A:X", "A:X", "A:X.TXT", "A:X.TXT"},
      {"../x", "../x", "../x.TXT", "../x.TXT"},
      {"/home/u/.profile", "/home/u/.profile", "/home/u/.profile.TXT", "/home/u/.profile.TXT"},
      {"", "", ".TXT", ".TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DropExtension(c.name), c.drop);
    EXPECT_EQ(AddExtension(c.name, "TXT"), c.add);
    // The new extension may be given with its dot, as here, or without it, as in
    // LongNamesAreNotCut.
    EXPECT_EQ(ForceExtension(c.name, ".TXT"), c.force);
  }
  // The result is the index just after the last separator or drive colon; for "dir/" that is 4,
  // the length, so the name is empty.
  for (const auto& [path, start] : {std::pair<const char*, size_t>{"MAIN.SQZ", 0}, {"C:MAIN", 2}, {"C:\\D\\M", 5},
                                     {"/tmp/x.txt", 5}, {"dir/", 4}, {"", 0}})
    EXPECT_EQ(NameStart(path), start) << path;
  for (const auto& [text, blank] : {std::pair<const char*, bool>{"", true}, {"        ", true},
                                    {"                 x", false}, {"x        ", false}, {"\t", false}})
    EXPECT_EQ(AllBlanks(text), blank) << '"' << text << '"';
  EXPECT_TRUE(HasExtension("a.b  "));
  // The new extension follows the case of the old one, not of the argument: "dbf" gives "dbt",
  // while "DBF", the mixed "Dbf" and a missing extension give "DBT". The rest of the path is kept
  // as it is.
  EXPECT_EQ(CompanionName("p.dbf", "DBT"), "p.dbt");
  EXPECT_EQ(CompanionName("dir.D/P.DBF", "dbt"), "dir.D/P.DBT");
  EXPECT_EQ(CompanionName("p.Dbf", "DBT"), "p.DBT");
  EXPECT_EQ(CompanionName("p", "DBT"), "p.DBT");
  EXPECT_FALSE(HasExtension("a.d/b"));
}

TEST(StrUtil, LongNamesAreNotCut) {
  const std::string dir(100, 'd');
  // The result has 109 characters, and all of them must come through.
  EXPECT_EQ(ForceExtension(dir + "/name.sqz", "txt"), dir + "/name.txt");
}

}  // namespace
}  // namespace zynex
