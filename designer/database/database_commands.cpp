// Pick a Database, List DBF Fields, Create/Modify DBFs and Browse DBF Data:
// the current database of the designer, open in work area 1.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/state.h"
#include "designer/database/register.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/browse/structure.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace db = zynex::db;

namespace {

using HaltOff = zynex::HaltOff;

int DisplayRows() { return zynex::Video().rows; }

void CouldNotOpen(const std::string& name) {
  zynex::MessageBox("Could not open the database named: " + zynex::Cp437FromUtf8(name) + " CENTERTEXT");
}

// Leaves d.current.database alone: PickDatabase still needs the old name as its seed, and the
// callers set or clear it afterwards.
void CloseCurrent() {
  HaltOff quiet;
  db::Select(1);
  db::USE("");
  zynex::ClearError();
}

// Opens `name` in work area 1 as the current database; on failure tells the
// user and clears the current name.
void OpenCurrent(Designer& d, const std::string& name) {
  // The old database is closed and its name cleared before the new one is tried, so a failed open
  // leaves no current database rather than a stale name. An empty `name` therefore just closes.
  CloseCurrent();
  d.current.database.clear();
  if (name.empty()) return;
  HaltOff quiet;
  db::USE(name);
  if (zynex::ErrorNumber() != 0) {
    zynex::ClearError();
    CouldNotOpen(name);
    return;
  }
  // The name is taken from the work area after the open, not from the argument, so it is the one
  // the database layer reports.
  d.current.database = db::DbfName();
}

void PickDatabase(Designer& d) {
  CloseCurrent();
  // The pick settings are shared by all pick lists, so the heading set here is undone by putting
  // the whole state back after the choice.
  const zynex::PickState saved = zynex::Picks();
  zynex::Picks().window.heading = "Select Database:";
  std::string chosen;
  {
    HaltOff quiet;
    chosen = zynex::RTrim(zynex::PickFile("*.dbf SEED=" + d.current.database));
    zynex::ClearError();
  }
  zynex::Picks() = saved;
  // Leaving the picker without a choice means no current database, since the old one was closed on
  // entry.
  if (chosen.empty()) {
    d.current.database.clear();
    return;
  }
  OpenCurrent(d, chosen);
}

// True when a current database is open, after picking one if there was none.
bool HaveDatabase(Designer& d) {
  db::Select(1);
  // Both signs are needed: the designer must have a name and work area 1 must really hold an open
  // file. The same test is repeated after the pick, which may have been cancelled.
  if (d.current.database.empty() || db::DbfName().empty()) PickDatabase(d);
  db::Select(1);
  return !d.current.database.empty() && !db::DbfName().empty();
}

void ListDbfFields(Designer& d) {
  if (!HaveDatabase(d)) return;
  std::vector<std::string> rows;
  for (int n = 1; n <= db::FieldCount(); ++n) {
    const char type = db::FieldType(n);
    // A type with a fixed width shows that width; the others show the length stored for the field.
    const int len = db::FixedWidth(type) ? db::FixedWidth(type) : db::FieldLen(n);
    char line[80];
    // The columns add up to 32 characters (3 + 11 + 10 + 3 + 2 + 3), the same as the title below;
    // change both together to keep the headings aligned.
    std::snprintf(line, sizeof line, "%-3d%-11s%-10s%3d  %3d", n, db::Field(n).c_str(),
                  zynex::RTrim(db::TypeName(type)).c_str(), len, db::FieldDec(n));
    rows.emplace_back(line);
  }
  if (rows.empty()) return;
  const zynex::PickState saved = zynex::Picks();
  const std::string title = "#  Name       Type      Len  Dec";
  const int width = static_cast<int>(std::max(title.size(), rows.front().size())) + 2;
  // At most 12 fields show at a time. With 20 fields on 25 rows the height is 14, the top row 6
  // and the bottom row 19; a width of 34 puts the left edge at column 23.
  const int height = std::min(static_cast<int>(rows.size()), 12) + 2;
  const int left = (80 - width) / 2, top = std::max(2, (DisplayRows() - height) / 2 + 1);
  zynex::SetPickWindow(title, 1, left, top, left + width + 1, top + height - 1);
  // PickList counts items from 1, the vector from 0. The choice is not used: the list is only for
  // viewing.
  zynex::PickList([&](int n) { return rows[static_cast<size_t>(n - 1)]; }, static_cast<int>(rows.size()));
  zynex::Picks() = saved;
}

// The name entry of Create/Modify DBFs: a 64-character field in a message
// box, F10 opens the file picker. Returns false after Esc.
bool AskDatabaseName(std::string& name) {
  const std::string message = "Name of Database to be Created/Modified:;" + std::string(64, ' ') + ";; CENTERTEXT";
  zynex::MessageBox(message, std::string(1, '\0'));
  // Works out where the box just shown lies, from the same message and options, so that the entry
  // field can be placed on its blank 64-character line. If either differed from the MessageBox
  // call, the field could miss that line.
  const zynex::MessageLayout box =
      zynex::LayoutMessage(zynex::ParseMessage(message), zynex::ParseOptions(std::string(1, '\0')), DisplayRows(),
                           zynex::Dialogs().box.top_row, zynex::Dialogs().box.button_shadows);
  std::string text = name;
  text.resize(64, ' ');
  const zynex::SayGetSettings saved = zynex::GetSettings();
  zynex::GetSettings().allow_esc = true;
  zynex::GetSettings().exit_keys.clear();
  // The handler already on this key is kept and put back after the read, as are the entry
  // settings, so that other forms find them unchanged.
  const zynex::GetProc f10 = zynex::SayGetEngine().key_procs[0x44];
  zynex::SetKeyProc(0x44, [] {
    HaltOff quiet;
    const std::string picked = zynex::PickFile("*.DBF");
    zynex::ClearError();
    if (!picked.empty()) {
      // Puts the picked name into the field being edited and ends the read, so a pick is taken
      // like a typed name. A cancelled pick goes back to the entry.
      zynex::GetVars().edit_text = picked;
      zynex::GetVars().end_read = true;
    }
  });
  zynex::ReadGets();
  zynex::SayGet(box.left, box.top + 2, "", &text, zynex::kGetString, 64, 0);
  // Applies to the field just added: @! turns what is typed into upper case.
  zynex::PICTURE("@!");
  zynex::Read();
  const uint8_t exit = zynex::ReadExitCode();
  zynex::CloseGetLevel();
  zynex::SetKeyProc(0x44, f10);
  zynex::GetSettings() = saved;
  zynex::RemoveLastBox();
  // `name` is left untouched here. An entry left blank is not a cancel: it returns true with an
  // empty name.
  if (exit == zynex::kReadEscape || exit == zynex::kReadQuit) return false;
  name = zynex::Trim(text);
  return true;
}

void CreateModifyDbfs(Designer& d) {
  const std::string before = d.current.database;
  std::string name = before;
  // Nothing has been closed yet, so Esc here leaves the current database open.
  if (!AskDatabaseName(name)) return;
  CloseCurrent();
  {
    HaltOff quiet;
    db::StructureEditor(name);
    zynex::ClearError();
  }
  // Back to the file written, or to the one that was current.
  OpenCurrent(d, name.empty() ? before : name);
}

void BrowseDbfData(Designer& d) {
  if (!HaveDatabase(d)) return;
  // A copy is required: OpenCurrent clears d.current.database before it uses its argument, so
  // passing that member itself would reopen nothing.
  const std::string current = d.current.database;
  zynex::PushWindow(1, 1, 80, DisplayRows());
  {
    HaltOff quiet;
    db::BROWSE("PLAIN");
    zynex::ClearError();
  }
  // The view is restored before the reopening, so a message about a failed open appears over it
  // and not over the browse window.
  zynex::PopWindow();
  OpenCurrent(d, current);
}

}  // namespace

void RegisterDatabaseCommands(Designer& d) {
  d.commands.Register(kPickDatabase, PickDatabase);
  d.commands.Register(kListDbfFields, ListDbfFields);
  d.commands.Register(kCreateDbf, CreateModifyDbfs);
  d.commands.Register(kBrowseDbf, BrowseDbfData);
}

}  // namespace tessora
