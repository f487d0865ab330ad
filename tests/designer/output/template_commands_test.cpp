// The commands that set the coordinate system, the save file format and the
// template, answered through the headless console.
#include "designer/output/template_commands.h"

#include <string>
#include <vector>

#include "designer/output/dos_names.h"
#include "platform/dosfs.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "tests/support/headless.h"

namespace tessora::output {
namespace {

class TemplateCommands : public zynex::test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    zynex::InitScreenDisplay();
    zynex::InitSayGet();
  }
  void Enter() { console().key('\r', 0x1C); }
  void Esc() { console().key(27, 0x01); }
};

TEST_F(TemplateCommands, PickCoordinateSystem) {
  struct Case {
    std::vector<uint8_t> keys;
    Coordinates current, expected;
  };
  const std::vector<Case> cases = {
      {{'d'}, Coordinates::kBasic, Coordinates::kDbase},
      {{'P'}, Coordinates::kDbase, Coordinates::kPascal},
      {{'\r'}, Coordinates::kPascal, Coordinates::kPascal},  // the current one is preselected
      {{27}, Coordinates::kDbase, Coordinates::kDbase},
  };
  for (const Case& c : cases) {
    for (uint8_t k : c.keys) console().key(k, k == '\r' ? 0x1C : k == 27 ? 0x01 : 0);
    EXPECT_EQ(PickCoordinateSystem(c.current), c.expected) << static_cast<int>(c.keys[0]);
  }
}

TEST_F(TemplateCommands, ChoosingTheRunFileAsksForTheTemplateAndTheCoordinates) {
  SaveSettings s;
  std::vector<std::string> help;
  console().key('r');
  console().text("CPPAPP");
  Enter();
  console().key('d');
  PickSaveFileFormat(s, [&](const std::string& text) { help.push_back(text); });
  EXPECT_EQ(s.format, 'R');
  EXPECT_EQ(s.template_name, "CPPAPP");
  EXPECT_EQ(s.coordinates, Coordinates::kDbase);
  EXPECT_EQ(help, (std::vector<std::string>{" Press F10 or Double Click to Pick from a list ", ""}));
  // R again with a template named: only the coordinate system is asked.
  console().key('r');
  console().key('p');
  PickSaveFileFormat(s);
  EXPECT_EQ(s.template_name, "CPPAPP");
  EXPECT_EQ(s.coordinates, Coordinates::kPascal);
  console().key('t');
  PickSaveFileFormat(s);
  EXPECT_EQ(s.format, 'T');
  EXPECT_EQ(console().pending(), 0u);
}

TEST_F(TemplateCommands, LoadTemplateFile) {
  std::string name = "LISTGETS.TQT";
  Esc();
  EXPECT_FALSE(LoadTemplateFile(name));
  EXPECT_EQ(name, "LISTGETS.TQT");

  // A name DOS cannot take is refused with a message.
  std::string other;
  console().text("A+B.TQT");
  Enter();
  console().key(' ');  // closes the message
  EXPECT_FALSE(LoadTemplateFile(other));
  EXPECT_EQ(other, "");

  // F10 and a wildcard name open the picker on the entered directory.
  zynex::test::TempDir dir;
  for (const char* f : {"ONE.TQT", "TWO.TQT", "NOT.TXT"}) {
    zynex::platform::dos::write_file_atomic(dir.file(f), "x", 1);
  }
  console().text(dir.path() + "/*");
  Enter();
  console().ext(0x50);  // Down: TWO.TQT
  Enter();
  EXPECT_TRUE(LoadTemplateFile(other));
  EXPECT_EQ(other, dir.file("TWO.TQT").substr(0, kMaxTemplateName));
  EXPECT_EQ(zynex::Picks().window.heading, "");

  std::string picked;
  console().ext(0x44);  // F10
  Esc();                // nothing picked
  EXPECT_FALSE(LoadTemplateFile(picked));
  EXPECT_EQ(console().pending(), 0u);

  // A double click on the entry (row 12, columns 14..66) opens the picker too.
  std::string clicked = dir.path() + "/";
  console().click(20, 11);
  console().click(20, 11);
  console().ext(0x50);  // Down: TWO.TQT
  Enter();
  EXPECT_TRUE(LoadTemplateFile(clicked));
  EXPECT_EQ(clicked, dir.file("TWO.TQT").substr(0, kMaxTemplateName));
  EXPECT_EQ(console().pending(), 0u);
}

TEST(DosPath, Names) {
  for (const char* ok : {"LISTGETS.TQT", "C:\\TQT\\CPPAPP.TQT", "..\\T.TQT", "/usr/share/X.TQT"}) {
    EXPECT_TRUE(ValidDosPath(ok)) << ok;
  }
  for (const char* bad : {"", "A B.TQT", "C:", "X.Y.Z", "DIR\\A*B", "AUX", "A:B:C"}) {
    EXPECT_FALSE(ValidDosPath(bad)) << bad;
  }
}

}  // namespace
}  // namespace tessora::output
