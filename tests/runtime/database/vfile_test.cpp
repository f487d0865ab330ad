/*
 * Runs record lists held in memory through the database calls: USE with a phrase such as "LINKED
 * LIST" opens one in the selected area and ties it to a Line in the test. Writes take the record
 * from that Line and moves load the current record back into it, so a test sets the buffer, calls,
 * then reads the buffer. Areas, settings and the error number are engine state shared between
 * calls, which is why the order of Select, USE and the checks matters.
 */
#include "runtime/database/vfile.h"

#include <cstring>

#include "platform/services.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "tests/support/headless.h"

namespace zynex::db {
namespace {

// A record as the template engine keeps it: a length-prefixed line.
struct Line {
  uint8_t len = 0;
  char text[40] = {};
  // The text must fit in the 40 bytes of the array. Bytes left from a longer earlier text stay
  // behind the new one, and str() ignores them because it stops at len.
  void set(std::string_view s) {
    len = static_cast<uint8_t>(s.size());
    std::memcpy(text, s.data(), s.size());
  }
  std::string str() const { return std::string(text, len); }
};

class VFileTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitVirtualFiles();
    SetHaltOff();
  }
  void TearDown() override {
    // The heap budget is one object for the whole process, so a limit left by a test would make
    // appends fail in later ones.
    platform::HeapBudget::instance().set_limit(std::nullopt);
    HeadlessTest::TearDown();
  }
  // A failed ASSERT leaves just this helper, not the test that called it.
  void Add(std::string_view s) {
    buf.set(s);
    Append();
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  }
  // Overwrites buf with each record and ends past the last one, so callers must position again
  // before using the current record.
  std::vector<std::string> All() {
    std::vector<std::string> out;
    for (GoTop(); !dEOF(); SKIP(1)) out.push_back(buf.str());
    return out;
  }
  Line buf;
};

TEST_F(VFileTest, AppendOrderNavigationAndReplace) {
  USE("*templats* linked list", &buf, sizeof buf);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(Alias(), "*TEMPLATS*");
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecCount(), 0);
  Add("one");
  Add("two");
  Add("three");
  EXPECT_EQ(RecNo(), 3);
  EXPECT_EQ(All(), (std::vector<std::string>{"one", "two", "three"}));
  // The walk in All stopped at end of file, one past the three records.
  EXPECT_EQ(RecNo(), 4);
  GO(2);
  EXPECT_EQ(buf.str(), "two");
  buf.set("TWO");
  Replace();
  GoBottom();
  EXPECT_EQ(buf.str(), "three");
  // Coming back from record 3 reloads record 2, which shows that Replace changed the stored record
  // in place and not just the buffer.
  SKIP(-1);
  EXPECT_EQ(buf.str(), "TWO");
  GO(7);
  EXPECT_EQ(ErrorNumber(), 212);
  EXPECT_EQ(Errors().context, "Attempted to position to record number 7  Database record count is 3 [VFILES]");

  // Closing frees every record; the same name starts empty again.
  USE("");
  USE("*TEMPLATS* LINKED LIST", &buf, sizeof buf);
  EXPECT_EQ(RecCount(), 0);
}

TEST_F(VFileTest, UseErrors) {
  USE("*TEMPLATS* LINKED LIST");
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Nil buffer pointer [USE(*TEMPLATS* LINKED LIST,NIL,<size>)]");

  USE("LIST1 VIRTUAL FILE ALIAS SAME", &buf, sizeof buf);
  ASSERT_EQ(ErrorNumber(), 0);
  Select(2);
  Line other;
  // Aliases are compared without regard to case, so "same" collides with the SAME of area 1.
  USE("LIST2 VIRTUAL FILE ALIAS same", &other, sizeof other);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Alias name \"SAME\" already in use. [USE]");

  ResetDbfEngine();  // no virtual-file unit
  SetHaltOff();
  USE("X LINKED LIST", &buf, sizeof buf);
  EXPECT_EQ(ErrorNumber(), 1101);
  EXPECT_EQ(Errors().context, "[USE(X LINKED LIST,<@Buffer>,<size>)]");
}

TEST_F(VFileTest, StackAndQueueOperations) {
  USE("Q LINKED LIST", &buf, sizeof buf);  // FIFO by default
  for (auto s : {"a", "b", "c"}) {
    buf.set(s);
    PushRec();
  }
  PopRec();
  EXPECT_EQ(buf.str(), "a");
  EXPECT_EQ(RecCount(), 2);

  Select(2);
  Line sbuf;
  USE("S LINKED LIST LIFO", &sbuf, sizeof sbuf);
  for (auto s : {"a", "b"}) {
    sbuf.set(s);
    PushRec();
  }
  PopRec();
  EXPECT_EQ(sbuf.str(), "b");
  PopRec();
  EXPECT_EQ(sbuf.str(), "a");
  PopRec();
  EXPECT_EQ(ErrorNumber(), 1100);
  EXPECT_EQ(Errors().context, "Virtual File Empty - No more records to POP from S [(PopRec) VFILES]");

  Select(3);
  Line ibuf;
  USE("I LINKED LIST INSERTION", &ibuf, sizeof ibuf);
  for (auto s : {"a", "c"}) {
    ibuf.set(s);
    Append();
  }
  // The move loads "c" into ibuf, so the new text has to be set after it. The insert then gives a,
  // b, c with "b" as record 2.
  GO(2);
  ibuf.set("b");
  InsertRec();  // before the current record
  EXPECT_EQ(RecNo(), 2);
  PopRec();
  EXPECT_EQ(ErrorNumber(), 1100);
  EXPECT_EQ(Errors().context, "Cannot POP a Record in INSERTION Mode from I [(PopRec) VFILES]");
  GO(1);
  SnipRec();  // the next record becomes current
  EXPECT_EQ(ibuf.str(), "b");
  std::vector<std::string> rest;
  for (GoTop(); !dEOF(); SKIP(1)) rest.push_back(ibuf.str());
  EXPECT_EQ(rest, (std::vector<std::string>{"b", "c"}));
}

TEST_F(VFileTest, SortedListsNeedAKey) {
  USE("S LINKED LIST ASCENDING", &buf, sizeof buf);
  buf.set("x");
  Append();
  EXPECT_EQ(ErrorNumber(), 1100);
  EXPECT_EQ(RecCount(), 0);
  // Add expects error number 0, so the 1100 of the refused append is cleared first.
  ClearError();
  SetVirtualKey([](const void* r) { return static_cast<const Line*>(r)->str(); });
  // Equal keys are both kept: "m" goes in twice and comes out twice.
  for (auto s : {"m", "c", "x", "a", "m"}) Add(s);
  EXPECT_EQ(All(), (std::vector<std::string>{"a", "c", "m", "m", "x"}));
}

TEST_F(VFileTest, DeletionMarksAndHeapShortage) {
  USE("D LINKED LIST", &buf, sizeof buf);
  Add("keep");
  Add("drop");
  DeleteRec();
  EXPECT_TRUE(Deleted());
  Settings().skip_deleted = true;
  EXPECT_EQ(All(), (std::vector<std::string>{"keep"}));
  auto& heap = platform::HeapBudget::instance();
  // A Line takes 41 bytes, so 20 spare bytes cannot hold it.
  heap.set_limit(heap.used() + 20);  // room for the node, not the record
  buf.set("more");
  Append();
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Not Enough HEAP Memory to add new record to D [VFILES]");
  // With no byte to spare even the node cannot be allocated, which gives the other message.
  heap.set_limit(heap.used());
  Append();
  EXPECT_EQ(Errors().context, "Not Enough HEAP to Setup Pointers.  Cannot Add new record to D [VFILES]");
  EXPECT_EQ(RecCount(), 2);
}

}  // namespace
}  // namespace zynex::db
