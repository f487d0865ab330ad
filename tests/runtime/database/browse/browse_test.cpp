#include "runtime/database/browse/browse.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/sayget.h"
#include "runtime/database/browse/browse_internal.h"
#include "tests/runtime/database/browse/browse_fixture.h"
#include "tests/tools/dbftool_run.h"

namespace zynex::db {
namespace {

TEST(BrowseCommandTest, OptionWordsAnywhereInAnyCase) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
    bool menu, status, modify, prompt, append, pack, del, follow, command;
    const char* freeze;
    int lock;
    const char* first;
  };
  const Case cases[] = {
      {"", {}, true, true, true, true, true, true, true, true, false, "", 0, ""},
      {"PLAIN", {}, false, false, false, false, true, true, true, true, false, "", 0, ""},
      {"fields [name, age] nomenu", {"NAME", "AGE"}, false, true, true, true, true, true, true, true, false, "", 0, ""},
      {"NOSTATUS FIELDS[NAME AGE,CITY]COMMAND", {"NAME", "AGE", "CITY"}, true, false, true, true, true, true, true,
       true, true, "", 0, ""},
      {"FIELDS NAME,AGE NOAPPEND", {"NAME", "AGE"}, true, true, true, true, false, true, true, true, false, "", 0, ""},
      {"NOPACK nodelete NOFOLLOW NOPROMPT", {}, true, true, true, false, true, false, false, false, false, "", 0, ""},
      {"NOMODIFY FREEZE age LOCK 2 FIRSTFIELD=CITY", {}, true, true, false, true, true, true, true, true, false,
       "AGE", 2, "CITY"},
      {"LOCK -1 LOCK", {}, true, true, true, true, true, true, true, true, false, "", -1, ""},
      {"LOCK x EXPLAIN", {}, true, true, true, true, true, true, true, true, false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BrowseOptions o = ParseBrowseCommand(c.text);
    EXPECT_EQ(o.fields, c.fields);
    EXPECT_EQ(o.has_fields, !c.fields.empty());
    EXPECT_EQ(!o.no_menu, c.menu);
    EXPECT_EQ(!o.no_status, c.status);
    EXPECT_EQ(!o.no_modify, c.modify);
    EXPECT_EQ(!o.no_prompt, c.prompt);
    EXPECT_EQ(!o.no_append, c.append);
    EXPECT_EQ(!o.no_pack, c.pack);
    EXPECT_EQ(!o.no_delete, c.del);
    EXPECT_EQ(!o.no_follow, c.follow);
    EXPECT_EQ(o.command, c.command);
    EXPECT_EQ(o.freeze, c.freeze);
    EXPECT_EQ(o.lock, c.lock);
    EXPECT_EQ(o.first_field, c.first);
  }
}

TEST_F(BrowseTest, LayoutFollowsTheOptions) {
  People(30);
  struct Case {
    const char* command;
    int heading_row;       // 1-based row of the column names
    bool key_line, status;
    int last_record_row;   // row of the last record shown on a fresh screen
  };
  const Case cases[] = {
      {"", 3, true, true, 24},
      {"NOMENU", 2, false, true, 24},
      {"NOSTATUS", 3, true, false, 25},
      {"NOPROMPT", 2, true, true, 24},
      {"PLAIN", 1, false, false, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    GoTop();
    Fill(' ', 0x07);
    EXPECT_FALSE(Run(c.command));
    EXPECT_EQ(Row(c.heading_row).substr(0, 4), "NAME");
    EXPECT_EQ(Row(1).find("F8=Search") != std::string::npos, c.key_line);
    EXPECT_EQ(Row(25).find("BROWSE  PEOPLE.DBF  Rec: 1/30") != std::string::npos, c.status) << Row(25);
    const int first = c.heading_row + 1;
    EXPECT_EQ(Row(first).substr(0, 5), "Name1");
    EXPECT_EQ(Row(c.last_record_row).substr(0, 10), "Name" + std::to_string(c.last_record_row - first + 1) +
                                                          std::string(c.last_record_row - first + 1 >= 10 ? 4 : 5, ' '));
    ResetWindowState();
  }
}

TEST(BrowseKeyLineTest, ListsTheKeysTheOptionsLeave) {
  struct Case {
    const char* command;
    const char* line;
  };
  const Case cases[] = {
      {"", "F2=Edit F3=Append F4=Pack F5=GoTo F6=Find F8=Search ^U=Delete Enter/Esc=Quit "},
      {"COMMAND", "F2=Edit F3=Append F4=Pack F5=GoTo F6=Find F7=Command F8=Search ^U=Delete =Quit "},
      {"NOMODIFY", "F5=GoTo F6=Find F8=Search Enter/Esc=Quit "},
      {"NOAPPEND NOPACK NODELETE", "F2=Edit F5=GoTo F6=Find F8=Search Enter/Esc=Quit "},
  };
  for (const Case& c : cases) EXPECT_EQ(browse_detail::KeyLine(ParseBrowseCommand(c.command)), c.line) << c.command;
}

TEST_F(BrowseTest, EntryConditionsAndDataDefinitionErrors) {
  // No database: nothing shown, nothing raised.
  BROWSE("");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(WindowDepth(), 0u);
  // No records: returns at once.
  People(0);
  BROWSE("");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(console().presents, 0);
  // At the end: returns at once.
  People(2);
  GoBottom();
  SKIP(1);
  ASSERT_TRUE(dEOF());
  BROWSE("");
  EXPECT_EQ(console().presents, 0);
  GoTop();
  BROWSE("FIELDS [NAME, NAMES, AGE]");
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Invalid field name specified in DataDefinition, column #2 [BROWSE]");
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST_F(BrowseTest, RecordsAppendedSinceTheOpenAreShown) {
  // The file is empty when the area opens it; another program appends two
  // records.
  const std::string path = People(0);
  for (const char* name : {"Late1", "Late2"})
    ASSERT_EQ(test::Dbftool({"append", path, name}, dir_).status, 0);
  EXPECT_FALSE(Run("PLAIN"));  // waiting on its first key
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(RecCount(), 2);
  EXPECT_TRUE(OnScreen("Late1"));
  EXPECT_TRUE(OnScreen("Late2"));
}

TEST_F(BrowseTest, RefusedOperationsSayWhatIsNotPermitted) {
  People(3);
  struct Case {
    const char* command;
    uint8_t ch, scan;  // the key
    const char* notice;  // "" : nothing shown
  };
  const Case cases[] = {
      {"NOAPPEND", 0, kF3, "Appending Records not permitted. Press any key..."},
      {"NOMODIFY", 0, kF3, "Appending Records not permitted. Press any key..."},
      {"NOMODIFY", 0, kF2, "Editing this field not permitted. Press any key..."},
      {"FREEZE AGE", 0, kF2, "Editing this field not permitted. Press any key..."},
      {"NOPACK", 0, kF4, "Packing not permitted. Press any key..."},
      {"NODELETE", 0x15, 0, "Deleting Records not permitted. Press any key..."},
      {"", 0, kF7, "Altering BROWSE Command not permitted. Press any key..."},
      {"", 0, kF6, "No Open Index. Finding records not permitted. Press any key..."},
      {"PLAIN", 0, kF2, ""},
      {"PLAIN", 0, kF3, ""},
      {"PLAIN", 0, kF4, ""},
      {"PLAIN", 0x15, 0, ""},
      {"NOPROMPT", 0, kF6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " key " + std::to_string(c.ch) + "/" + std::to_string(c.scan));
    GoTop();
    console().key(c.ch, c.scan);
    EXPECT_FALSE(Run(c.command));
    EXPECT_EQ(OnScreen("not permitted"), *c.notice != 0);
    if (*c.notice) {
      EXPECT_EQ(Row(2).substr(0, std::string(c.notice).size()), c.notice);
    }
    ResetWindowState();
  }
  // Nothing was changed by any of them.
  EXPECT_EQ(RecCount(), 3);
  GO(1);
  EXPECT_FALSE(Deleted());
}

TEST_F(BrowseTest, NavigationKeysMoveTheCurrentRecord) {
  People(100);
  struct Case {
    std::vector<uint8_t> scans;
    int32_t recno;
  };
  const Case cases[] = {
      {{kDown, kDown}, 3},
      {{kDown, kUp, kUp}, 1},
      {{kPgDn}, 22},
      {{kPgDn, kPgUp}, 1},
      {{kEnd}, 100},
      {{kEnd, kDown}, 100},  // Down stops at the last record
      {{kEnd, kHome}, 1},
  };
  for (const Case& c : cases) {
    GoTop();
    for (uint8_t s : c.scans) Ext(s);
    Esc();
    ASSERT_TRUE(Run(""));
    EXPECT_EQ(RecNo(), c.recno);
  }
  // End shows the last screen full, the last record on the bottom row.
  GoTop();
  Ext(kEnd);
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(Row(24).substr(0, 7), "Name100");
  EXPECT_EQ(Row(4).substr(0, 6), "Name80");
  EXPECT_NE(Row(25).find("Rec: 100/100"), std::string::npos);
}

TEST_F(BrowseTest, ColumnsScrollSidewaysAroundTheLockedOnes) {
  const std::string path = dir_.file("WIDE.DBF");
  std::vector<FieldSpec> fields;
  for (int i = 1; i <= 12; ++i) fields.push_back({"F" + std::to_string(i), 'C', 15, 0});
  CreateDbf(path, fields);
  USE(path);
  ClearRecord();
  Append();
  GoTop();
  Ext(kCtrlRight);
  EXPECT_FALSE(Run("LOCK 1"));
  EXPECT_EQ(Row(3).substr(0, 2), "F1");          // the locked column stays
  EXPECT_EQ(Row(3).substr(16, 2), "F6");         // F2..F5 filled the first screen
  ResetWindowState();
  GoTop();
  Ext(kCtrlRight);
  Ext(kCtrlLeft);
  EXPECT_FALSE(Run("LOCK 99"));                  // beyond the columns: no lock
  EXPECT_EQ(Row(3).substr(0, 2), "F1");
  ResetWindowState();
  GoTop();
  EXPECT_FALSE(Run("FIRSTFIELD=F9"));
  EXPECT_NE(Row(3).find("F9"), std::string::npos);
  EXPECT_EQ(Row(3).find("F1 "), std::string::npos);
}

TEST_F(BrowseTest, F2EditsTheFieldInPlaceAndWritesItBack) {
  People(3);
  Ext(kF2);
  Key(0x19);  // Ctrl-Y clears the field
  console().text("Smith\r");
  Ext(kDown);
  Ext(kRight);
  Ext(kF2);
  console().text("77\r");
  Ext(kRight);
  Ext(kF2);  // PAY: Esc leaves it as it was
  console().text("9");
  Esc();
  Esc();
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(RecNo(), 2);
  GO(1);
  EXPECT_EQ(GetFieldStr(1), "Smith     ");
  GO(2);
  EXPECT_EQ(GetFieldLong(2), 77);
  EXPECT_DOUBLE_EQ(GetFieldReal(3), 3.0);
}

// A left click on a table cell makes its record and field current; on the
// heading only the field; below the last record or on a separator nothing.
TEST_F(BrowseTest, ClicksMoveToTheRecordAndFieldUnderThePointer) {
  Mouse().enabled = true;
  People(5);
  // Rows: key line 1, prompt 2, heading 3, records from 4; NAME in columns
  // 1-10, AGE from 12.
  struct Case {
    int col, row;      // 1-based cell
    int32_t recno;     // current afterwards
    int bar_col;       // column of the current cell's first character
  };
  const Case cases[] = {
      {13, 6, 3, 12},  // AGE of record 3
      {2, 8, 5, 1},    // NAME of record 5
      {13, 3, 1, 12},  // the heading: AGE, the record stays
      {2, 20, 1, 1},   // below the last record: nothing
      {11, 5, 2, 1},   // the separator: the record only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    GoTop();
    console().click(c.col - 1, c.row - 1);
    EXPECT_FALSE(Run(""));
    const int bar_row = 3 + c.recno;
    EXPECT_EQ(attr_at(c.bar_col - 1, bar_row - 1), browse_detail::kBarAttr);
    EXPECT_NE(Row(25).find("Rec: " + std::to_string(c.recno) + "/5"), std::string::npos);
    ResetWindowState();
  }
  // Esc after a click leaves the area on the clicked record.
  GoTop();
  console().click(12, 5);
  Esc();
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(RecNo(), 3);
}

// A read-only file browses with a notice and its state on the status line;
// every change is refused and the file stays as it was.
TEST_F(BrowseTest, AReadOnlyFileBrowsesReadOnly) {
  const std::string path = People(3);
  CloseDatabases();
  ::chmod(path.c_str(), 0444);
  ::chmod(dir_.file("PEOPLE.DBT").c_str(), 0444);
  const std::string before = test::ReadText(path);
  USE(path);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(Row(2).substr(0, 42), "Read-only file: changes are not permitted.");
  EXPECT_NE(Row(25).find("Read-only"), std::string::npos);
  ResetWindowState();
  const std::pair<uint8_t, const char*> refused[] = {
      {kF2, "Editing this field not permitted. Press any key..."},
      {kF3, "Appending Records not permitted. Press any key..."},
      {kF4, "Packing not permitted. Press any key..."},
      {0, "Deleting Records not permitted. Press any key..."},
  };
  for (const auto& [scan, notice] : refused) {
    SCOPED_TRACE(notice);
    GoTop();
    if (scan) Ext(scan); else Key(0x15);
    EXPECT_FALSE(Run(""));
    EXPECT_EQ(Row(2).substr(0, std::string(notice).size()), notice);
    ResetWindowState();
  }
  EXPECT_EQ(ErrorNumber(), 0);
  CloseDatabases();
  EXPECT_TRUE(test::ReadText(path) == before);
}

TEST_F(BrowseTest, F3AppendsAfterAskingAndEditsTheNewRecord) {
  People(2);
  Ext(kF3);
  Key('Y');
  console().text("Newcomer\r");
  Esc();
  ASSERT_TRUE(Run(""));
  ASSERT_EQ(RecCount(), 3);
  EXPECT_EQ(RecNo(), 3);
  EXPECT_EQ(GetFieldStr(1), "Newcomer  ");
  // Answered N: nothing appended. With NOPROMPT: no question.
  GoTop();
  Ext(kF3);
  Key('N');
  Esc();
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(RecCount(), 3);
  GoTop();
  Ext(kF3);
  Esc();  // leaves the new record's first field as it is
  Esc();
  ASSERT_TRUE(Run("NOPROMPT"));
  EXPECT_EQ(RecCount(), 4);
}

TEST_F(BrowseTest, CtrlUDeletesAndRecallsAndF4Packs) {
  People(4);
  Ext(kDown);
  Key(0x15);  // delete record 2
  Ext(kDown);
  Key(0x15);  // delete record 3
  Key(0x15);  // ... and recall it
  Ext(kF4);
  Key('Y');
  console().delay_ms(100);  // a key typed while Pack runs would be read by its Esc poll
  Esc();
  ASSERT_TRUE(Run("")) << Row(1) << "\n" << Row(2) << "\n" << Row(3) << "\n" << Row(4);
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), 3);
  GO(2);
  EXPECT_EQ(GetFieldStr(1), "Name3     ");
  EXPECT_FALSE(Deleted());
  // The status line marks a deleted record.
  Key(0x15);
  EXPECT_FALSE(Run(""));
  EXPECT_NE(Row(25).find("Deleted"), std::string::npos);
}

TEST_F(BrowseTest, F5GoesToARecordNumber) {
  People(50);
  Ext(kF5);
  Key(0x19);
  console().text("42\r");
  Esc();
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(RecNo(), 42);
  // A number beyond the count is refused by the range; Esc keeps the record.
  GoTop();
  Ext(kF5);
  Key(0x19);
  console().text("51\r");
  EXPECT_FALSE(Run(""));
  EXPECT_TRUE(OnScreen("Range"));
}

TEST_F(BrowseTest, F8FindsTextOnlyInTheBrowsedColumns) {
  People(30);
  Ext(kF8);
  console().text("town17\r");
  console().delay_ms(100);  // after the search, which polls for Esc
  Esc();
  ASSERT_TRUE(Run("")) << Row(1) << "\n" << Row(2) << "\n" << Row(3) << "\n" << Row(4);
  EXPECT_EQ(RecNo(), 17);
  EXPECT_EQ(BrowseSearchText(), "town17");
  // CITY is not among the columns: not found, back to the record before.
  GO(3);
  Ext(kF8);
  Key(0x19);
  console().text("Town20\r");
  EXPECT_FALSE(Run("FIELDS [NAME, AGE]"));
  EXPECT_EQ(Row(2).substr(0, 38), "Town20 NOT found. Press any key...    ");
  ResetWindowState();
  Key(' ');
  Esc();
  GO(3);
  Ext(kF8);
  Key(0x19);
  console().text("Town20\r");
  console().delay_ms(100);
  Key(' ');
  Esc();
  ASSERT_TRUE(Run("FIELDS [NAME, AGE]"));
  EXPECT_EQ(RecNo(), 3);
}

TEST_F(BrowseTest, F7ChangesTheCommandAndRestartsWithIt) {
  People(5);
  Ext(kF7);
  Key(0x19);
  console().text("FIELDS [CITY, NAME] COMMAND\r");
  EXPECT_FALSE(Run("COMMAND"));
  EXPECT_EQ(Row(3).substr(0, 4), "CITY");
  EXPECT_NE(Row(3).find("NAME"), std::string::npos);
  EXPECT_EQ(Row(3).find("AGE"), std::string::npos);
  ResetWindowState();
  // A new text naming no field keeps the old one and says why.
  GoTop();
  Ext(kF7);
  Key(0x19);
  console().text("FIELDS [NOPE] COMMAND\r");
  EXPECT_FALSE(Run("COMMAND"));
  EXPECT_TRUE(OnScreen("Invalid field name specified in DataDefinition, column #1"));
}

TEST_F(BrowseTest, MemoColumnsShowTheirMarkerAndOpenReadOnly) {
  People(2);
  EXPECT_FALSE(Run("FIELDS [NOTE, NAME]"));
  EXPECT_EQ(Row(4).substr(0, 4), "MEMO");
  EXPECT_EQ(Row(5).substr(0, 4), "memo");
  ResetWindowState();
  GoTop();
  Ext(kF2);
  EXPECT_FALSE(Run("FIELDS [NOTE, NAME]"));
  EXPECT_TRUE(OnScreen("NOTE (read only)"));
  EXPECT_TRUE(OnScreen("first memo"));
  EXPECT_TRUE(OnScreen("second line"));
}

TEST_F(BrowseTest, NestedBrowsesFromAKeyProcedure) {
  People(3);
  const std::string other = dir_.file("OTHER.DBF");
  CreateDbf(other, {{"CODE", 'C', 4, 0}});
  Select(2);
  USE(other);
  ClearRecord();
  PutFieldStr(1, "X1");
  Append();
  GoTop();
  Select(1);
  size_t inner_depth = 0;
  SetKeyProc(0x54, [&] {  // Shift-F1
    Select(2);
    inner_depth = BrowseDepth() + 1;
    BROWSE("");
  });
  Ext(0x54);
  Esc();  // leaves the inner browse
  Ext(kDown);
  Esc();
  ASSERT_TRUE(Run(""));
  SetKeyProc(0x54, nullptr);
  EXPECT_EQ(inner_depth, 2u);
  EXPECT_EQ(BrowseDepth(), 0u);
  EXPECT_EQ(SelectedArea(), 1);
  EXPECT_EQ(RecNo(), 2);
  PopBrowse(1);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Mis-matched PopBrowse");
}

}  // namespace
}  // namespace zynex::db
