/*
 * Tests the entry fields: SayGet draws a prompt and a field and adds it to the list, calls such as
 * PICTURE, Range or Required then apply to the GET defined last, and Read edits the list, writes
 * the values back and leaves it empty. Keys are queued before Read is called, since it takes its
 * input from the scripted console, and a script that runs out throws ScriptExhausted, which some
 * tests use to look at a message while it still waits. Refused keys and values are counted by
 * their beeps. Row and GetAt count from 1, attr_at and the mouse from 0.
 */
#include "runtime/ground/real48.h"
#include "runtime/interact/sayget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/sayget_internal.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

// Scan codes of the keys the tests press.
enum : uint8_t {
  kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F,
  kPgUp = 0x49, kPgDn = 0x51, kIns = 0x52, kDel = 0x53, kCtrlEnd = 0x75, kCtrlLeft = 0x73,
  kCtrlRight = 0x74, kShiftTab = 0x0F, kF2 = 0x3C, kF10 = 0x44,
};

// Keeps the low five bits, which is how a control key is coded: W is 0x57, and Ctrl-W becomes
// 0x17.
constexpr uint8_t Ctrl(char c) { return static_cast<uint8_t>(c & 0x1F); }

// Starts every test with freshly initialised GET state and feeds it keys: Key and Keys send
// characters, Ext sends keys that have just a scan code.
class SayGetTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitSayGet();
    SetErrorTone(550, 100, 1);  // one bell per refusal, so refusals can be counted
  }
  // The heap limit and the halt setting are not held in the fixture, so a test that changes them
  // would pass them on to the next one. They are put back here even when the test stopped halfway.
  void TearDown() override {
    platform::HeapBudget::instance().set_limit(std::nullopt);
    SetHaltOn();
    HeadlessTest::TearDown();
  }
  void Keys(const std::string& s) { console().text(s); }
  void Key(uint8_t ch) { console().key(ch); }
  void Ext(uint8_t scan) { console().ext(scan); }
  // Text of a 1-based row.
  std::string Row(int row) const { return row_text(row - 1); }
};

TEST_F(SayGetTest, ByteOutOfRangeShowsTheRangeAndStays) {
  uint8_t b = 7;
  SayGet(1, 3, "Count: ", &b, kGetByte, 0, 0);
  // A width of 0 asks for the default of the type, which for a Byte is the three digits of 255.
  ASSERT_EQ(GetAt(1)->width, 3);
  EXPECT_EQ(Row(3).substr(0, 10), "Count: 7  ");
  EXPECT_EQ(attr_at(7, 2), 0x70);
  Keys("256");  // the third digit runs past the end: the field is left and refused
  // The range message waits for a key, and there is none left in the script. The exception leaves
  // the screen as it was at that moment.
  EXPECT_THROW(Read(), platform::ScriptExhausted);  // waiting on the message
  EXPECT_EQ(Row(1).substr(0, 36), "Range = 0 to 255   Press any key... ");
  EXPECT_EQ(Row(3).substr(0, 10), "Count: 256");  // the key that filled the field is shown
  EXPECT_EQ(attr_at(0, 0), 0x07);
  EXPECT_EQ(console().beeps, 1);
  // A refused value is not written to the variable.
  EXPECT_EQ(b, 7);
}

TEST_F(SayGetTest, RangeMessageGoesAwayAndTheFieldCanBeCorrected) {
  uint8_t b = 7;
  SayGet(1, 3, "Count: ", &b, kGetByte, 0, 0);
  const std::string row1 = Row(1);
  Keys("256");
  Keys("xy");       // any key dismisses the message; keys typed ahead go too
  // The pause keeps the next key apart from those typed ahead, which are thrown away with the
  // message.
  console().delay_ms(100);
  // The refused text 256 is still in the field, and overwriting its first digit gives 156.
  Keys("1");        // the cursor is back on the first position
  Ext(kCtrlEnd);
  Read();
  EXPECT_EQ(b, 156);
  EXPECT_EQ(Row(1), row1);
  EXPECT_EQ(ReadExitCode(), kReadDone);
  EXPECT_EQ(ReadLastKey(), kLastKeyEnd);
  EXPECT_TRUE(FieldChanged());
}

TEST_F(SayGetTest, AutomaticRangesFollowTheWidth) {
  // Empty bounds mean that no range is set for this width.
  struct Case {
    int type, width;
    const char* low;
    const char* high;
  } cases[] = {
      {kGetByte, 1, "", ""},           {kGetByte, 2, "0", "99"},
      {kGetByte, 3, "0", "255"},       {kGetWord, 3, "0", "999"},
      {kGetWord, 5, "0", "65535"},     {kGetInteger, 4, "", ""},
      {kGetInteger, 5, "-9999", "32767"}, {kGetInteger, 6, "-32768", "32767"},
      {kGetShortInt, 3, "-99", "127"}, {kGetShortInt, 4, "-128", "127"},
      {kGetLongInt, 10, "-999999999", "2147483647"},
      {kGetLongInt, 11, "-2147483648", "2147483647"},
  };
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  int8_t i8 = 0;
  int32_t i32 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.width));
    // The pointer type has to match the field type, or SayGet refuses the definition.
    GetVar v = c.type == kGetByte ? GetVar(&u8) : c.type == kGetWord ? GetVar(&u16)
             : c.type == kGetInteger ? GetVar(&i16) : c.type == kGetShortInt ? GetVar(&i8) : GetVar(&i32);
    SayGet(1, 1, "", v, c.type, c.width, 0);
    // The GETs of earlier rows are still in the list, so the new one is found at its end.
    const GetRecord* g = GetAt(GetCount());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->range_set, *c.low != 0);
    EXPECT_EQ(g->range_low, c.low);
    EXPECT_EQ(g->range_high, c.high);
  }
}

TEST_F(SayGetTest, RangeBoundsAreCheckedForTheType) {
  // The errors below are to be recorded and read, not to stop the program.
  SetHaltOff();
  uint8_t b = 0;
  SayGet(1, 1, "", &b, kGetByte, 3, 0);
  Range("-5", "10");
  EXPECT_EQ(GetAt(1)->range_low, "0");  // below a Byte: 0
  EXPECT_EQ(GetAt(1)->range_high, "10");
  // The second bound ends in the letter O. A bound that is not a number is an error and leaves the
  // old range in force, while one that is merely too low or too high for the type is moved to its
  // limit.
  Range("1", "1O");
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Range bound does not fit the field type [Range]");
  EXPECT_EQ(GetAt(1)->range_high, "10");  // the old range stays
  int16_t i = 0;
  SayGet(1, 2, "", &i, kGetInteger, 6, 0);
  Range("-99999", "5");
  EXPECT_EQ(GetAt(2)->range_low, "-32768");
  std::string s = "abc";
  SayGet(1, 3, "", &s, kGetString, 0, 0);
  // The error from the bad bound is still recorded and would spoil the last check, which expects
  // none.
  ClearError();
  Range("a", "z");  // not for strings: ignored
  EXPECT_FALSE(GetAt(3)->range_set);
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(SayGetTest, CharRangeIsTheListOfAllowedCharacters) {
  char c = 'A';
  SayGet(1, 2, "Grade ", &c, kGetChar, 0, 0);
  // For a Char the first bound is the list and the second stays empty.
  Range("ABC", "");
  Keys("d");
  EXPECT_THROW(Read(), platform::ScriptExhausted);
  EXPECT_EQ(Row(1).substr(0, 30), "Range = ABC   Press any key...");
  EXPECT_EQ(c, 'A');
}

TEST_F(SayGetTest, DateTemplateFollowsTheDateFormat) {
  struct Case {
    int format;
    bool four;
    const char* tmpl;
  } cases[] = {
      {0, false, "99/99/99"}, {0, true, "99/99/9999"}, {1, false, "99.99.99"},
      {1, true, "9999.99.99"}, {2, false, "99/99/99"}, {3, true, "99-99-9999"},
      {4, false, "99.99.99"}, {5, true, "99.99.9999"}, {8, false, "99.99.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    SetGetDateFormat(c.format, c.four);
    std::string d;
    SayGet(1, 1, "", &d, kGetDate, 3, 0);  // the width follows the years
    EXPECT_EQ(GetAt(GetCount())->tmpl, c.tmpl);
    EXPECT_EQ(GetAt(GetCount())->width, c.four ? 10 : 8);
    // Turning the digit places of the template into blanks gives what an empty date must show,
    // with the separators in place.
    std::string blank = c.tmpl;
    std::replace(blank.begin(), blank.end(), '9', ' ');
    EXPECT_EQ(Row(1).substr(0, blank.size()), blank);  // the literals of the empty date
    ClearGets();
  }
}

TEST_F(SayGetTest, DateValidity) {
  struct Case {
    const char* text;
    int format;
    bool fuzzy;
    bool valid;
  } cases[] = {
      {"  /  /  ", 0, false, true},    {"12/31/91", 0, false, true},
      {"02/30/91", 0, false, false},   {"02/29/92", 0, false, true},
      {"02/29/91", 0, false, false},   {"02/29/2000", 0, false, true},
      {"02/29/1900", 0, false, false}, {"04/31/91", 0, false, false},
      {"13/01/91", 0, false, false},   {"12/3 /91", 0, false, false},
      {"00/00/91", 0, false, false},   {"00/00/91", 0, true, true},
      {"?" "?/?" "?/91", 0, true, true},     {"02/3?/91", 0, true, false},  // "?" counts as 1: 31
      {"31.12.91", 4, false, true},    {"12.31.91", 4, false, false},
      {"1992.02.29", 1, false, true},  {"1993.02.29", 1, false, false},
      {"30-04-1991", 3, false, true},  {"31-04-1991", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sayget::DateValid(c.text, c.format, c.fuzzy), c.valid);
  }
}

TEST_F(SayGetTest, InvalidDateIsRefusedAndBlankAccepted) {
  SetGetDateFormat(0, false);
  std::string d = "01/01/91";
  SayGet(1, 1, "Due ", &d, kGetDate, 0, 0);
  // The separators are skipped while typing, so six digits fill the field.
  Keys("023091");  // 02/30/91: refused when the field runs out
  // Ctrl-Y clears from the cursor to the end, so it empties the whole field only because the
  // refusal has put the cursor at the start.
  Key(Ctrl('Y'));  // the cursor is back on the first position: clear it all
  Ext(kCtrlEnd);
  Read();
  EXPECT_EQ(console().beeps, 1);
  EXPECT_EQ(d, "  /  /  ");
  EXPECT_EQ(ReadExitCode(), kReadDone);

  d = "";
  SayGet(1, 1, "Due ", &d, kGetDate, 0, 0);
  Required();
  Ext(kCtrlEnd);     // a required date may not be blank
  Keys("123191");    // leaving forward past the last GET ends the READ
  Read();
  EXPECT_EQ(d, "12/31/91");
  // The counter runs on from the first part of the test: one beep for 30 February and one for the
  // blank required date.
  EXPECT_EQ(console().beeps, 2);
}

TEST_F(SayGetTest, FuzzyDateTakesQuestionMarks) {
  SetGetDateFormat(0, false);
  std::string d;
  SayGet(1, 1, "", &d, kGetDate, 0, kFuzzyDate);
  Keys("??0091");
  Read();
  // The literal is split because two question marks and a slash in a row form a trigraph, which
  // some language modes turn into a backslash.
  EXPECT_EQ(d, "?" "?/00/91");
  std::string e;
  SayGet(1, 1, "", &e, kGetDate, 0, 0);
  // A plain date refuses the question mark as it is typed. The field stays blank, and the blank
  // date is stored with its separators.
  Keys("?");  // not fuzzy: refused
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(console().beeps, 1);
  EXPECT_EQ(e, "  /  /  ");
}

TEST_F(SayGetTest, TimeValidity) {
  struct Case {
    const char* text;
    bool hours;
    bool valid;
  } cases[] = {
      {"59:59", false, true}, {"60:00", false, false}, {"60:00", true, true},
      {"10:60", true, false}, {"99:59:59", false, true}, {"00:60:00", false, false},
      {"00:00:60", false, false}, {"  :  :  ", false, true}, {" 1: 2", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sayget::TimeValid(c.text, c.hours), c.valid);
  }
  std::string t = "00:00";
  SayGet(1, 1, "", &t, kGetTime, 0, 0);
  PICTURE("HH:MM");
  Range("08:00", "17:30");
  Keys("1745");  // within the hours but past the range
  Key('x');      // dismiss the message
  console().delay_ms(100);
  // Starts again at the first position, so the four digits replace the refused 17:45.
  Keys("1200");
  Read();
  EXPECT_EQ(t, "12:00");
}

TEST_F(SayGetTest, PictureLiteralsAreSkipped) {
  std::string phone;
  SayGet(1, 1, "Phone ", &phone, kGetString, 0, 0);
  PICTURE("(999) 999-9999");
  EXPECT_EQ(GetAt(1)->width, 14);
  // The prompt takes columns 1 to 6 and the 14 places of the template 7 to 20.
  EXPECT_EQ(GetAt(1)->end_col, 20);
  Keys("5551234567");  // the last digit runs off the only GET: the READ ends
  Read();
  EXPECT_EQ(phone, "(555) 123-4567");
  EXPECT_EQ(Row(1).substr(0, 20), "Phone (555) 123-4567");

  // The last key typed is drawn when it ends the READ, also when the fields
  // are not redrawn afterwards.
  SetRedrawAsSay(false);
  std::string code;
  SayGet(1, 2, "", &code, kGetString, 0, 0);
  PICTURE("AA-999");
  // The template puts the letters into upper case and steps over the hyphen, so five keys fill six
  // places.
  Keys("ab123");
  Read();
  EXPECT_EQ(code, "AB-123");
  EXPECT_EQ(Row(2).substr(0, 6), "AB-123");
  SetRedrawAsSay(true);

  std::string name = "     ";
  SayGet(1, 1, "", &name, kGetString, 0, 0);
  PICTURE("@!");
  Keys("ab1z");
  Key(Ctrl('W'));
  Read();
  // The fifth place was not typed over and keeps its blank, because a value is stored at the full
  // width of its field.
  EXPECT_EQ(name, "AB1Z ");
}

TEST_F(SayGetTest, UnknownFunctionBuildsALiteralTemplate) {
  std::string s = "hello";
  SayGet(1, 1, "", &s, kGetString, 0, 0);
  PICTURE("@Q");  // "QQQQQ": nothing can be typed
  Keys("ab");
  Key(Ctrl('W'));
  Read();
  // The text stored is what the field shows, so the letters of the template replace "hello"
  // although no key was accepted.
  EXPECT_EQ(s, "QQQQQ");
  EXPECT_EQ(console().beeps, 2);
}

TEST_F(SayGetTest, ConfirmDecidesWhatTypingPastTheEndDoes) {
  std::string a = "  ", b = "  ";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  Keys("abcd");  // confirm off: runs into the second GET and off the last
  Read();
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "cd");
  EXPECT_EQ(ReadExitCode(), kReadDone);
  EXPECT_EQ(console().beeps, 0);

  SetConfirm(true);
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  // The field holds "ab". The x gives "xb", the y fills the last place and sounds the tone, and
  // the z overwrites the y in the same place with a second tone.
  Keys("xyz");  // confirm on: stays on the last position with the tone
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(a, "xz");
  EXPECT_EQ(b, "cd");
  EXPECT_EQ(console().beeps, 2);
}

TEST_F(SayGetTest, EscEndsTheReadOnlyWhenAllowed) {
  std::string a = "abc", b = "def";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  Key(0x1B);  // ignored
  Keys("X");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(a, "Xbc");

  SetAllowEsc(true);
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  Keys("Y");
  // A field is written to its variable when it is left, not when the READ ends. That is why Esc on
  // the second field cannot undo the first.
  Ext(kDown);  // stores "Ybc"
  Keys("Z");
  Key(0x1B);   // the second field is left as it was
  Read();
  EXPECT_EQ(ReadExitCode(), kReadEscape);
  EXPECT_EQ(ReadLastKey(), 0x1B);
  EXPECT_EQ(a, "Ybc");
  EXPECT_EQ(b, "def");
}

TEST_F(SayGetTest, BooleanShowsTheAnswerLetter) {
  bool yes = true, no = false;
  uint8_t flag = 1;
  // The width of 5 is ignored, as a Boolean shows one letter.
  SayGet(1, 1, "A ", &yes, kGetBoolean, 5, 0);
  SayGet(1, 2, "B ", &no, kGetBoolean, 0, 0);
  SayGet(1, 3, "C ", &flag, kGetBoolean, 0, 0);
  EXPECT_EQ(GetAt(1)->width, 1);
  EXPECT_EQ(Row(1).substr(0, 3), "A Y");
  EXPECT_EQ(Row(2).substr(0, 3), "B N");
  // After the refused x, the n answers the first GET. One letter fills the field, so each accepted
  // key also moves on, and the last one ends the READ.
  Keys("xn");  // "x" is refused
  Keys("t");
  Keys("f");
  Read();
  EXPECT_FALSE(yes);
  EXPECT_TRUE(no);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(console().beeps, 1);
  EXPECT_EQ(Row(2).substr(0, 3), "B Y");
}

TEST_F(SayGetTest, RealShowsTheCountrysDecimalPoint) {
  // Country 49 writes a decimal comma, so the same steps run with both signs.
  for (int country : {1, 49}) {
    SCOPED_TRACE(country);
    ApplyCountryCode(country);
    const char dp = country == 49 ? ',' : '.';
    double v = 3.5;
    SayGet(1, 1, "", &v, kGetReal, 8, 2);
    // Eight columns with two decimals leave 8 - 2 - 1 = 5 places before the point.
    EXPECT_EQ(GetAt(1)->tmpl, std::string("#####") + dp + "##");
    EXPECT_EQ(Row(1).substr(0, 8), std::string("    3") + dp + "50");
    // "12" then the decimal point lines the number up before the point.
    Keys("12");
    Key(static_cast<uint8_t>(dp));
    // The point has pushed 12 up against itself, in place of the old 3. The 7 overwrites the 5 of
    // the old decimals and the 0 stays, which makes 12.70.
    Keys("7");
    Key(Ctrl('W'));
    Read();
    EXPECT_DOUBLE_EQ(v, 12.70);
    EXPECT_EQ(Row(1).substr(0, 8), std::string("   12") + dp + "70");
  }
}

// A Real GET shows the number text the DBF engine writes into a field; past
// the width the GET keeps its template's decimal point among the stars.
TEST_F(SayGetTest, RealTextMatchesTheDbfEngine) {
  // `get` is filled in where the field differs from the engine's text, and is null where both are
  // the same.
  struct Case { double value; int width, decimals; const char* text; const char* get; };
  // A value that rounds to zero loses its minus sign. The double nearest to 2.675 lies slightly
  // below it and gives 2.67, while 0.125 and -1.5 are exact halves and go to the even digit.
  // 99.996 rounds up to 100.00, which needs six columns, so five of them show stars.
  const Case cases[] = {
      {-0.001, 6, 2, "  0.00", nullptr},  {-0.004999, 5, 2, " 0.00", nullptr}, {-0.0, 4, 1, " 0.0", nullptr},
      {-0.4, 4, 0, "   0", nullptr},      {-0.005001, 6, 2, " -0.01", nullptr}, {2.675, 6, 2, "  2.67", nullptr},
      {0.125, 5, 2, " 0.12", nullptr},    {-1.5, 4, 0, "  -2", nullptr},        {99.996, 6, 2, "100.00", nullptr},
      {99.996, 5, 2, "*****", "**.**"},   {-12.5, 4, 1, "****", "**.*"},        {123456, 5, 0, "*****", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    double v = c.value;
    SayGet(1, 1, "", &v, kGetReal, c.width, c.decimals);
    EXPECT_EQ(Row(1).substr(0, static_cast<size_t>(c.width)), c.get ? c.get : c.text);
    EXPECT_EQ(db::FormatNumber(c.value, c.width, c.decimals), c.text);
    ClearGets();
  }
}

TEST_F(SayGetTest, RealRulesForMinusAndPoint) {
  double v = 0;
  SayGet(1, 1, "", &v, kGetReal, 8, 2);
  // Empties the field first, so that the number typed is not mixed with the digits of the old
  // value.
  Key(Ctrl('Y'));
  Keys("-4.5");
  Keys("-");   // after the point: refused
  Keys(".");   // a second point: refused
  Key(Ctrl('W'));
  Read();
  EXPECT_DOUBLE_EQ(v, -4.5);
  EXPECT_EQ(console().beeps, 2);

  uint8_t six[6];
  // The variable is a six-byte real, so it is filled through the conversion and passed in through
  // Real6, which tells the GET about the format.
  ASSERT_TRUE(DoubleToReal48(2.74, six));
  SayGet(1, 1, "", GetVar::Real6(six), kGetReal, 6, 1);
  EXPECT_EQ(Row(1).substr(0, 6), "   2.7");
  // The field shows three blanks and 2.7, so these keys leave "1 22.7". Ctrl-W is refused for it,
  // and the cursor goes back to the start, where Ctrl-Y can clear everything.
  Keys("1 2");  // a blank between digits does not parse
  Key(Ctrl('W'));
  Key(Ctrl('Y'));
  Keys("9");
  Key(Ctrl('W'));
  Read();
  EXPECT_DOUBLE_EQ(Real48ToDouble(six), 9.0);
  EXPECT_EQ(console().beeps, 3);
}

TEST_F(SayGetTest, ZeroShownBlankWithFunctionZ) {
  uint16_t w = 0;
  double r = 0;
  SayGet(1, 1, "", &w, kGetWord, 0, 0);
  PICTURE("@Z");
  SayGet(1, 2, "", &r, kGetReal, 6, 0);
  PICTURE("@Z");
  EXPECT_EQ(Row(1).substr(0, 5), "     ");
  EXPECT_EQ(Row(2).substr(0, 6), "      ");
  ClearGets();
  w = 123;
  // The value needs three digits. Stars are shown instead of a number that has lost one.
  SayGet(1, 1, "", &w, kGetWord, 2, 0);  // too long for the width
  EXPECT_EQ(Row(1).substr(0, 2), "**");
}

TEST_F(SayGetTest, The129thGetIsRefused) {
  std::vector<uint8_t> vars(130, 0);
  // The rows repeat from 1 to 20 so that the many fields stay on the screen and leave row 22 free
  // for the message.
  for (int i = 0; i < 128; ++i) SayGet(1, 1 + i % 20, "", &vars[static_cast<size_t>(i)], kGetByte, 0, 0);
  EXPECT_EQ(GetCount(), 128);
  SayGet(30, 22, "X", &vars[128], kGetByte, 0, 0);
  EXPECT_EQ(GetCount(), 128);
  // The message stands where the prompt would have been, from column 30.
  EXPECT_EQ(Row(22).substr(29, 13), "Too many GETs");
  ClearGets();
  EXPECT_EQ(GetCount(), 0);
}

TEST_F(SayGetTest, DefinitionErrors) {
  SetHaltOff();
  uint8_t b = 0;
  int32_t memo = 0;
  int16_t wrong = 0;
  SayGet(1, 1, "", &b, kGetUndefined, 0, 0);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "\"_UNDEFINED\" field type specified [SayGet]");
  SayGet(1, 1, "", &memo, kGetMemo, 0, 0);
  EXPECT_EQ(Errors().context, "Memo unit not linked into program. [SayGet]");
  SayGet(1, 1, "", &wrong, kGetByte, 0, 0);
  EXPECT_EQ(Errors().context, "Variable does not fit the field type [SayGet]");
  SayGet(1, 1, "", GetVar(), kGetString, 0, 0);
  EXPECT_EQ(ErrorNumber(), 220);
  // None of the refused definitions may leave a half-made GET in the list.
  EXPECT_EQ(GetCount(), 0);

  ClearError();
  // Fifty bytes above what is in use are too few for a GET, so the definition fails for lack of
  // memory.
  platform::HeapBudget::instance().set_limit(platform::HeapBudget::instance().used() + 50);
  SayGet(5, 4, "Prompt", &b, kGetByte, 0, 0);
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "[SayGet]");
  EXPECT_EQ(GetCount(), 0);
  // The cursor has already been moved to the place of the GET, column 5 and row 4, which is 4 and
  // 3 counted from 0.
  EXPECT_EQ(machine().display.cursor_col, 4);
  EXPECT_EQ(machine().display.cursor_row, 3);
}

TEST_F(SayGetTest, ShortOfMemoryForTables) {
  SetHaltOff();
  auto& heap = platform::HeapBudget::instance();
  heap.set_limit(heap.used() + 100);
  // The new level is entered although its table could not be had, so CloseGetLevel must still be
  // called to get back to level 1.
  ReadGets();  // the level counts, without a table
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Preparing for level 2 of nested GETS [ReadGets]");
  EXPECT_EQ(GetLevelNumber(), 2);
  std::string s = "x";
  SayGet(1, 5, "", &s, kGetString, 0, 0);
  EXPECT_EQ(Row(5).substr(0, 13), "Too many GETs");
  CloseGetLevel();
  EXPECT_EQ(GetLevelNumber(), 1);

  ResetSayGetState();
  // The limit is worked out again because the reset may have changed how much is in use.
  heap.set_limit(heap.used() + 100);
  EXPECT_THROW(InitSayGet(), HaltException);  // the engine stops the program even with halting off
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "For GET table [SAYGET4]");

  // With halting on the panel (here a hook) comes once.
  static int halts;
  halts = 0;
  ResetSayGetState();
  SetHaltOn();
  Errors().hook = [] { ++halts; };
  heap.set_limit(heap.used() + 100);
  InitSayGet();
  // The hook belongs to this test and must not be called for errors in later ones.
  Errors().hook = nullptr;
  EXPECT_EQ(halts, 1);
}

TEST_F(SayGetTest, NestedLevelsUpToSix) {
  SetHaltOff();
  std::vector<int> seen;
  // Indexed by the level, which gets as far as 7 in the refused attempt.
  std::vector<std::string> vars(8, "x");
  // The procedure already runs on the new level, so the first number seen is 2. Its own SayGet and
  // Read work on that level and wait for the next key in the script.
  SetKeyProc(kF2, [&] {
    const int level = GetLevelNumber();
    seen.push_back(level);
    SayGet(1, level, "L", &vars[static_cast<size_t>(level)], kGetString, 0, 0);
    Read();
  });
  std::string outer = "o";
  SayGet(1, 1, "O", &outer, kGetString, 0, 0);
  // The first five keys open levels 2 to 6 and the sixth tries level 7, which is refused and ends
  // without reading a key. Six Ctrl-W are then needed, one for each level from 6 back to 1.
  for (int i = 0; i < 6; ++i) Ext(kF2);
  for (int i = 0; i < 6; ++i) Key(Ctrl('W'));
  Read();
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Attempting to nest GETS beyond 6 levels [ReadGets]");
  // The refused SayGet was placed on row 7, after its level, and the message appears there.
  EXPECT_EQ(Row(7).substr(0, 29), "SayGet nesting limit exceeded");
  EXPECT_EQ(GetLevelNumber(), 1);
  EXPECT_EQ(ReadExitCode(), kReadDone);
  EXPECT_EQ(outer, "o");
}

TEST_F(SayGetTest, KeyProcedureSeesTheFieldAndCanEndTheRead) {
  std::string a = "abc", b = "def";
  int seen_get = 0;
  std::string seen_text;
  SetKeyProc(kF2, [&] {
    seen_get = GetVars().current_get;
    // The text being edited is seen with the typed D, while the variable still holds the old
    // value.
    seen_text = GetVars().edit_text;
    GetVars().edit_text = "new";
    // The READ ends as if the field had been left forward, so the changed text is stored first.
    GetVars().end_read = true;
  });
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  Ext(kDown);
  Keys("D");
  Ext(kF2);
  Read();
  EXPECT_EQ(seen_get, 2);
  EXPECT_EQ(seen_text, "Def");
  EXPECT_EQ(b, "new");
  EXPECT_EQ(ReadExitCode(), kReadForward);
  EXPECT_EQ(ReadLastKey(), kF2);
}

TEST_F(SayGetTest, ValidAndBeforeProcedures) {
  std::string a = "abc", b = "skip", c = "ccc";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  // Attached to the GET defined just before. The procedure tells its verdict through field_valid
  // and sees the text before it is stored.
  ValidProc([] { GetVars().field_valid = GetVars().edit_text != "bad"; });
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  // A skipped GET is passed over in the direction of travel, so the cursor never stops on it and
  // its variable stays untouched.
  BeforeProc([] { GetVars().skip = true; });
  SayGet(1, 3, "", &c, kGetString, 0, 0);
  Keys("bad");  // refused by the VALID procedure: stays, cursor on the first position
  Keys("o");
  Key('\r');    // "oad" passes; GET 2 is passed over
  Keys("Z");
  Ext(kUp);     // backward over GET 2 as well
  Keys("Q");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(a, "Qad");
  EXPECT_EQ(b, "skip");
  EXPECT_EQ(c, "Zcc");
}

TEST_F(SayGetTest, RequiredFieldMustHoldSomething) {
  std::string s = "   ";
  SayGet(1, 1, "", &s, kGetString, 0, 0);
  Required();
  // The field is blank, so Enter is refused with a tone and the cursor stays.
  Key('\r');
  Keys("a");
  Key('\r');
  Read();
  EXPECT_EQ(console().beeps, 1);
  EXPECT_EQ(s, "a  ");
}

TEST_F(SayGetTest, ChoiceListCyclesWithSpace) {
  std::string s = "Green";
  SayGet(1, 1, "", &s, kGetString, 5, 0);
  PICTURE("@M Red;Green;Blue");
  Keys("x");    // only Space and the leaving keys act
  // From Green the first blank goes to Blue and the second wraps round to Red, which is padded to
  // the five columns of the field.
  Keys("  ");
  Key('\r');
  Read();
  EXPECT_EQ(s, "Red  ");
}

TEST_F(SayGetTest, KeepCursorInField) {
  SetKeepCursorInField(true);
  std::string a = "ab", b = "cd";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  // Left, Up and Down would leave the first GET, and with the setting on they do nothing. Of the
  // two steps to the right the second stops on the last place, where the X then goes.
  Ext(kLeft);
  Ext(kUp);
  Ext(kDown);
  Ext(kRight);
  Ext(kRight);
  Keys("X");  // typing past the end still moves on
  Keys("Y");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(a, "aX");
  EXPECT_EQ(b, "Yd");
}

TEST_F(SayGetTest, ClearOnFirstKeyAndFunctionE) {
  std::string a = "old  ", b = "ab   ";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  // The first typed key empties the field, so nothing of "old" remains behind the n.
  ClearOnKey();
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  PICTURE("@E");
  Keys("n");
  Key('\r');
  // Function E starts with the cursor behind the text, so the c is added to "ab" and does not
  // overwrite the a.
  Keys("c");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(a, "n    ");
  EXPECT_EQ(b, "abc  ");
}

TEST_F(SayGetTest, StartFieldExitKeysAndNextField) {
  std::string a = "a", b = "b", c = "cc";
  SayGet(1, 1, "", &a, kGetString, 0, 0);
  NextField(3);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  SayGet(1, 3, "", &c, kGetString, 0, 0);
  // Keys without a character are given as 128 plus the scan code, which for F10 makes 0xC4.
  SetExitKeys({static_cast<uint8_t>(128 + kF10)});
  Keys("A");  // GET 1 goes on to GET 3
  Keys("C");
  Ext(kLeft);
  Ext(kF10);  // ends the READ, storing the field
  Read();
  EXPECT_EQ(a, "A");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(c, "Cc");
  EXPECT_EQ(ReadExitCode(), kReadForward);
  EXPECT_EQ(ReadLastKey(), kF10);

  SayGet(1, 1, "", &a, kGetString, 0, 0);
  SayGet(1, 2, "", &b, kGetString, 0, 0);
  SetStartField(2);
  Keys("B");
  Read();
  EXPECT_EQ(b, "B");
  EXPECT_EQ(a, "A");
  // The start field serves one READ and is then cleared.
  EXPECT_EQ(GetSettings().start_field, 0);
}

TEST_F(SayGetTest, RedrawAsSayAndDelimiters) {
  SetDelimiters("[", "]");
  std::string s = "ab";
  SayGet(3, 2, "N:", &s, kGetString, 0, 0);
  // The prompt takes columns 3 and 4 and the opening delimiter 5, which pushes the field to 6.
  EXPECT_EQ(GetAt(1)->field_col, 6);
  EXPECT_EQ(Row(2).substr(2, 6), "N:[ab]");
  EXPECT_EQ(attr_at(5, 1), 0x70);
  EXPECT_EQ(machine().display.cursor_col, 8);  // two columns after the field
  Key(Ctrl('W'));
  Read();
  // After the READ the field is drawn again in the colour of plain text.
  EXPECT_EQ(attr_at(5, 1), 0x07);
  EXPECT_EQ(attr_at(6, 1), 0x07);
}

TEST_F(SayGetTest, LongFieldsWrapAndClip) {
  std::string s(255, 'z');
  SayGet(70, 24, "P:", &s, kGetString, 0, 0);
  // The field starts in column 72 and has 9 places left on this row, then goes on over the whole
  // of row 25. What lies beyond the last row is not shown but still belongs to the field, so its
  // end column counts on to 326.
  EXPECT_EQ(Row(24).substr(69, 11), "P:zzzzzzzzz");
  EXPECT_EQ(Row(25).substr(0, 80), std::string(80, 'z'));
  EXPECT_EQ(GetAt(1)->end_col, 72 + 254);
  s = std::string(255, 'y');
  SayGet(390, 1, "", &s, kGetString, 0, 0);  // past position 400 nothing is kept
  EXPECT_EQ(GetAt(2)->end_col, 400);
  // From 390 to 400 there are 11 positions, and the remaining characters of the value have no
  // place in the field.
  EXPECT_EQ(GetAt(2)->length(), 11);
  ClearGets();

  // A Real field clipped before its decimal point refuses the point, also
  // when clear-on-first-key empties the field first.
  double v = 7;
  SayGet(395, 1, "", &v, kGetReal, 12, 2);
  ClearOnKey();
  // Nine digit places stand before the point, but only positions 395 to 400 are kept. Both points
  // in the keys are refused, and the digits make 12.
  ASSERT_EQ(GetAt(1)->length(), 6);
  Keys(".1.2");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(console().beeps, 2);
  EXPECT_DOUBLE_EQ(v, 12.0);
}

TEST_F(SayGetTest, ColourStack) {
  SetSayColor(0x1E);
  SetGetColor(0x4F);
  SetTextColor(0x02);
  // The text colour is saved together with the field colours, as the checks after PopColors show.
  // The edit colour had not been set before the push, so it goes back to 0.
  PushColors();
  SetSayColor(0x07);
  SetEditColor(0x30);
  SetTextColor(0x05);
  PopColors();
  EXPECT_EQ(GetSettings().say_attr, 0x1E);
  EXPECT_EQ(GetSettings().get_attr, 0x4F);
  EXPECT_EQ(GetSettings().edit_attr, 0);
  EXPECT_EQ(TextColor(), 0x02);
  PopColors();  // empty: nothing happens
  EXPECT_EQ(GetSettings().say_attr, 0x1E);
}

// Every editing key, on two String GETs "abcde" and "vwxyz".
TEST_F(SayGetTest, EditingKeys) {
  struct Step {
    uint8_t ch, scan;
  };
  // Shorthands for the table: C is a control key, T a typed character and X a key known by its
  // scan code. W ends the READ and stores the field.
  auto C = [](char c) { return Step{Ctrl(c), 0}; };
  auto T = [](char c) { return Step{static_cast<uint8_t>(c), 0}; };
  auto X = [](uint8_t scan) { return Step{0, scan}; };
  const Step W = C('W');
  struct Case {
    const char* name;
    std::vector<Step> keys;
    const char* a;
    const char* b;
    // 0 is a normal end, 0xFE one that left backward and 0xFF one that left forward with a page
    // key. Arrow keys are reported by the control key that does the same, so Up on the first GET
    // gives 0x05, which is Ctrl-E, and Left gives 0x13, which is Ctrl-S.
    uint8_t exit;
    uint8_t last;
  } cases[] = {
      {"right overwrite", {X(kRight), X(kRight), T('X'), W}, "abXde", "vwxyz", 0, 0xF0},
      {"^D ^S", {C('D'), C('D'), C('S'), T('X'), W}, "aXcde", "vwxyz", 0, 0xF0},
      {"home", {X(kRight), X(kRight), X(kHome), T('Z'), W}, "Zbcde", "vwxyz", 0, 0xF0},
      {"^K", {C('D'), C('K'), T('Z'), W}, "Zbcde", "vwxyz", 0, 0xF0},
      {"end then backspace", {X(kEnd), T('\b'), W}, "abce ", "vwxyz", 0, 0xF0},
      {"^O on a full field", {C('O'), T('Q'), W}, "abcdQ", "vwxyz", 0, 0xF0},
      {"backspace", {X(kRight), X(kRight), T('\b'), W}, "acde ", "vwxyz", 0, 0xF0},
      {"backspace at the start", {T('\b'), W}, "abcde", "vwxyz", 0, 0xF0},
      {"del", {X(kDel), W}, "bcde ", "vwxyz", 0, 0xF0},
      {"^G", {C('D'), C('G'), W}, "acde ", "vwxyz", 0, 0xF0},
      {"^Y", {X(kRight), C('Y'), W}, "a    ", "vwxyz", 0, 0xF0},
      {"^T", {C('D'), C('T'), W}, "a    ", "vwxyz", 0, 0xF0},
      {"ins", {X(kIns), T('X'), W}, "Xabcd", "vwxyz", 0, 0xF0},
      {"^V twice", {C('V'), C('V'), T('X'), W}, "Xbcde", "vwxyz", 0, 0xF0},
      {"^U", {T('X'), T('Y'), C('U'), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"ctrl-left/right ignored", {X(kCtrlRight), X(kCtrlLeft), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"down", {X(kDown), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"^X", {C('X'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"tab", {T('\t'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"enter", {T('\r'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"^J", {C('J'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"up", {X(kDown), X(kUp), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"shift-tab", {X(kDown), X(kShiftTab), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"^E", {X(kDown), C('E'), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"^R", {X(kDown), C('R'), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"^C", {C('C'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"right past the end", {C('O'), C('D'), T('Q'), W}, "abcde", "Qwxyz", 0, 0xF0},
      {"left before the start", {X(kDown), X(kLeft), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
      {"up on GET 1", {T('Q'), X(kUp)}, "Qbcde", "vwxyz", 0xFE, 0x05},
      {"left on GET 1", {X(kLeft)}, "abcde", "vwxyz", 0xFE, 0x13},
      {"enter on the last GET", {X(kDown), T('\r')}, "abcde", "vwxyz", 0, 0x0D},
      {"ctrl-end", {T('Q'), X(kCtrlEnd)}, "Qbcde", "vwxyz", 0, 0xF0},
      {"pgdn", {T('Q'), X(kPgDn)}, "Qbcde", "vwxyz", 0xFF, 0xF1},
      {"^N", {C('N')}, "abcde", "vwxyz", 0xFF, 0xF1},
      {"pgup", {T('Q'), X(kPgUp)}, "Qbcde", "vwxyz", 0xFE, 0xF2},
      {"^P", {C('P')}, "abcde", "vwxyz", 0xFE, 0xF2},
      {"^Q does not store", {T('Q'), C('Q')}, "abcde", "vwxyz", 1, 0x11},
      {"^F", {C('F'), T('Q'), W}, "abcdQ", "vwxyz", 0, 0xF0},  // no next word: the end
      {"^A", {X(kEnd), C('A'), T('Q'), W}, "Qbcde", "vwxyz", 0, 0xF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string a = "abcde", b = "vwxyz";
    // The insert cases would otherwise leave their mode on for the rows that follow.
    SetInsertMode(false);
    SayGet(1, 1, "", &a, kGetString, 0, 0);
    SayGet(1, 2, "", &b, kGetString, 0, 0);
    for (const Step& s : c.keys) console().key(s.ch, s.scan);
    Read();
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(ReadExitCode(), c.exit);
    EXPECT_EQ(ReadLastKey(), c.last);
    // A key left over would mean that the READ ended earlier than the row intends.
    EXPECT_EQ(console().pending(), 0u);
  }
}

TEST_F(SayGetTest, WordKeysAndDeletionStopAtLiterals) {
  std::string s = "one two  ";
  SayGet(1, 1, "", &s, kGetString, 0, 0);
  // Goes to "two", where the T replaces its first letter. The first Ctrl-A returns to the start of
  // that word and the second to "one", which Ctrl-T removes with the blank behind it.
  Key(Ctrl('F'));
  Keys("T");
  Key(Ctrl('A'));
  Key(Ctrl('A'));
  Key(Ctrl('T'));
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(s, "Two      ");

  std::string code = "AB-CD";
  SayGet(1, 1, "", &code, kGetString, 0, 0);
  PICTURE("XX-XX");
  // Deletion closes up to the next literal, so the B moves left, a blank fills its place, and the
  // part after the hyphen stays.
  Key(Ctrl('G'));  // only "AB" shifts
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(code, "B -CD");
}

TEST_F(SayGetTest, MouseClickSelectsAGet) {
  std::string a = "abc", b = "def";
  SayGet(1, 1, "A ", &a, kGetString, 0, 0);
  SayGet(1, 2, "B ", &b, kGetString, 0, 0);
  // The prompt fills cells 0 and 1, so the field starts at cell 2.
  console().click(3, 1);  // the second character of B
  Keys("Z");
  console().click(3, 0);  // the second character of A
  Keys("Y");
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(b, "dZf");
  EXPECT_EQ(a, "aYc");
}

TEST_F(SayGetTest, ADoubleClickOnTheEditedGetRunsTheDoubleClickProcedure) {
  std::string a = "abc", b = "def";
  std::vector<int> seen;
  // The procedure works as a key procedure does: it sees the current GET and may change the text
  // being edited.
  SetDoubleClickProc([&] {
    seen.push_back(GetVars().current_get);
    GetVars().edit_text = "new";
  });
  SayGet(1, 1, "A ", &a, kGetString, 0, 0);
  SayGet(1, 2, "B ", &b, kGetString, 0, 0);
  console().click(3, 1);    // the first click goes to B
  // The cell differs from that of the first click. What counts is that both fall on the same GET
  // within the interval.
  console().click(4, 1);    // the second, at once, is a double click on B
  // Keeps the click on A from being paired with those before it.
  console().delay_ms(1000);
  console().click(3, 0);    // back to A
  console().delay_ms(400);  // past the interval (5 ticks, about 275 ms)
  console().click(3, 0);
  Key(Ctrl('W'));
  Read();
  // B was double-clicked once. The two clicks on A were too far apart and did not call the
  // procedure.
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_EQ(b, "new");
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(ReadExitCode(), kReadDone);

  // A procedure that ends the READ ends it as a key procedure would.
  SetDoubleClickProc([] { GetVars().end_read = true; });
  SayGet(1, 1, "A ", &a, kGetString, 0, 0);
  // Puts a distance to the clicks of the first part, so that the pair below counts from its own
  // first click.
  console().delay_ms(1000);
  console().click(3, 0);
  console().click(3, 0);
  Read();
  EXPECT_EQ(ReadExitCode(), kReadForward);
  EXPECT_EQ(console().pending(), 0u);
}

TEST_F(SayGetTest, PrintableOnlyAndStaticFields) {
  SetPrintableOnly(true);
  std::string s = "ab", st = "keep";
  SayGet(1, 1, "", &s, kGetString, 0, 0);
  SayGet(1, 2, "", &st, kGetStatic, 0, 0);
  Key(Ctrl('B'));  // below 20h: refused
  Key('\r');
  // Four keys fill the static field and run off the last GET, which ends the READ.
  Keys("XXXX");    // shown and edited, never stored
  Read();
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(st, "keep");
  EXPECT_EQ(console().beeps, 1);
}

TEST_F(SayGetTest, MemoGetGoesThroughTheMemoEditor) {
  int32_t block = 0;
  int calls = 0;
  // The editor gets the block number by reference, and what it leaves there goes into the
  // variable. It runs one level deeper, so it can hold GETs of its own.
  SetMemoEditor([&](uint32_t& b) {
    ++calls;
    EXPECT_EQ(GetLevelNumber(), 2);
    b = 17;
  });
  SayGet(1, 1, "Notes ", &block, kGetMemo, 0, 0);
  // Small letters stand for a memo without a block, and capitals show once a block number is
  // stored.
  EXPECT_EQ(Row(1).substr(0, 10), "Notes memo");
  // Neither the x nor Ctrl-G may open the editor. One call is expected, from Ctrl-Home.
  Keys("x");
  Key(Ctrl('G'));
  Ext(0x77);  // Ctrl-Home
  Key(Ctrl('W'));
  Read();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(block, 17);
  EXPECT_EQ(Row(1).substr(0, 10), "Notes MEMO");
}

TEST_F(SayGetTest, PStringVariableKeepsItsSize) {
  // The first byte is the length, so four bytes hold three characters. The field is six wide and
  // takes all the keys, but the value is cut to the room in the variable when it is stored.
  uint8_t buf[4] = {2, 'h', 'i', 0x55};  // room for three characters
  SayGet(1, 1, "", GetVar::PString(buf, 4), kGetString, 6, 0);
  Keys("abcdef");
  Read();
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 1), 3), "abc");
}

TEST_F(SayGetTest, IntegerTypesStoreAndClamp) {
  int16_t i = 5;
  int8_t s8 = 0;
  int32_t l = 0;
  SayGet(1, 1, "", &i, kGetInteger, 0, 0);
  SayGet(1, 2, "", &s8, kGetShortInt, 4, 0);
  SayGet(1, 3, "", &l, kGetLongInt, 0, 0);
  Key(Ctrl('Y'));
  Keys("-1234");
  Key('\r');
  // Four characters fill the field, so the check comes without Enter.
  Keys("-129");  // outside -128..127
  Key('x');      // dismiss the range message
  console().delay_ms(100);
  Keys("-128");
  Key(Ctrl('Y'));
  // A minus sign between digits is accepted as it is typed, and the text is refused only when the
  // field is left. It is then cleared for the lowest value of the type, whose 11 characters fill
  // the last field and end the READ.
  Keys("1-2");   // not a number
  Key(Ctrl('W'));
  Key(Ctrl('Y'));
  Keys("-2147483648");
  Read();
  EXPECT_EQ(i, -1234);
  EXPECT_EQ(s8, -128);
  EXPECT_EQ(l, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(console().beeps, 2);
}

}  // namespace
}  // namespace zynex
