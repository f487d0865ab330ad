/*
 * Turns the screen's data fields into lines of text and uses them in two ways: as a pick list for
 * jumping to a field, and as a listing sent to the printer or a file. ReviewFieldList shows the
 * lines and turns the chosen item number back into a field index or a call of PrintFieldList,
 * which asks for the destination and builds the lines afresh. Both rely on the layout
 * FieldListLines makes: four head lines, the fields in list order, an empty line, then the print
 * line.
 */
#include "designer/fields/field_list.h"

#include <algorithm>
#include <cstdio>

#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/fields/fields.h"
#include "runtime/database/dbf.h"
#include "runtime/database/output.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"

namespace tessora::fields {

namespace {

// Must equal the number of lines FieldListLines puts before the first field; item numbers and the
// printed range are worked out from it.
constexpr int kHeadLines = 4;  // file, count, heading, rule

// Cuts as well as pads, so a 12-character alias loses two characters and the columns after it keep
// their place.
std::string Fit(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string Right3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

// Asks for the name of the file to print to and opens it as the alternate
// file; false when the user gives up.
bool OpenPrintFile(Designer& d) {
  std::string name;
  for (;;) {
    if (!AskLine(d, "Please enter the DOS file name to use:;;;", name, 33, 2, true)) return false;
    if (name.empty()) continue;
    // A dot anywhere counts as an extension; LIST becomes LIST.TXT here, before the existence
    // test, so the test sees the final name.
    if (name.find('.') == std::string::npos) name += ".TXT";
    bool append = false;
    if (zynex::db::FileExists(name)) {
      const uint8_t same = Ask(d,
                               ";!! WARNING !!;There is already a file named:;;" + name + ";;" +
                                   "Do you want to use this same name anyway? " + "; CENTERTEXT",
                               "BUTTONS= Yes   No");
      if (same == 27) return false;
      if (same != 'Y') continue;
      const uint8_t how = Ask(d,
                              ";Do you want to Append to the end of the existing file,;or Write over the data "
                              "currently in the file? ; CENTERTEXT",
                              "BUTTONS= Append   Overwrite");
      if (how != 'A' && how != 'O') return false;
      append = how == 'A';
    }
    zynex::HaltOff quiet;
    zynex::OpenAlternate(append ? name + " APPEND" : name);
    if (zynex::ErrorNumber() == 0) return true;
    // Cleared before the next round, so that a later good name is not refused for this error.
    zynex::ClearError();
    Notice(d, ";The file name you entered: ;;" + name + ";;" + "is not a valid DOS file name." + "; CENTERTEXT");
  }
}

}  // namespace

std::string FieldListLine(const Designer& d, const zynex::FieldRecord& f) {
  const int base = d.current.coord_base();
  std::string line = Right3(f.col - base) + " " + Right3(f.row - base) + " " + (f.get ? "GET" : "SAY") + " " +
                     Fit(f.alias, 10) + " " + Fit(f.name, 20) + " " + f.picture;
  return zynex::RTrim(line);
}

std::vector<std::string> FieldListLines(const Designer& d) {
  const auto& list = d.screen.fields;
  std::vector<std::string> lines = {
      "Current file : " + d.screen.file_name,
      "Number of Data Fields = " + std::to_string(list.size()),
      "Col Row Act DBF Alias  Field Name           Picture Clause",
      "=== === === ========== ==================== ==================================",
  };
  for (const zynex::FieldRecord& f : list) lines.push_back(FieldListLine(d, f));
  lines.emplace_back();
  // Has to stay the last line, because ReviewFieldList recognises it by an item number equal to
  // the size of the list.
  lines.emplace_back("     PRESS RETURN WITH THIS LINE HIGHLIGHTED TO PRINT THE FIELD LIST");
  return lines;
}

void ReviewFieldList(Designer& d, FieldsState& st) {
  ScreenState& s = d.screen;
  if (s.fields.empty()) {
    Notice(d, "No Data Fields defined.");
    return;
  }
  const std::vector<std::string> lines = FieldListLines(d);
  const int count = static_cast<int>(s.fields.size());
  const int height = count < 7 ? count + 11 : 19;
  const int rows = video::Rows();
  // On 25 rows, seven or more fields give height 19 and top (25 - 19) / 2 + 1 = 4, so the window
  // ends at row 22. On a screen shorter than the window, the top stays at 1 and the bottom at the
  // last row.
  const int top = std::max(1, (rows - height) / 2 + 1);
  const zynex::PickState saved = zynex::Picks();
  zynex::SetPickWindow(" List of Data Fields ", 1, 1, top, 80, std::min(rows, top + height - 1));
  const int here = d.FieldAt(s.cursor_col, s.cursor_row);
  // Items count from 1 and field indexes from 0, so field 0 is item 5. The same offset is taken
  // off again below.
  zynex::SetPickInitialItem(here >= 0 ? kHeadLines + here + 1 : 1);
  const int chosen =
      zynex::PickList([&](int n) { return lines[static_cast<size_t>(n - 1)]; }, static_cast<int>(lines.size()));
  zynex::Picks() = saved;
  if (chosen > kHeadLines && chosen <= kHeadLines + count) {
    const zynex::FieldRecord f = s.fields[static_cast<size_t>(chosen - kHeadLines - 1)];
    MoveCursorTo(d, f.col, f.row);
  } else if (chosen == static_cast<int>(lines.size())) {
    PrintFieldList(d, st);
  }
}

void PrintFieldList(Designer& d, FieldsState& st) {
  const int choice =
      MenuWithChoice("To the [P]rinter;To a DOS [F]ile  CENTERTEXT HEADING = \"Choose a Destination\"", st.print_choice);
  if (choice == 0) return;
  // Kept before the file name is asked for, so the choice is remembered even when the user then
  // gives up.
  st.print_choice = choice;
  if (choice == 2) {
    if (!OpenPrintFile(d)) return;
  }
  const std::vector<std::string> lines = FieldListLines(d);
  zynex::HaltOff quiet;
  if (choice == 2) zynex::AlternateOn();
  else zynex::PrinterOn();
  // Stops after the last field, which leaves the empty line and the print prompt off the paper.
  for (size_t i = 0; i < d.screen.fields.size() + kHeadLines; ++i) zynex::OutputWriteLine(lines[i]);
  zynex::OutputWriteLine("\f");
  if (choice == 2) {
    zynex::AlternateOff();
    zynex::OpenAlternate("");
  } else {
    zynex::PrinterOff();
  }
  if (zynex::ErrorNumber() != 0) {
    // Copied before ClearError, while the error it describes is still set.
    const std::string why = zynex::Errors().context;
    zynex::ClearError();
    Notice(d, why + " CENTERTEXT");
  }
}

}  // namespace tessora::fields
