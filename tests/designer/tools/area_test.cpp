// Marking a rectangle: the box-corner snap, the enclosed area, the three
// displays while marking, the moves of the free corner and of the whole
// rectangle, centring, the axis restrictions and the terminators.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "runtime/ground/mouse.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class AreaTest : public test::ToolsTest {
 protected:
  // Defines an area from the cursor with the scripted keys (ending it or not).
  bool Define(AreaRequest req = {kBox, false, false}) {
    try {
      result = DefineArea(designer, tools, req, Cursor());
    } catch (const zynex::platform::ScriptExhausted&) {
      return false;
    }
    return true;
  }
  Tools tools;
  AreaResult result;
};

TEST_F(AreaTest, SnapsFromABoxCornerToTheOppositeCorner) {
  Frame(5, 5, 20, 10, 1);
  Frame(30, 5, 40, 8, 2);
  Frame(50, 5, 60, 8, 4);
  Frame(62, 5, 70, 8, 5);
  Frame(5, 15, 20, 20, 1);
  design::Put(20, 20, 205, 0x07);  // broken: no bottom-right corner
  struct Case {
    Point from, to;
  };
  const Case cases[] = {
      {{5, 5}, {20, 10}},  {{20, 5}, {5, 10}},  {{5, 10}, {20, 5}},  {{20, 10}, {5, 5}},
      {{30, 5}, {40, 8}},  {{50, 8}, {60, 5}},  {{70, 8}, {62, 5}},
      {{12, 5}, {12, 5}},    // a side of the box is no corner
      {{5, 15}, {5, 15}},    // the walk down finds no bottom-right corner
      {{30, 12}, {30, 12}},  // nothing there
  };
  for (const Case& c : cases)
    EXPECT_EQ(SnapToBoxCorner(designer, c.from), c.to) << c.from.col << "," << c.from.row;
}

TEST_F(AreaTest, EnclosedAreaFollowsTheCursorsRowAndColumn) {
  Frame(10, 5, 30, 12, 2);
  design::Put(20, 8, 179, 0x07);  // a wall inside the box on the row of the first cursor
  EXPECT_EQ(FindEnclosedArea(designer, {15, 8}), (Rect{11, 6, 19, 11}));
  EXPECT_EQ(FindEnclosedArea(designer, {25, 6}), (Rect{11, 6, 29, 11}));
  EXPECT_EQ(FindEnclosedArea(designer, {50, 20}), (Rect{1, 2, 80, 25}));  // no walls: the working screen
  EXPECT_TRUE(IsBoxPart(designer, 10, 5));
  EXPECT_FALSE(IsBoxPart(designer, 15, 8));
}

TEST_F(AreaTest, DisplaysWhileMarking) {
  design::Write(10, 5, "abcdef", 0x1E);
  design::Write(10, 6, "ghijkl", 0x1E);
  design::Write(10, 7, "mnopqr", 0x1E);
  const std::string before = Design();
  struct Case {
    AreaMethod method;
    bool outline;
  };
  for (const Case c : {Case{kReverse, false}, Case{kOutline, false}, Case{kAnchor, false}, Case{kReverse, true},
                       Case{kAnchor, true}}) {
    SCOPED_TRACE(int(c.method) * 10 + c.outline);
    Method(c.method);
    At(10, 5);
    Repeat("right", 5);
    Repeat("down", 2);
    Repeat("left", 2);  // shrink again: the columns that left are back to normal
    ASSERT_FALSE(Define({kBox, false, c.outline}));
    for (int row = 5; row <= 7; ++row)
      for (int col = 10; col <= 15; ++col) {
        const bool inside = col <= 13;
        const bool border = inside && (col == 10 || col == 13 || row == 5 || row == 7);
        const uint8_t ch = Ch(col, row), attr = At8(col, row);
        if (c.method == kReverse && !c.outline) {
          // Colours exchanged, bit 3 kept.
          EXPECT_EQ(attr, inside ? 0x69 : 0x1E) << col << "," << row;
        } else if (c.method == kOutline || (c.outline && c.method != kAnchor)) {
          EXPECT_EQ(ch == kMarkerChar && attr == kMarkerAttr, border) << col << "," << row;
        } else {
          EXPECT_EQ(ch == kMarkerChar, col == 10 && row == 5) << col << "," << row;
        }
      }
    SetDesign(before);
    // Ending the definition takes the display off.
    Repeat("right", 5);
    Repeat("down", 2);
    Repeat("left", 2);
    Key("enter");
    ASSERT_TRUE(Define({kBox, false, c.outline}));
    EXPECT_TRUE(Design() == before);
  }
}

TEST_F(AreaTest, MovesOfTheFreeCornerAndOfTheWholeRectangle) {
  struct Case {
    const char* name;
    Point start;
    std::vector<std::pair<const char*, bool>> keys;  // key, Shift held
    Point anchor, free;
  };
  const Case cases[] = {
      {"arrows", {10, 5}, {{"right", false}, {"right", false}, {"down", false}}, {10, 5}, {12, 6}},
      {"clamped", {2, 3}, {{"left", false}, {"left", false}, {"up", false}, {"up", false}}, {2, 3}, {1, 2}},
      {"tab", {75, 5}, {{"tab", false}}, {75, 5}, {80, 5}},
      {"home", {10, 5}, {{"home", false}}, {10, 5}, {1, 2}},
      {"end", {10, 5}, {{"end", false}}, {10, 5}, {1, 25}},
      {"pgup", {10, 5}, {{"pgup", false}}, {10, 5}, {80, 2}},
      {"pgdn", {10, 5}, {{"pgdn", false}}, {10, 5}, {80, 25}},
      {"shift right moves", {10, 5}, {{"right", false}, {"right", true}}, {11, 5}, {12, 5}},
      {"shift right at the edge", {78, 5}, {{"pgdn", false}, {"right", true}}, {78, 5}, {80, 25}},
      {"shift left at the edge", {3, 5}, {{"left", false}, {"left", true}, {"left", true}, {"left", true}},
       {2, 5}, {1, 5}},
      {"shift tab", {20, 5}, {{"right", false}, {"tab", true}}, {12, 5}, {13, 5}},
      {"shift tab clamped", {5, 5}, {{"right", false}, {"tab", true}}, {1, 5}, {2, 5}},
      {"shift home", {10, 6}, {{"right", false}, {"down", false}, {"home", true}}, {1, 2}, {2, 3}},
      {"shift pgdn", {10, 6}, {{"right", false}, {"pgdn", true}}, {79, 25}, {80, 25}},
  };
  Method(kReverse);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(c.start.col, c.start.row);
    for (const auto& [key, shift] : c.keys) Key(key, shift);
    Key("enter");
    ASSERT_TRUE(Define());
    EXPECT_EQ(result.anchor, c.anchor);
    EXPECT_EQ(result.free, c.free);
    EXPECT_EQ(Cursor(), c.free);
    EXPECT_EQ(result.end, kEnter);
  }
}

TEST_F(AreaTest, TerminatorsAndIgnoredCommands) {
  const std::string before = Design();
  At(10, 5);
  Keys({"right", "right", "x", "e", "down", "b"});  // X and E are ignored; B is the command's own key
  ASSERT_TRUE(Define());
  EXPECT_EQ(result.end, kBox);
  EXPECT_EQ(result.free, (Point{12, 6}));
  At(10, 5);
  Keys({"right", "down", "esc"});
  ASSERT_TRUE(Define());
  EXPECT_TRUE(result.escaped());
  EXPECT_EQ(Cursor(), (Point{10, 5}));  // back on the anchor
  EXPECT_TRUE(Design() == before);
  EXPECT_FALSE(tools.defining);
  EXPECT_EQ(designer.settings.type_ahead_ms(), BuiltInArea()[kOffTypeAhead]);
}

TEST_F(AreaTest, Centring) {
  // Ctrl-C centres horizontally: a 10-column rectangle starts in column 35.
  At(3, 5);
  Repeat("right", 9);
  console().key(3, 46);
  Key("enter");
  ASSERT_TRUE(Define({kBox, true, false}));
  EXPECT_EQ(result.rect(), (Rect{35, 5, 44, 5}));
  // The dialog: centre vertically, then C again preselects that choice.
  At(3, 5);
  Keys({"down", "down", "c", "v", "enter"});
  ASSERT_TRUE(Define({kBox, true, false}));
  EXPECT_EQ(result.rect(), (Rect{3, 11, 3, 13}));  // (25 - 2) / 2
  EXPECT_EQ(tools.center_choice, 2);
  // Without centring C does nothing.
  At(3, 5);
  Keys({"c", "enter"});
  ASSERT_TRUE(Define({kEraseArea, false, false}));
  EXPECT_EQ(result.rect(), (Rect{3, 5, 3, 5}));
}

TEST_F(AreaTest, AxisRestrictions) {
  for (AreaMethod m : {kReverse, kAnchor}) {
    SCOPED_TRACE(int(m));
    Method(m);
    designer.area = {true, false};
    At(10, 5);
    Keys({"down", "right", "right", "home", "right", "enter"});
    ASSERT_TRUE(Define());
    EXPECT_EQ(result.free, (Point{2, 5}));
    designer.area = {false, true};
    At(10, 5);
    Keys({"right", "down", "down", "pgdn", "up", "enter"});
    ASSERT_TRUE(Define());
    EXPECT_EQ(result.free, (Point{10, 24}));
  }
  designer.area = {};
}

TEST_F(AreaTest, ADragFromThePressToTheRelease) {
  ASSERT_TRUE(designer.mouse.enabled);
  console().mouse(9, 4, 1);  // left button down on (10,5)
  machine().pump(0);
  ASSERT_TRUE(zynex::LeftButtonDown());
  At(10, 5);
  console().mouse(12, 5, 1);
  console().mouse(14, 6, 1);
  console().mouse(14, 6, 0);  // the release ends it like Enter
  ASSERT_TRUE(Define());
  EXPECT_EQ(result.end, kEnter);
  EXPECT_EQ(result.rect(), (Rect{10, 5, 15, 7}));
}

}  // namespace
}  // namespace tessora
