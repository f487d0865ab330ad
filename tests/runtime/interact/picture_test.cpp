/*
 * Pins down picture handling apart from any screen or input loop. A picture string is parsed into
 * a function letter and a template; the template then decides which typed bytes a position
 * accepts, which positions are fixed literals and where a field editor's cursor may stand. The
 * parsing and matching functions are checked with tables and single calls, while the editor cases
 * run as one sequence of edits, so an expected text there depends on the calls before it.
 */
#include "runtime/interact/sayget_picture.h"

#include <gtest/gtest.h>

namespace zynex::picture {
namespace {

TEST(PictureTest, ParsesFunctionsAndTemplates) {
  struct Case {
    const char* pic;
    int width;
    char function;
    const char* tmpl;
    // True in the rows where a template lays out the positions, as with "@r 99"; false when the
    // template is empty or holds an "@M" list.
    bool end_follows;
    bool required;
  } cases[] = {
      {"(999) 999-9999", 5, ' ', "(999) 999-9999", true, false},
      {"@!", 4, '!', "!!!!", true, false},
      {"@A", 3, 'A', "AAA", true, false},
      {"@a", 2, 'A', "aa", true, false},       // the template keeps the letter as written
      {"@Q", 3, 'Q', "QQQ", true, false},      // an unknown letter only builds literals
      {"@E", 6, 'E', "", false, false},
      {"@K", 6, 'K', "", false, false},
      {"@Z", 6, 'Z', "", false, false},
      {"@R", 6, 'R', "", false, true},
      {"@r 99", 6, 'R', "99", true, true},
      {"@! XX-99", 6, '!', "XX-99", true, false},
      {"@M A;B;C", 3, 'M', "A;B;C;", false, false},
      {"@M A;B;", 3, 'M', "A;B;", false, false},
      {"@M", 3, 'M', ";", false, false},
      {"@! ", 6, '!', "", false, false},       // nothing after the blank: the width stays
      {"@", 6, ' ', "", false, false},
      {"", 6, ' ', "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pic);
    const Picture p = ParsePicture(c.pic, c.width, false);
    EXPECT_EQ(p.function, c.function);
    EXPECT_EQ(p.tmpl, c.tmpl);
    EXPECT_EQ(p.end_follows, c.end_follows);
    EXPECT_EQ(p.required, c.required);
  }
  // With the last argument true the picture is dropped whole: the "@!" form that gives '!' in the
  // table gives a blank function here.
  const Picture memo = ParsePicture("@! XXX", 4, true);
  EXPECT_EQ(memo.function, ' ');
  EXPECT_EQ(memo.tmpl, "");
}

TEST(PictureTest, TemplateCharacters) {
  CharRules r;
  r.decimal_point = ',';
  struct Case {
    char t;
    uint8_t in;
    // -1 means refused. An int result and an unsigned input keep bytes above 7Fh, such as 81h,
    // distinct from it.
    int out;
  } cases[] = {
      {'9', '5', '5'}, {'9', ' ', ' '}, {'9', 'a', -1}, {'9', '?', -1}, {'9', '-', -1},
      {'#', '-', '-'}, {'#', ',', ','}, {'#', '.', -1}, {'#', 'x', -1},
      {'A', 'b', 'B'}, {'A', 0x81, 0x9A}, {'A', '1', -1},  // u-umlaut to its capital
      {'a', 'b', 'b'}, {'a', 0xA4, 0xA4}, {'a', '!', -1},
      {'L', 't', 't'}, {'L', 'Y', 'Y'}, {'L', 'x', -1},
      {'Y', 'y', 'Y'}, {'Y', 'n', 'N'}, {'Y', 't', -1},
      {'!', 'q', 'Q'}, {'!', '3', '3'},
      {'X', 0x01, 0x01}, {'x', 'z', 'z'},
      {'(', '(', -1}, {'-', '-', -1},  // literals take nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.t) + " <- " + std::to_string(c.in));
    EXPECT_EQ(FitTemplateChar(c.t, c.in, r), c.out);
  }
  // Set only after the table, whose '9' row expects '?' to be refused.
  r.fuzzy_date = true;
  EXPECT_EQ(FitTemplateChar('9', '?', r), '?');
  r.yes = 'J';
  EXPECT_EQ(FitTemplateChar('Y', 'j', r), 'J');
  EXPECT_EQ(FitTemplateChar('Y', 'y', r), -1);
}

TEST(PictureTest, LiteralsAndChoices) {
  // Literals overwrite the text at their own positions and do not push it along: '(' replaces the
  // first 5, ") " the 2 and 3, '-' the 7, and the last four places are filled with blanks.
  EXPECT_EQ(ApplyLiterals("5551234567", "(999) 999-9999", 14), "(551) 456-    ");
  EXPECT_EQ(ApplyLiterals("abc", "", 5), "abc  ");
  EXPECT_EQ(ApplyLiterals("abcdef", "XX", 3), "abc");
  EXPECT_EQ(Choices("Red;Green;Blue;"), (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_EQ(NextChoice("Red;Green;Blue;", "Red  ", 5), "Green");
  EXPECT_EQ(NextChoice("Red;Green;Blue;", "Blue ", 5), "Red  ");
  EXPECT_EQ(NextChoice("Red;Green;Blue;", "xyz", 5), "Red  ");   // not a choice: the first
  EXPECT_EQ(NextChoice("Red;Green;Blue;", "Green", 3), "Blu");   // cut to the field
}

// The cursor and the deletions stay within the runs between literals.
TEST(PictureTest, FieldEditRespectsLiterals) {
  FieldEdit f("(555) 123-4567", "(999) 999-9999");
  EXPECT_EQ(f.cursor(), 1u);
  f.set_cursor(3);
  EXPECT_TRUE(f.right());
  EXPECT_EQ(f.cursor(), 6u);  // over ") "
  EXPECT_TRUE(f.left());
  EXPECT_EQ(f.cursor(), 3u);
  f.set_cursor(1);
  // The shift ends at the ')': positions 1 to 3 go from "555" to "55 ", and the later digits stay
  // put.
  f.del();
  EXPECT_EQ(f.text(), "(55 ) 123-4567");
  f.put('9', true);
  EXPECT_EQ(f.text(), "(955) 123-4567");
  f.set_cursor(6);
  EXPECT_TRUE(f.backspace());  // the character left of the cursor, over the literals
  EXPECT_EQ(f.text(), "(95 ) 123-4567");
  EXPECT_EQ(f.cursor(), 3u);
  f.set_cursor(7);
  f.clear_to_end();
  EXPECT_EQ(f.text(), "(95 ) 1  -    ");
  // The last filled editable position is 6, so the cursor goes to 7; the '-' at 9 does not count
  // as text.
  f.end();
  EXPECT_EQ(f.cursor(), 7u);
  f.clear();
  EXPECT_EQ(f.text(), "(   )    -    ");
  EXPECT_EQ(f.editable_text(), "          ");
}

TEST(PictureTest, FieldEditWords) {
  FieldEdit f("one two  three", "");
  f.word_right();
  EXPECT_EQ(f.cursor(), 4u);
  f.word_right();
  EXPECT_EQ(f.cursor(), 9u);
  f.word_right();
  EXPECT_EQ(f.cursor(), 13u);  // no word after: the end (field full: last position)
  f.word_left();
  EXPECT_EQ(f.cursor(), 9u);
  f.word_left();
  EXPECT_EQ(f.cursor(), 4u);
  // From position 4 the word goes together with the two blanks after it, and five blanks fill the
  // end.
  f.delete_word();
  EXPECT_EQ(f.text(), "one three     ");
  f.home();
  f.put('X', false);
  EXPECT_EQ(f.text(), "Xne three     ");
  f.set_cursor(13);
  f.put('y', true);  // insert at the last position: nothing shifts out of range
  EXPECT_EQ(f.text(), "Xne three    y");
}

TEST(PictureTest, FieldWithoutEditablePositions) {
  FieldEdit f("QQQ", "QQQ");
  EXPECT_FALSE(f.has_editable());
  // The cursor rests at 0 although a literal stands there, so the edits below must each check the
  // position before they write.
  EXPECT_EQ(f.cursor(), 0u);
  EXPECT_FALSE(f.right());
  EXPECT_FALSE(f.left());
  EXPECT_FALSE(f.backspace());
  f.put('x', true);
  f.del();
  f.delete_word();
  f.word_right();
  f.word_left();
  f.end();
  EXPECT_EQ(f.text(), "QQQ");
  FieldEdit empty("", "");
  empty.put('x', false);
  empty.end();
  EXPECT_EQ(empty.text(), "");
}

}  // namespace
}  // namespace zynex::picture
