/*
 * Asks the user for RUN file settings through menus, an entry box and a file picker, and writes
 * back what was confirmed. The menu commands share one helper that returns a hot letter or 0, and
 * 0 leaves the current value standing. Choosing R leads on to the template name and then to the
 * coordinate system. Name entry borrows the entry engine's F10 and double click handlers and gives
 * them back before the name is looked at.
 */
#include "designer/output/template_commands.h"

#include <optional>
#include <utility>

#include "designer/output/dos_names.h"
#include "designer/output/entry_box.h"
#include "runtime/ground/country.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/window.h"

namespace tessora::output {

namespace {

constexpr char kCoordinateMenu[] =
    "[B]asic (Row, Col, (1, 1));[d]Base (Row, Col, (0, 0));[P]ascal (Col, Row, (1, 1))";
constexpr char kSaveFormatMenu[] =
    "[S]QZ Only, No RUN file;[R]un file & SQZ file;[T]ext of Screen & SQZ file";
constexpr char kTemplateHelp[] = " Press F10 or Double Click to Pick from a list ";
constexpr uint8_t kF10 = 0x44;

// Runs a string menu of three choices with `current` preselected; returns
// the hot letter chosen, or 0.
char PickOne(const char* menu, const char* heading, const char* letters, char current) {
  // `letters` must list the hot letters in the menu's own order, since the position found becomes
  // the 1-based initial choice: 'P' in "BDP" gives 3. A `current` that is not in the list leaves
  // the first choice preselected.
  int initial = 1;
  for (int i = 0; letters[i]; ++i) {
    if (letters[i] == current) initial = i + 1;
  }
  zynex::SetMenuInitialChoice(initial);
  zynex::StringMenu(std::string(menu) + " HEADING=\"" + heading + "\"");
  const auto& result = zynex::MenuResult();
  return result.choice == 0 ? 0 : static_cast<char>(result.key);
}

// The picker's mask for an entered name: its directory with "*.TQT", "*"
// and its extension, or "*.*" for ".*".
std::string PickerMask(const std::string& entered) {
  // The directory part is kept as typed and only the file part is turned into a mask: with a
  // directory "C:\T\", "C:\T\MENU.RUN" gives "C:\T\*.RUN". A file part with no dot, or with its
  // last dot in first place, gets "*.TQT".
  const std::string dir = entered.substr(0, zynex::NameStart(entered));
  const std::string file = entered.substr(dir.size());
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) return dir + "*.TQT";
  const std::string ext = file.substr(dot);
  return dir + (ext == ".*" ? std::string("*.*") : "*" + ext);
}

// The name typed into the box, or nothing after Esc; `pick` tells whether
// F10 or a double click ended the entry.
std::optional<std::string> AskTemplateName(const std::string& name, bool& pick, const HelpLine& help) {
  if (help) help(kTemplateHelp);
  auto& engine = zynex::SayGetEngine();
  // The handlers belong to the shared engine, so they are moved out here and put back after the
  // entry. Without that, the picker handlers would stay installed and keep a reference to `pick`
  // after the caller's variable is gone.
  zynex::GetProc f10 = std::move(engine.key_procs[kF10]);
  zynex::GetProc double_click = std::move(engine.double_click_proc);
  pick = false;
  const auto to_picker = [&pick] {
    pick = true;
    zynex::GetVars().end_read = true;
  };
  zynex::SetKeyProc(kF10, to_picker);
  zynex::SetDoubleClickProc(to_picker);
  // Editing works on a copy, so Esc leaves the caller's name alone.
  std::string entry = name;
  const bool entered = EditInBox({"Use the RUN file template named :;" + std::string(55, ' ') + "; CENTERTEXT", 1, 1,
                                  static_cast<int>(kMaxTemplateName), ""},
                                 entry);
  engine.key_procs[kF10] = std::move(f10);
  engine.double_click_proc = std::move(double_click);
  if (help) help(std::string());
  if (!entered) return std::nullopt;
  return zynex::Trim(entry);
}

}  // namespace

Coordinates PickCoordinateSystem(Coordinates current) {
  // The casts both ways rely on the values of Coordinates being the menu's hot letters.
  const char chosen = PickOne(kCoordinateMenu, "Pick a Coordinate System ", "BDP", static_cast<char>(current));
  return chosen ? static_cast<Coordinates>(chosen) : current;
}

char PickSaveFormat(char current) {
  const char chosen = PickOne(kSaveFormatMenu, "Pick a Save File Format", "SRT", current);
  return chosen ? chosen : current;
}

void PickSaveFileFormat(SaveSettings& settings, const HelpLine& help) {
  const char chosen = PickOne(kSaveFormatMenu, "Pick a Save File Format", "SRT", settings.format);
  if (!chosen) return;
  // Must be worked out before `format` is overwritten, or a change to R could not be told from R
  // chosen again.
  const bool newly_run = chosen == 'R' && settings.format != 'R';
  settings.format = chosen;
  if (chosen != 'R') return;
  // The result is not looked at: after a cancelled name entry the format stays R and the
  // coordinate system is still asked for.
  if (newly_run || zynex::Trim(settings.template_name).empty()) LoadTemplateFile(settings.template_name, help);
  settings.coordinates = PickCoordinateSystem(settings.coordinates);
}

bool LoadTemplateFile(std::string& name, const HelpLine& help) {
  bool pick = false;
  const std::optional<std::string> entered = AskTemplateName(name, pick, help);
  if (!entered) return false;
  std::string chosen = *entered;
  // A name that goes through the picker skips the DOS name check; only a name typed in full is
  // tested.
  if (pick || chosen.find_first_of("?*") != std::string::npos) {
    auto& window = zynex::Picks().window;
    // The picker's window is shared, so its heading is swapped for this one call and restored
    // before the empty result is tested, which covers the cancelled case too.
    const std::string heading = std::exchange(window.heading, "Select Template:");
    chosen = zynex::PickFile(PickerMask(chosen));
    window.heading = heading;
    if (chosen.empty()) return false;
  } else if (!ValidDosPath(chosen)) {
    zynex::MessageBox(chosen + "is not a valid DOS file name.");
    return false;
  }
  name = chosen.substr(0, kMaxTemplateName);
  return true;
}

}  // namespace tessora::output
