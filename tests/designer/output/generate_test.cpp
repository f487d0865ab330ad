// The generation run over a screen held in memory: each case runs a template
// and compares every file written, the save report and the messages shown.
#include "designer/output/generate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/database/datetime.h"
#include "runtime/database/dbf.h"
#include "runtime/database/vfile.h"
#include "platform/dosfs.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "tests/support/headless.h"

namespace tessora::output {
namespace {

using zynex::FieldRecord;
using zynex::test::ReadText;
using zynex::test::TempDir;

// A GET field with the same base values in every case: one-based column and row, a ten-wide entry
// and a two-character type code. The code is padded with a space, so "C " and "N " are whole
// values; a case that passes "XY" is testing a code that no section matches.
FieldRecord Get(int col, int row, std::string name, std::string type = "C ") {
  FieldRecord f;
  f.col = static_cast<int16_t>(col);
  f.row = static_cast<int16_t>(row);
  f.name = std::move(name);
  f.type = std::move(type);
  f.get = 1;
  f.length = 10;
  return f;
}

// Built from Get, so the two kinds differ in nothing but the get flag. A difference in output
// between a GET and a SAY at the same place therefore comes from that flag alone.
FieldRecord Say(int col, int row, std::string name, std::string type = "C ") {
  FieldRecord f = Get(col, row, std::move(name), std::move(type));
  f.get = 0;
  return f;
}

// Takes the field by value and returns the changed copy, which lets a case set extra members
// inside the initializer list of the table without a named variable.
template <typename Change>
FieldRecord With(FieldRecord f, Change change) {
  change(f);
  return f;
}

// A screen of 25 rows: full, or the sub-screen `rect`.
GenerateScreen Screen(std::vector<FieldRecord> fields, bool full = true,
                      zynex::ImageRect rect = {1, 1, 80, 25}) {
  GenerateScreen s;
  s.base = "MAIN";
  s.rows = 25;
  // Two bytes for each cell, 25 * 80 * 2 = 4000 in all: the character at the even offset and a
  // second byte, left at zero, at the odd one.
  s.cells.assign(25 * 80 * 2, 0);
  // Steps by two so that only the character bytes become spaces. Blank cells must hold spaces, not
  // zeros, for the trimming of menu text to be tested against a normal empty screen.
  for (size_t i = 0; i < s.cells.size(); i += 2) s.cells[i] = ' ';
  s.rect = rect;
  s.full_screen = full;
  s.fields = std::move(fields);
  return s;
}

// Writes text into the cells of one row, with column and row counted from 1.
void Put(GenerateScreen& s, int col, int row, const std::string& text) {
  // Each character goes to twice its cell index, leaving the odd bytes alone. For column 31, row
  // 10 the first offset is ((9 * 80) + 31 - 1) * 2 = 1500. Nothing stops the text at column 80: a
  // longer one runs into the next row, so callers keep it within the row.
  for (size_t i = 0; i < text.size(); ++i) s.cells[((row - 1) * 80 + col - 1 + i) * 2] = static_cast<uint8_t>(text[i]);
}

// A screen with a menu of three choices in the box at columns 30 to 45,
// rows 10 to 13 (row 12 is empty).
GenerateScreen MenuScreen() {
  // The choices carry uneven spaces before and after them, and one row is left blank, because
  // AddMenuAndPutMenuHere expects "Open file", "Save" and "Quit" joined without the padding and
  // without an entry for the blank row.
  GenerateScreen s = Screen({Get(5, 2, "name")});
  Put(s, 31, 10, "  Open file ");
  Put(s, 31, 11, "Save");
  Put(s, 33, 13, "Quit   ");
  s.has_menu = true;
  // The box is given as left column, top row, right column, bottom row, the same order as the
  // rectangle of the screen.
  s.menu = {30, 10, 45, 13};
  return s;
}

// Shared ground for the tests that generate files. A test calls Run and then looks at Out for file
// contents, Report for the save report and messages_ for what was shown. GoogleTest builds a new
// fixture object for each test, so none of these carry over between tests.
class GenerateTest : public zynex::test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A fixed clock, set once the headless console is up, gives DateTimeOfTheRun its exact text:
    // 12/24/26 09:05:07.
    console().set_wall_time({2026, 12, 24, 9, 5, 7, 0});
    // The engine is started before the virtual files, and the order matters: starting it again
    // afterwards leaves the list of stored lines impossible to open, which
    // LinesThatCannotBeStoredStopTheRun makes use of.
    zynex::db::InitDbfEngine();
    zynex::db::InitVirtualFiles();
    // The blink mode outlasts a run, so without a reset here the colour cases would depend on
    // which test ran before them.
    ResetOutputState();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
  }

  // Runs `tqt` (written to T.TQT) over the screen in the scratch directory.
  GenerateResult Run(const std::string& tqt, GenerateScreen screen, Coordinates coords = Coordinates::kBasic) {
    WriteFile("T.TQT", tqt);
    GenerateSettings settings;
    // Named without its extension, so each call also checks that T is completed to T.TQT.
    settings.template_name = dir_.file("T");
    settings.coordinates = coords;
    // The trailing slash is needed because the output name is the directory, the base and the
    // extension joined together; the messages expected below show the result.
    screen.dir = dir_.path() + "/";
    // Report and messages are emptied first, so a test that runs several templates judges each run
    // by itself.
    report_.clear();
    messages_.clear();
    // Keeps only the texts shown with wait set. Texts passed without it are dropped and play no
    // part in the message counts.
    return GenerateRunFile(settings, screen, report_, [this](const std::string& text, bool wait) {
      if (wait) messages_.push_back(text);
    });
  }
  // Opened in binary mode so that line ends reach the generator byte for byte;
  // CrLfTemplateWritesCrLf depends on this. An existing file of the same name is replaced.
  void WriteFile(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(dir_.file(name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string Out(const std::string& ext) { return ReadText(dir_.file("MAIN." + ext)); }
  // The report with the scratch directory taken out of the names.
  std::string Report() {
    std::string r = report_;
    const std::string dir = dir_.path() + "/";
    // Removes every occurrence, since a rename line names two files. Each pass shortens the string
    // and the searched text is at least the slash, so the loop ends.
    for (size_t at; (at = r.find(dir)) != std::string::npos;) r.erase(at, dir.size());
    return r;
  }

  TempDir dir_;
  std::string report_;
  std::vector<std::string> messages_;
};

// One row of the table run by GoldenRun: a template, the screen and coordinate system it runs
// with, and what must come out.
struct GoldenCase {
  const char* name;
  std::string tqt;
  GenerateScreen screen;
  Coordinates coords;
  // Ordered by extension, not by the time of writing: "H" comes before "RUN" even when the RUN
  // file was written first.
  std::map<std::string, std::string> files;  // extension -> contents
  // Whether the run must flag an error in the template. Such a run still finishes with kDone and
  // puts the error text in the output; the flag also decides whether one message or none is
  // expected.
  bool template_error;
};

// GoogleTest finds this by argument lookup and prints the case name on failure; without it the
// parameter would be dumped as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// Shared by the first two cases, so only the coordinate system separates their results.
const std::string kFieldLines = "«ALL FIELDS»\n«ROW» «COLUMN» «FIELD»\n«END»\n«PUT FIELDS HERE»\n";

// The less obvious results follow from the expected text. In LineNumbers a step of -5 counts as 5,
// a step of 0 as 10, and a width of 99 gives ten columns. In ContinueWithExtendsThePreviousLine
// the text joins the line before the stored one, so the first field extends "list" and the second
// extends "a". In TypeSectionsFollowTheTypeCode the "N " field with two decimals takes the REAL
// section, and "XY" matches none and yields nothing.
std::vector<GoldenCase> GoldenCases() {
  // A GET at column 10, row 5 and a SAY at column 3, row 7. BASIC prints the first as "5 10", row
  // before column, and dBASE counts from zero and prints "4 9".
  const std::vector<FieldRecord> two = {Get(10, 5, "name"), Say(3, 7, "total", "N ")};
  // Background values from 8 up carry blink on top of a base colour. In the colour case, 9 is 1 +
  // 8, so Blue is printed and Blink joins the foreground: "LightRed+Blink on Blue". With the BLINK
  // BACKGROUND directive the blink text moves to the background instead: 12 is 4 + 8, giving "Red"
  // followed by "*B", the directive's "*b" in upper case.
  return {
      {"OneLinePerFieldBasic", kFieldLines, Screen(two), Coordinates::kBasic, {{"RUN", "5 10 name\n7 3 total\n"}}, false},
      {"OneLinePerFieldDbase", kFieldLines, Screen(two), Coordinates::kDbase, {{"RUN", "4 9 name\n6 2 total\n"}}, false},
      {"PrefixIndentsAndTextAfterEndsTheLastLine",
       "«ALL GETS»\nget «FIELD»;\n«END»\n   «PUT GETS HERE» // end\n",
       Screen({Get(1, 1, "a"), Say(1, 2, "s"), Get(1, 3, "b")}), Coordinates::kBasic,
       {{"RUN", "   get a;\n   get b; // end\n"}}, false},
      {"IfPictureDropsTheLineForFieldsWithout",
       "«ALL FIELDS»\n«FIELD»\n«IF PICTURE»  picture «PICTURE»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({With(Get(1, 1, "a"), [](FieldRecord& f) { f.picture = "@!"; }), Get(1, 2, "b")}),
       Coordinates::kBasic, {{"RUN", "a\n  picture @!\nb\n"}}, false},
      {"ColorTextReplacesTheColourName",
       "«COLOR RED 4»\n«ALL FIELDS»\n«FIELD» «FOREGROUND» on «BACKGROUND»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({With(Get(1, 1, "a"), [](FieldRecord& f) { f.fg = 4; f.bg = 1; }),
               With(Get(1, 2, "b"), [](FieldRecord& f) { f.fg = 12; f.bg = 9; })}),
       Coordinates::kBasic, {{"RUN", "a 4 on Blue\nb LightRed+Blink on Blue\n"}}, false},
      {"NoDirectivesCopiedUnchanged", "line one\n\n  two « not closed\nthree » « \n", Screen(two),
       Coordinates::kBasic, {{"RUN", "line one\n\n  two « not closed\nthree » « \n"}}, false},
      {"TypeSectionsFollowTheTypeCode",
       "«LOGICAL GET»\nlogical «FIELD»\n«BOOLEAN GET»\nboolean «FIELD»\n«NUMERIC INT SAY»\nint «FIELD»\n"
       "«NUMERIC REAL SAY»\nreal «FIELD»\n«TYPE 3 GET»\nuser «FIELD»\n«BLANK GET»\nblank «FIELD»\n«END»\n"
       "«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "l", "L "), Get(1, 2, "b", "B "), Say(1, 3, "n", "N "),
               With(Say(1, 4, "r", "N "), [](FieldRecord& f) { f.decimals = 2; }), Get(1, 5, "u", "3 "),
               Get(1, 6, "e", "  "), Get(1, 7, "x", "XY")}),
       Coordinates::kBasic, {{"RUN", "logical l\nboolean b\nint n\nreal r\nuser u\nblank e\n"}}, false},
      {"ShowFieldsTreatsEveryFieldAsSay",
       "«ALL GETS»\nget «FIELD»\n«ALL SAYS»\nsay «FIELD»\n«END»\n«SHOW FIELDS HERE»\n«PUT SAYS HERE»\n",
       Screen({Get(1, 1, "a"), Say(1, 2, "b")}), Coordinates::kBasic, {{"RUN", "say a\nsay b\nsay b\n"}}, false},
      {"AtStartAndAtEndTakeTheFirstField",
       "«AT START»\nbegin «FIELD»\n«AT END»\nend «FIELD»\n«ALL FIELDS»\n  «FIELD»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "a"), Get(1, 2, "b")}), Coordinates::kBasic, {{"RUN", "begin a\n  a\n  b\nend a\n"}},
       false},
      {"NoFieldsGiveAnEmptyValue", "«ALL FIELDS»\n«FIELD»\n«END»\nx«PUT FIELDS HERE»y\n", Screen({}),
       Coordinates::kBasic, {{"RUN", "xy\n"}}, false},
      {"UnrecognisedMacroStandsInTheLine", "a «foo   bar» b\n", Screen(two), Coordinates::kBasic,
       {{"RUN", "a Do not recognize the Macro: FOO BAR b\n"}}, true},
      {"FieldValuesOutsideAFieldAreUnknown", "«FIELD»\n", Screen(two), Coordinates::kBasic,
       {{"RUN", "Do not recognize the Macro: FIELD\n"}}, true},
      {"ExtraSpacesInsideTheDelimiters", "x«   sqz    name  »y\n", Screen(two), Coordinates::kBasic,
       {{"RUN", "xMAINy\n"}}, false},
      {"SubScreenTypeWithMenuInEachSystem", "«SCREEN TYPE»\n«COORDINATES DBASE»\n«IF SUBSCREEN»sub\n«IF FULLSCREEN»full\n",
       [] {
         // Both edges count: columns 5 to 44 make 44 - 5 + 1 = 40, and rows 3 to 12 make 12 - 3 +
         // 1 = 10. The size is printed rows first, but the corner in brackets is column first.
         GenerateScreen s = Screen({}, false, {5, 3, 44, 12});
         s.has_menu = true;
         // Only the upper left corner of the menu, (10, 4), appears in the expected line. The
         // COORDINATES DBASE directive comes after that line, so the corner is still printed in
         // the Pascal system.
         s.menu = {10, 4, 20, 6};
         return s;
       }(),
       Coordinates::kPascal, {{"RUN", "Sub-Screen, 10 Rows by 40 Cols (5, 3) with Menu (10, 4)\nsub\n"}}, false},
      {"FullScreenType", "«SCREEN TYPE»\n", Screen({}), Coordinates::kDbase,
       {{"RUN", "Full Screen, 25 Rows by 80 Cols\n"}}, false},
      {"DateTimeOfTheRun", "made «DATE TIME».\n", Screen({}), Coordinates::kBasic,
       {{"RUN", "made 12/24/26 09:05:07.\n"}}, false},
      {"CommentBlocksAndExit",
       "a\n«COMMENT»\n«COMMENT»\n«END COMMENT»\nb\n«comment» ignored\nhidden «PUT FIELDS HERE»\n"
       "«END COMMENT» rest\nc\n«EXIT TEMPLATE»\nd\n",
       Screen(two), Coordinates::kBasic, {{"RUN", "a\nb\nc\n"}}, false},
      {"CommentInsideAStoredSectionReturnsToIt",
       "«ALL FIELDS»\n«FIELD»\n«COMMENT»\nnot stored\n«END COMMENT»\n-«FIELD»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "a")}), Coordinates::kBasic, {{"RUN", "a\n-a\n"}}, false},
      {"SettingLinesAndFalseConditionsAreSuppressed",
       "keep «IF MENU» dropped\n  «IF MENU» gone\n«COORDINATES DBASE» x\nafter\n", Screen(two),
       Coordinates::kBasic, {{"RUN", "keep \nafter\n"}}, false},
      {"SameCharacterDelimiters", "«DELIMITERS ~»\n~SQZ NAME~ «SQZ NAME» ~x\n~DELIMITERS~\n«SQZ NAME»\n",
       Screen(two), Coordinates::kBasic, {{"RUN", "MAIN «SQZ NAME» ~x\nMAIN\n"}}, false},
      {"DelimiterPair", "«DELIMITERS { }»\n{SQZ NAME}}{\n", Screen(two), Coordinates::kBasic, {{"RUN", "MAIN}{\n"}},
       false},
      {"RawCodePage437Delimiters", "\xAESQZ NAME\xAF and \xC2\xAB" "SQZ NAME\xC2\xBB\n", Screen(two),
       Coordinates::kBasic, {{"RUN", "MAIN and MAIN\n"}}, false},
      {"LineNumbers", "«LINE NUMBERS 100 -5 4»\na\nb\n«LINE NUMBERS 0»\nc\n«LINE NUMBERS 7 0 99»\nd\ne\n",
       Screen(two), Coordinates::kBasic, {{"RUN", " 100 a\n 105 b\nc\n         7 d\n        17 e\n"}}, false},
      {"ContinueWithExtendsThePreviousLine",
       "«ALL FIELDS»\n«CONTINUE WITH ,»\n«FIELD»\n«END»\nlist\n«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "a"), Get(1, 2, "b")}), Coordinates::kBasic, {{"RUN", "list ,\na ,\nb\n"}}, false},
      {"AddMenuAndPutMenuHere", "«MENU CODE»\nchoice «ADD MENU»\n«END»\n> «PUT MENU HERE»\n«IF MENU»menu\n",
       MenuScreen(), Coordinates::kBasic, {{"RUN", "> choice Open file \u25A0 Save \u25A0 Quit\nmenu\n"}}, false},
      {"ClearSaygetsKeepsMenuCode",
       "«MENU CODE»\nm\n«ALL FIELDS»\nf\n«END»\n«CLEAR SAYGETS»\n«PUT FIELDS HERE»|«PUT MENU HERE»\n«CLEAR MENU»\n"
       "«PUT MENU HERE»|\n",
       MenuScreen(), Coordinates::kBasic, {{"RUN", "|m\n|\n"}}, false},
      {"CoordinatesDirectiveChangesTheBase", "«ALL FIELDS»\n«ROW»,«COLUMN»\n«END»\n«COORDINATES DBASE»\n«PUT FIELDS HERE»\n"
       "«COORDINATES BASIC»\n«PUT FIELDS HERE»\n",
       Screen({Get(10, 5, "a")}), Coordinates::kBasic, {{"RUN", "4,9\n5,10\n"}}, false},
      {"SettingErrorsReplaceTheirLine",
       "«COORDINATES»\n«COORDINATES UTM»\n«DELIMITERS abc»\n«COLOR»\n«COLOR PINK 3»\n«COLOR RED»\n«BLINK»\n"
       "«BLINK SIDEWAYS»\n«ALL FIELDS»\n«CONTINUE WITH»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "a")}), Coordinates::kBasic,
       {{"RUN",
         "Template Directive Error: --> COORDINATES  [Keyword Missing]\n"
         "Template Directive Error: --> COORDINATES UTM [Unrecognized Keyword]\n"
         "Template Directive Error: --> DELIMITERS --> abc [Unrecognized Keyword]\n"
         "Template Directive Error: --> COLOR  [Parameters Missing]\n"
         "Template Directive Error: --> COLOR PINK [Unrecognized Keyword]\n"
         "Template Directive Error: --> COLOR RED [Parameters Missing]\n"
         "Template Directive Error: --> BLINK  [Parameters Missing]\n"
         "Template Directive Error: --> BLINK SIDEWAYS [Unrecognized Keyword]\n"
         "Template Directive Error: --> CONTINUE WITH  [Parameters Missing]\n"}},
       true},
      {"BlinkBackgroundAppendsTheBlinkTextToTheBackground",
       "«BLINK BACKGROUND»\n«COLOR BLINK  *b»\n«ALL FIELDS»\n«FOREGROUND»/«BACKGROUND»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({With(Get(1, 1, "a"), [](FieldRecord& f) { f.fg = 14; f.bg = 12; })}), Coordinates::kBasic,
       {{"RUN", "Yellow/Red*B\n"}}, false},
      {"FieldValuesAreTrimmed",
       "«ALL FIELDS»\n[«FIELD»][«ALIAS»][«TYPE»][«LENGTH»][«DECIMALS»][«RANGE LOW»-«RANGE HI»][«VALID»][«WHEN»]\n"
       "«IF RANGE»range\n«IF REQUIRED»required\n«IF NOEDIT»noedit\n«IF BLANKFIELD»blank\n«IF VALID»valid\n"
       "«IF WHEN»when\n«END»\n«PUT FIELDS HERE»\n",
       Screen({With(Get(1, 1, "qty       ", "N "), [](FieldRecord& f) {
         // The spaces around the text values are there to be trimmed: " ORD " must print as "ORD",
         // and "1 " with " 9" as "1-9". The when text and the no-edit flag are left unset, so
         // their brackets stay empty or their IF lines vanish.
         f.alias = " ORD ";
         f.length = 5;
         f.decimals = 1;
         f.lower = "1 ";
         f.upper = " 9";
         f.valid = " qty > 0 ";
         f.required = 1;
         f.blank = 1;
       })}),
       Coordinates::kBasic,
       {{"RUN", "[qty][ORD][N][5][1][1-9][qty > 0][]\nrange\nrequired\nblank\nvalid\n"}}, false},
      {"CrLfTemplateWritesCrLf", "a\r\nb «SQZ NAME»\r\n", Screen(two), Coordinates::kBasic,
       {{"RUN", "a\r\nb MAIN\r\n"}}, false},
      {"LongLinesAreCutAt255", std::string(300, 'x') + "\n", Screen(two), Coordinates::kBasic,
       {{"RUN", std::string(255, 'x') + "\n"}}, false},
      {"MacrosInsideStoredLinesAreRefused", "«ALL FIELDS»\n«FIELD» «PUT FIELDS HERE»\n«END»\n«PUT FIELDS HERE»\n",
       Screen({Get(1, 1, "a")}), Coordinates::kBasic, {{"RUN", "a Do not recognize the Macro: PUT FIELDS HERE\n"}},
       true},
      {"ExtensionOpensASecondFile", "first\n«EXTENSION h»\nsecond\n«EXTENSION h»\nthird\n", Screen(two),
       Coordinates::kBasic, {{"RUN", "first\n"}, {"H", "second\nthird\n"}}, false},
  };
}

// Joins the fixture with the case parameter, so each row of the table gets its own scratch
// directory and fresh engine.
class GoldenRun : public GenerateTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRun, WritesTheExpectedFiles) {
  const GoldenCase& c = GetParam();
  const GenerateResult result = Run(c.tqt, c.screen, c.coords);
  EXPECT_EQ(result.status, GenerateStatus::kDone);
  EXPECT_EQ(result.template_error, c.template_error);
  std::string report;
  // Checks each expected file and builds the report that a first run gives: one "Saved" entry for
  // each file and no backup entries, since the directory starts without earlier output.
  for (const auto& [ext, contents] : c.files) {
    EXPECT_EQ(Out(ext), contents) << ext;
    report += ";Saved the Run file to MAIN." + ext;
  }
  // The map's order can differ from the order of saving, so the report is compared only when there
  // is a single file. ExtensionInMidTemplateClosesAndReportsTheRunFile covers the order for two.
  if (c.files.size() == 1) {
    EXPECT_EQ(Report(), report);
  }
  // An ASSERT, because the next check indexes messages_ and must not be reached when the vector is
  // empty.
  ASSERT_EQ(messages_.size(), c.template_error ? 1u : 0u);
  if (c.template_error) {
    EXPECT_EQ(messages_[0], "An error was found in the Template file: " + dir_.file("T.TQT") +
                                ";The RUN file contains error messages wherever a problem was found. CENTERTEXT");
  }
}

// Uses the case name as the test's suffix. GoogleTest requires these suffixes to be unique and
// made of letters, digits and underscores, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Templates, GoldenRun, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenerateTest, ExtensionInMidTemplateClosesAndReportsTheRunFile) {
  // The line before the directive goes to MAIN.RUN, which is closed and reported at the directive,
  // hence ahead of MAIN.CPP in the report.
  Run("first\n«EXTENSION CPP»\nsecond\n", Screen({}));
  EXPECT_EQ(Report(), ";Saved the Run file to MAIN.RUN;Saved the Run file to MAIN.CPP");
}

TEST_F(GenerateTest, ReservedExtensionsStopTheRun) {
  // The lower-case "sqz" shows that the check ignores case; the message gives the extension in
  // upper case.
  for (const std::string ext : {"TXT", "sqz", "BAK"}) {
    const GenerateResult r = Run("kept\n«EXTENSION " + ext + "»\nnot written\n", Screen({}));
    EXPECT_EQ(r.status, GenerateStatus::kStopped);
    // Output written before the refused directive stays on disk; only the rest of the template is
    // abandoned.
    EXPECT_EQ(Out("RUN"), "kept\n");
    const std::string upper = zynex::AsciiUpper(ext);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Could not open the file named: " + dir_.file("MAIN." + upper) +
                                ";because this file extension is reserved for Tessora use.;"
                                "Template processing stopped. CENTERTEXT");
  }
  // A reserved backup extension would replace the screen file: refused too.
  WriteFile("MAIN.SQZ", "screen");
  // An existing MAIN.CPP makes a backup necessary. Accepting SQZ as the backup extension would put
  // the old output in place of MAIN.SQZ, so both files must still hold their first contents.
  WriteFile("MAIN.CPP", "old");
  EXPECT_EQ(Run("«EXTENSION CPP SQZ»\nx\n", Screen({})).status, GenerateStatus::kStopped);
  EXPECT_EQ(ReadText(dir_.file("MAIN.SQZ")), "screen");
  EXPECT_EQ(ReadText(dir_.file("MAIN.CPP")), "old");
}

TEST_F(GenerateTest, ExtensionsNameOnlyFilesBesideTheScreen) {
  // Tries a path character in the output extension and then in the backup extension. Unlike a
  // reserved extension, a malformed one doesn't stop the run: its line becomes an error text and
  // the output stays in MAIN.RUN.
  const GenerateResult r = Run("«EXTENSION /X»\n«EXTENSION H ../»\nx\n", Screen({}));
  EXPECT_TRUE(r.template_error);
  EXPECT_EQ(Out("RUN"),
            "Template Directive Error: --> EXTENSION /X [Unrecognized Keyword]\n"
            "Template Directive Error: --> EXTENSION ../ [Unrecognized Keyword]\nx\n");
  // Nor one whose name holds a control character.
  for (const std::string ext : {"\x1B[A", "C\x07", "\xC2\x9B"}) {
    // The last value is U+009B in UTF-8, a control character spelled with two bytes, so a test for
    // single bytes below 32 would not catch it.
    EXPECT_TRUE(Run("«EXTENSION " + ext + "»\nx\n", Screen({})).template_error);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("MAIN." + ext)));
  }
}

TEST_F(GenerateTest, BackupsOfEarlierOutput) {
  WriteFile("MAIN.RUN", "previous");
  WriteFile("MAIN.OLD", "older");
  Run("new\n", Screen({}));
  // The order is part of the check: the older backup must go before MAIN.RUN can take its name,
  // and only then is the new file saved.
  EXPECT_EQ(Report(), ";Erased MAIN.OLD;Renamed MAIN.RUN to MAIN.OLD;Saved the Run file to MAIN.RUN");
  EXPECT_EQ(Out("OLD"), "previous");
  EXPECT_EQ(Out("RUN"), "new\n");
  // An extension without a backup extension replaces its file.
  WriteFile("MAIN.H", "previous");
  // MAIN.RUN still exists from the first run, yet the report has no rename for it: a template that
  // changes the extension before its first output line leaves the RUN file alone.
  Run("«EXTENSION H»\nnew\n", Screen({}));
  EXPECT_EQ(Report(), ";Saved the Run file to MAIN.H");
  EXPECT_EQ(Out("H"), "new\n");
  // With a second word it is the backup extension.
  Run("«EXTENSION H BK»\nnewer\n", Screen({}));
  // No "Erased" entry this time, as there was no MAIN.BK to remove.
  EXPECT_EQ(Report(), ";Renamed MAIN.H to MAIN.BK;Saved the Run file to MAIN.H");
  EXPECT_EQ(Out("BK"), "new\n");
}

TEST_F(GenerateTest, NothingWrittenIsReported) {
  // The section is neither closed nor put anywhere, so its line is stored and no output line
  // results.
  Run("«ALL FIELDS»\nnever expanded\n", Screen({Get(1, 1, "a")}));
  EXPECT_EQ(Report(), ";No output generated to MAIN.RUN");
  EXPECT_FALSE(zynex::test::ReadText(dir_.file("MAIN.RUN")).size());
}

TEST_F(GenerateTest, TemplateFileProblems) {
  // Calls the generator directly, because Run supplies a template file and here the name or the
  // file itself must be at fault. The three calls share one list of messages and one report.
  GenerateSettings settings;
  GenerateScreen screen = Screen({});
  screen.dir = dir_.path() + "/";
  std::vector<std::string> shown;
  auto show = [&](const std::string& text, bool wait) {
    if (wait) shown.push_back(text);
  };
  std::string report;
  EXPECT_EQ(GenerateRunFile(settings, screen, report, show).status, GenerateStatus::kNoTemplateName);
  settings.template_name = dir_.file("NONE");
  EXPECT_EQ(GenerateRunFile(settings, screen, report, show).status, GenerateStatus::kTemplateMissing);
  // A directory bearing a template's name exists but can't be opened as a file. The status is the
  // same as for a missing template, while the message is the one for a failed open.
  zynex::platform::dos::mkdir(dir_.file("SUB.TQT"));
  settings.template_name = dir_.file("SUB");
  EXPECT_EQ(GenerateRunFile(settings, screen, report, show).status, GenerateStatus::kTemplateMissing);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0],
            "No Template File name specified!;(Template File name is assigned on the \"I\"nstallation screen.);"
            "Cannot create a .RUN file without a Template file. CENTERTEXT");
  EXPECT_EQ(shown[1], "Template File named: " + dir_.file("NONE.TQT") +
                          " does not exist!;(Template File name is assigned on the \"I\"nstallation screen.);"
                          "Cannot create a .RUN file without a Template file. CENTERTEXT");
  // A find from position 0 that returns 0 is a "starts with" test. The reason after "because" is
  // left open, and printed if the check fails.
  EXPECT_EQ(shown[2].rfind("Could not open the file named: " + dir_.file("SUB.TQT") + ";because", 0), 0u)
      << shown[2];
  EXPECT_TRUE(report.empty());
  EXPECT_FALSE(zynex::platform::dos::exists(dir_.file("MAIN.RUN")));
}

TEST_F(GenerateTest, TemplatesAreFoundAmongTheInstalledOnes) {
  WriteFile("SHIPPED.TQT", "shipped\n");
  GenerateSettings settings;
  settings.template_name = "SHIPPED";
  // The first directory doesn't exist and must be passed over, so the template is found only if
  // the search goes on to the second.
  settings.template_dirs = {"/nonexistent", dir_.path()};
  GenerateScreen screen = Screen({});
  screen.dir = dir_.path() + "/";
  std::string report;
  EXPECT_EQ(GenerateRunFile(settings, screen, report, [](const std::string&, bool) {}).status,
            GenerateStatus::kDone);
  EXPECT_EQ(Out("RUN"), "shipped\n");
}

TEST_F(GenerateTest, OutputThatCannotBeCreatedStopsTheRun) {
  GenerateScreen screen = Screen({});
  // The base leads into a subdirectory that was not created, so opening the output fails although
  // the template is found.
  screen.base = "NODIR/MAIN";
  WriteFile("T.TQT", "x\n");
  GenerateSettings settings;
  // Here the name already has its extension, which must not be added a second time.
  settings.template_name = dir_.file("T.TQT");
  screen.dir = dir_.path() + "/";
  std::vector<std::string> shown;
  std::string report;
  const GenerateResult r = GenerateRunFile(settings, screen, report, [&](const std::string& text, bool wait) {
    if (wait) shown.push_back(text);
  });
  EXPECT_EQ(r.status, GenerateStatus::kOutputFailed);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Could not open the file named: " + dir_.file("NODIR/MAIN.RUN") +
                          ";because - Path not found! CENTERTEXT");
}

TEST_F(GenerateTest, StoredLinesLiveInTheVirtualFileAndTheRunLeavesTheWorkAreasAsFound) {
  // Selects an area other than the one a run would find by default, so that a failure to restore
  // the selection shows up.
  zynex::db::Select(3);
  Run("«ALL FIELDS»\n«FIELD»\n«END»\n«PUT FIELDS HERE»\n", Screen({Get(1, 1, "a")}));
  EXPECT_EQ(zynex::db::SelectedArea(), 3);
  EXPECT_EQ(zynex::ErrorNumber(), 0);
  // The list was dropped: the name can be opened again.
  uint8_t buffer[8];
  // Opening the list under its own name must succeed and give zero records; lines left over from
  // the run would show in the count.
  zynex::db::USE("*TEMPLATS* LINKED LIST", buffer, sizeof buffer);
  EXPECT_EQ(zynex::ErrorNumber(), 0);
  EXPECT_EQ(zynex::db::RecCount(), 0);
}

TEST_F(GenerateTest, LinesThatCannotBeStoredStopTheRun) {
  // Without the virtual-file unit the list cannot be opened.
  zynex::db::InitDbfEngine();
  // The plain line before the section needs no storage; "b" has to be stored, and with no list to
  // hold it the run stops with one message carrying the error number.
  const GenerateResult r = Run("a\n«ALL FIELDS»\nb\n", Screen({}));
  EXPECT_EQ(r.status, GenerateStatus::kStopped);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Could not load the Template file - got error #1101; CENTERTEXT");
}

TEST_F(GenerateTest, BlinkModeLastsFromRunToRun) {
  // The foreground keeps its default, printed as LightGray, and 9 is Blue (1) plus blink (8).
  const GenerateScreen screen = Screen({With(Get(1, 1, "a"), [](FieldRecord& f) { f.bg = 9; })});
  const std::string tqt = "«ALL FIELDS»\n«FOREGROUND» «BACKGROUND»\n«END»\n«PUT FIELDS HERE»\n";
  Run(tqt, screen);
  EXPECT_EQ(Out("RUN"), "LightGray+Blink Blue\n");
  // Only the middle run holds the directive. The third uses the same template as the first, so the
  // changed place of "+Blink" can come only from the mode kept between runs.
  Run("«BLINK BACKGROUND»\n" + tqt, screen);
  Run(tqt, screen);
  EXPECT_EQ(Out("RUN"), "LightGray Blue+Blink\n");
}

// Needs no fixture, as the check works on the name alone. An empty message means the name is
// accepted. A backslash is reported as a path but a forward slash as an invalid name, device names
// are refused in lower case too, and COM3 is accepted.
TEST(ScreenFileName, Checks) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"MAIN", ""},
      {"A:MAIN", "No Drive specifications allowed in file names!Cannot use the file name: A:MAIN"},
      {"MAIN.SQZ", "No Extensions allowed in file names!Cannot use the file name: MAIN.SQZ"},
      {"DIR\\MAIN", "No Paths allowed in file names!Cannot use the file name: DIR\\MAIN"},
      {"MY FILE", "MY FILEis not a valid DOS file name."},
      {"A*B", "A*Bis not a valid DOS file name."},
      {"A\"B", "A\"Bis not a valid DOS file name."},
      {"A/B", "A/Bis not a valid DOS file name."},
      {"aux", "auxis not a valid DOS file name."},
      {"CLOCK$", "CLOCK$is not a valid DOS file name."},
      {"COM3", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckScreenFileName(c.name), c.message) << c.name;
}

}  // namespace
}  // namespace tessora::output
