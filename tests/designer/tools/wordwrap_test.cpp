// Word Wrap: gathering and cutting the work line (rows joined as separate
// words, blanks made one, long words split), the whole command on a small
// screen with lost text reported, overlap, the box-parts refusal and Esc.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "designer/tools/wordwrap.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

TextLine Cells(const std::string& s, uint8_t attr = 0x07) {
  TextLine l;
  for (char c : s) l.push_back({static_cast<uint8_t>(c), attr});
  return l;
}
std::string Chars(const TextLine& l) {
  std::string s;
  for (const TextCell& c : l) s += static_cast<char>(c.ch);
  return s;
}

TEST(WordWrapLine, GatherJoinsRowsAsSeparateWords) {
  const TextLine line = GatherText({Cells("  one   two"), Cells("three "), Cells(" four")});
  EXPECT_EQ(Chars(line), "one two three four");
  // The space put between two rows takes the attribute of the row's end.
  const TextLine joined = GatherText({Cells("ab", 0x1E), Cells("cd", 0x2F)});
  ASSERT_EQ(Chars(joined), "ab cd");
  EXPECT_EQ(joined[2].attr, 0x1E);
  EXPECT_TRUE(GatherText({Cells("   "), Cells("  ")}).empty());
}

TEST(WordWrapLine, WrapCutsAtWordsAndSplitsLongOnes) {
  struct Case {
    const char* text;
    int width, rows;
    std::vector<std::string> out;
    const char* left;
  };
  const Case cases[] = {
      {"hello world foo", 10, 5, {"hello ", "world foo"}, ""},
      {"abcdefghijklm xy", 5, 5, {"abcde", "fghij", "klm ", "xy"}, ""},
      {"aa bb cc dd", 5, 1, {"aa bb"}, " cc dd"},
      {"one", 10, 2, {"one"}, ""},
      {"exactly10!", 10, 1, {"exactly10!"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLine line = Cells(c.text);
    const std::vector<TextLine> rows = WrapText(line, c.width, c.rows);
    std::vector<std::string> got;
    for (const TextLine& r : rows) got.push_back(Chars(r));
    EXPECT_EQ(got, c.out);
    EXPECT_EQ(Chars(line), c.left);
  }
}

class WordWrapTest : public test::ToolsTest {
 protected:
  // Marks the source and then the destination, both from the cursor.
  void Areas(int src_right, int src_down, int dst_right, int dst_down) {
    Repeat("right", src_right);
    Repeat("down", src_down);
    Key("enter");
    Repeat("right", dst_right);
    Repeat("down", dst_down);
    Key("enter");
  }
};

TEST_F(WordWrapTest, IntoANarrowAreaLosesTheRestAndSaysSo) {
  // Three rows of 20 columns into 10 columns of the same height.
  design::Write(5, 5, "The quick brown fox ", 0x1E);
  design::Write(5, 6, "jumps over the lazy ", 0x1E);
  design::Write(5, 7, "dog and runs away.  ", 0x1E);
  At(5, 5);
  Areas(19, 2, 9, 2);
  EXPECT_FALSE(Run(kWordWrap));  // the notice waits
  EXPECT_TRUE(ScreenHas("Lost some text after wrapping into the smaller area."));
  EXPECT_EQ(Text(5, 5, 20), "The quick           ");
  EXPECT_EQ(Text(5, 6, 20), "brown fox           ");
  EXPECT_EQ(Text(5, 7, 20), "jumps over          ");
  EXPECT_EQ(At8(5, 5), 0x1E);
  EXPECT_TRUE(HasSnapshot(designer));
}

TEST_F(WordWrapTest, WiderDestinationKeepsEveryWordAndRowsStaySeparate) {
  design::Write(3, 10, "alpha", 0x07);
  design::Write(3, 11, "beta", 0x07);
  design::Write(3, 12, "gammadeltaepsilon", 0x07);
  At(3, 10);
  // Source 3..19 x 10..12; destination 3..12 x 10..14 (overlapping).
  Areas(16, 2, 9, 4);
  ASSERT_TRUE(Run(kWordWrap));
  EXPECT_EQ(Text(3, 10, 17), "alpha beta       ");
  EXPECT_EQ(Text(3, 11, 17), "gammadelta       ");
  EXPECT_EQ(Text(3, 12, 17), "epsilon          ");
  EXPECT_EQ(Text(3, 13, 10), "          ");
  EXPECT_FALSE(ScreenHas("Lost some text"));
  EXPECT_TRUE(designer.loop.main_modified);
}

TEST_F(WordWrapTest, FieldSymbolsStayWhereTheirFieldsAre) {
  design::Write(3, 10, "name", 0x07);
  Field(9, 10, 7, 1);
  At(3, 10);
  Areas(9, 0, 4, 1);
  ASSERT_TRUE(Run(kWordWrap));
  EXPECT_EQ(Text(3, 10, 7), "name  \x15");
  EXPECT_EQ(Ch(9, 10), kFieldSymbol);
  EXPECT_EQ(Text(3, 11, 5), "     ");
}

TEST_F(WordWrapTest, BoxPartsAreRefused) {
  design::Write(3, 10, "ab\xDB" "cd", 0x07);  // a block character
  At(3, 10);
  Areas(4, 0, 2, 0);
  EXPECT_FALSE(Run(kWordWrap));
  EXPECT_TRUE(ScreenHas("Cannot Word-Wrap areas that contain Box Parts."));
  EXPECT_FALSE(HasSnapshot(designer));
}

TEST_F(WordWrapTest, NothingChangesAfterARefusalOrEsc) {
  design::Write(3, 10, "ab\xDB" "cd", 0x07);
  const std::string before = Design();
  At(3, 10);
  Areas(4, 0, 2, 0);
  Key("enter");  // the notice
  ASSERT_TRUE(Run(kWordWrap));
  EXPECT_EQ(Design(), before);
  Key("esc");  // the source area abandoned
  ASSERT_TRUE(Run(kWordWrap));
  Repeat("right", 3);
  Key("enter");
  Key("esc");  // the destination abandoned
  ASSERT_TRUE(Run(kWordWrap));
  EXPECT_EQ(Design(), before);
  EXPECT_FALSE(HasSnapshot(designer));
  EXPECT_EQ(Cursor(), (Point{3, 10}));
}

}  // namespace
}  // namespace tessora
