/*
 * Runs the full-screen form that edits the settings. Customize copies the settings bytes, EditForm
 * lets the user move among the values, and Change alters the copy by the kind of setting, so
 * abandoning the form leaves the live settings as they were. On Save, ApplyCustomized puts the
 * copy in place, carries the changed bytes into the running values and writes the user's file. The
 * table in Defs drives the drawing, the mouse zones and the editing alike, with a setting's index
 * as the common key.
 */
#include "designer/core/customize.h"

#include <algorithm>

#include "designer/core/compose.h"
#include "designer/core/config.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/linestyles.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "runtime/ground/keys.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

// The expert-mode switch has no byte of its own in the area: the first of
// the unused bytes holds it.
constexpr size_t kOffExpert = kOffUnused;

// Used both as form values and as the items of the color menus, so an entry's position must stay
// equal to its color number.
constexpr const char* kShortColors[16] = {" Black    ", " Blue     ", " Green    ", " Cyan     ",
                                          " Red      ", " Magenta  ", " Brown    ", " Lt Gray  ",
                                          " Dk Gray  ", " Lt Blue  ", " Lt Green ", " Lt Cyan  ",
                                          " Lt Red   ", " Lt Magnta", " Lt Yellow", " White    "};

std::string YesNo(bool b) { return b ? "Yes" : "No"; }
std::string Color(uint8_t c) { return kShortColors[c & 15]; }

// Decides how Change asks for a new value: a fixed list, 16 colors, the 8 background colors, a
// number from 1 to 255, a single character, or a typed name.
enum Kind { kChoice, kColor, kBackground, kNumber, kChar, kText };

// One setting: its label, help and display routine, plus where its byte lies in the area and how
// it is edited. The display routine takes the area as an argument, so it can show the unsaved
// working copy.
struct Def {
  CustomField field;
  Kind kind;
  size_t offset;
  // Choices: menu text and the byte each gives.
  const char* menu;
  // Parallel to the items of `menu`: item 1 gives values[0]. Adding, removing or moving an item
  // means doing the same here.
  std::vector<uint8_t> values;
};

// The order fixes each setting's place on the form and its mouse zone code. The form has room for
// 26 entries, two columns of 13; a 27th would get row 3 of the right column, where the 14th
// already stands.
const std::vector<Def>& Defs() {
  static const std::vector<Def> defs = {
      {{"Area Definition Method", "REVERSE highlights areas, OUTLINE outlines areas, ANCHOR shows the start point",
        [](const AreaBytes& a) { return std::string(a[kOffAreaMethod] == 0 ? "Outline" : a[kOffAreaMethod] == 2 ? "Anchor" : "Reverse"); }},
       kChoice, kOffAreaMethod, "[R]everse Video the Area;[O]utline the Area;[A]nchor the Area Corner HEADING=\"Area Definition Method\"", {1, 0, 2}},
      {{"Type-ahead Text Mode", "If text is typed fast enough, you can automatically be put into TEXT mode",
        [](const AreaBytes& a) { return YesNo(a[kOffTypeAhead] != 0); }},
       kChoice, kOffTypeAhead, "[Y]es;[N]o", {140, 0}},
      {{"Backup SQZ Files", "Backup any existing SQZ files (to .BAK) whenever a screen is saved",
        [](const AreaBytes& a) { return YesNo(a[kOffBackup] != 0); }},
       kChoice, kOffBackup, "[Y]es;[N]o", {1, 0}},
      {{"Initial Background", "Setup the Current Attribute background as this color when system starts",
        [](const AreaBytes& a) { return Color(a[kOffInitialBg]); }},
       kBackground, kOffInitialBg, nullptr, {}},
      {{"Border Color", "Setup the Border color as this color when the system starts",
        [](const AreaBytes& a) { return Color(a[kOffBorder]); }},
       kColor, kOffBorder, nullptr, {}},
      {{"Line Style", "Setup the Line Style as this line style when the system starts",
        [](const AreaBytes& a) { return std::string(LineStyleOf(a[kOffLineStyle]).name); }},
       kChoice, kOffLineStyle,
       "[0] No Line;[1] Double Line;[2] Single Line;[3] Solid Line;[4] Double Side;[5] Double Top;[6] Dots",
       {0, 1, 2, 3, 4, 5, 6}},
      {{"Double Click Delay", "Set delay between clicks for a \"double\" click.  Higher value = longer delay",
        [](const AreaBytes& a) { return std::to_string(a[kOffDoubleClick]); }},
       kNumber, kOffDoubleClick, nullptr, {}},
      {{"Coordinate System", "Choose a Coordinate System for info displays, and when creating the .RUN file",
        [](const AreaBytes& a) { return std::string(a[kOffCoordSystem] == 'B' ? "Basic" : a[kOffCoordSystem] == 'P' ? "Pascal" : "DBase"); }},
       kChoice, kOffCoordSystem, "[B]asic (Row,Col from 1,1);[D]Base (Row,Col from 0,0);[P]ascal (Col,Row from 1,1)",
       {'B', 'D', 'P'}},
      {{"Template Delimiters", "Set the Beginning-Ending template command delimeters used in your template file",
        [](const AreaBytes& a) { return std::string(1, static_cast<char>(a[kOffBeginDelim])) + " " + std::string(1, static_cast<char>(a[kOffEndDelim])); }},
       kChar, kOffBeginDelim, nullptr, {}},
      {{"Expert Mode", "Being in EXPERT mode will turn OFF almost all \"press any key\" dialog boxes",
        [](const AreaBytes& a) { return YesNo(a[kOffExpert] != 0); }},
       kChoice, kOffExpert, "[Y]es;[N]o", {1, 0}},
      {{"Initial Foreground", "Setup the Current Attribute foreground as this color when system starts",
        [](const AreaBytes& a) { return Color(a[kOffInitialFg]); }},
       kColor, kOffInitialFg, nullptr, {}},
      {{"F-Keys with Choices", "F-Keys with choices either present a Menu, or Toggle through the alternatives",
        [](const AreaBytes& a) { return std::string(a[kOffFKeyMenu] ? "Menu" : "Toggle"); }},
       kChoice, kOffFKeyMenu, "[M]enu;[T]oggle", {1, 0}},
      {{"Data Area Fill Char", "Any NON-KEYBOARD character can be used to fill the visible Data Field area",
        [](const AreaBytes& a) { return std::string(1, static_cast<char>(a[kOffFillChar])); }},
       kChar, kOffFillChar, nullptr, {}},
      {{"Ask Field Information", "If NO, Field Name is read from screen, and no field information is requested",
        [](const AreaBytes& a) { return YesNo(a[kOffAskFieldInfo] != 0); }},
       kChoice, kOffAskFieldInfo, "[Y]es;[N]o", {1, 0}},
      {{"Left Handed Mouse", "Reverses the action of the Mouse Buttons for Left Handed users",
        [](const AreaBytes& a) { return YesNo(a[kOffLeftHanded] != 0); }},
       kChoice, kOffLeftHanded, "[Y]es;[N]o", {1, 0}},
      {{"Mono Emulation Color", "Pick the color to be used for Monochrome Emulation",
        [](const AreaBytes& a) { return Color(a[kOffMonoColor]); }},
       kColor, kOffMonoColor, nullptr, {}},
      {{"Save Format", "All save SQZ. RUN-make RUN file from template. TEXT-make TXT file of screen text",
        [](const AreaBytes& a) { return std::string(a[kOffSaveFormat] == 'R' ? "RUN" : a[kOffSaveFormat] == 'T' ? "TEXT" : "SQZ"); }},
       kChoice, kOffSaveFormat, "[S]QZ only;[R]UN file too;[T]EXT file too", {'S', 'R', 'T'}},
      {{"Startup Screen Size", "Setup Screen Size when the system starts (uses standard EGA, VGA initialization)",
        [](const AreaBytes& a) {
          // Byte 1 is the first name, so 2 shows as 25 lines and 4 as 50. The clamp keeps a stray
          // byte inside the array: 0 shows as 24 and 200 as 66. The menu offers just 2, 3 and 4.
          static const char* n[] = {"24", "25", "43", "50", "60", "66"};
          return std::string(n[std::clamp<int>(a[kOffScreenSize], 1, 6) - 1]) + " Lines";
        }},
       kChoice, kOffScreenSize, "[2]5 Lines (Normal);[4]3 Lines (on EGAs);[5]0 Lines (on VGAs) HEADING=\"Startup Screen Size\"",
       {2, 3, 4}},
      {{"Show Data Fields", "Show Data Fields when system starts (fill field areas with Data Area Fill Char)",
        [](const AreaBytes& a) { return YesNo(a[kOffShowFields] != 0); }},
       kChoice, kOffShowFields, "[Y]es;[N]o", {1, 0}},
      {{"Show Logo", "Setup whether or not to display the Tessora?! logo when the system starts",
        [](const AreaBytes& a) { return YesNo(a[kOffOpeningScreen] != 0); }},
       kChoice, kOffOpeningScreen, "[Y]es;[N]o", {1, 0}},
      {{"Status Line Background", "Set the Background Color for the Status Line",
        [](const AreaBytes& a) { return Color(a[kOffStatusBg]); }},
       kBackground, kOffStatusBg, nullptr, {}},
      {{"Status Line Foreground", "Set the Foreground Color for the Status Line",
        [](const AreaBytes& a) { return Color(a[kOffStatusFg]); }},
       kColor, kOffStatusFg, nullptr, {}},
      {{"Status Line Location", "Setup the initial Status Line Location when the system starts",
        [](const AreaBytes& a) { return std::string(a[kOffStatusRow] == 0 ? "Hidden" : a[kOffStatusRow] == 1 ? "Top" : "Bottom"); }},
       kChoice, kOffStatusRow,
       "[T]op of Screen Status Line;[B]ottom of Screen Status Line;[H]idden Status Line (Alt-F10 to view) "
       "HEADING=\"Status Line Location:\"",
       {1, 25, 0}},
      {{"Template File", "Identify the Template file to use (path\\name) when creating the .RUN file.",
        [](const AreaBytes& a) { return Settings(a).template_name(); }},
       kText, kOffTemplate, nullptr, {}},
      {{"Use Mouse", "Enable/Disable using the Mouse, even if the Mouse Driver is present",
        [](const AreaBytes& a) { return YesNo(a[kOffUseMouse] != 0); }},
       kChoice, kOffUseMouse, "[Y]es;[N]o", {1, 0}},
      {{"Use Real Data", "Use real data (if possible) when temporarily showing Data Field filled with data",
        [](const AreaBytes& a) { return YesNo(a[kOffRealData] != 0); }},
       kChoice, kOffRealData, "[Y]es;[N]o", {1, 0}},
  };
  return defs;
}

// With 13 settings to a column, the values take rows 3 to 15.
constexpr int kFirstRow = 3;
// Offsets from the setting's column: in the left half, labels fill columns 2 to 24 and values 26
// to 39, clear of the right half's labels, which begin at 42.
constexpr int kValueCol = 26, kValueWidth = 14;
constexpr uint8_t kFormAttr = 0x1F, kValueAttr = 0x1E, kBarAttr = 0x70, kHelpAttr = 0x30;
// Zone codes of the values: base + setting number.
constexpr uint16_t kValueZone = 0x4100;

// Where setting `i` is shown: two columns of 13.
int SettingRow(size_t i) { return kFirstRow + static_cast<int>(i) % 13; }
// Setting 15, counted from 0, falls in the right half on row 3 + 15 % 13 = 5.
int SettingCol(size_t i) { return i < 13 ? 0 : 40; }

// Settings with a fixed set of choices, picked from a list by F10 or a
// double click.
bool OffersList(const Def& def) { return def.kind != kText && def.kind != kNumber; }

// Each value is a zone: a click chooses that setting.
void AddValueZones() {
  // The zone code carries the index: setting 15 gets 0x410F on columns 66 to 79 of row 5. EditForm
  // subtracts the base again to find the setting. The width must match what DrawForm writes, or
  // clicks and the visible value part ways.
  for (size_t i = 0; i < Defs().size(); ++i) {
    const int left = SettingCol(i) + kValueCol;
    zynex::AddMouseZone(left, SettingRow(i), left + kValueWidth - 1, SettingRow(i), 0,
                        static_cast<uint16_t>(kValueZone + i), zynex::kMouseLeftReleased);
  }
  zynex::ActivateZones();
}

// Repaints the whole form from the working copy, so whatever Change or ReadLine left on the screen
// disappears on the next pass of EditForm's loop.
void DrawForm(const AreaBytes& a, int current, bool choice_help) {
  video::Fill(1, 1, kScreenWidth, 25, ' ', kFormAttr);
  video::Write(28, 1, "CUSTOMIZE TESSORA", 0x1E);
  const auto& defs = Defs();
  for (size_t i = 0; i < defs.size(); ++i) {
    const int row = SettingRow(i), col = SettingCol(i);
    std::string label = defs[i].field.label;
    // Fills the label with dots up to the value, and would cut a label longer than 23 characters.
    label.resize(23, '.');
    std::string shown = defs[i].field.show(a);
    // Pads short values so the bar has a constant width, and cuts long ones: a template name shows
    // its first 14 characters here, while the stored name stays whole.
    shown.resize(kValueWidth, ' ');
    video::Write(col + 2, row, label, kFormAttr);
    const uint8_t attr = static_cast<int>(i) == current ? kBarAttr : kValueAttr;
    video::Write(col + kValueCol, row, shown, attr);
  }
  video::Fill(1, 22, kScreenWidth, 22, ' ', kHelpAttr);
  video::Write(2, 22, defs[static_cast<size_t>(current)].field.help, kHelpAttr);
  // Row 23 doubles as the input line of ReadLine and the key prompt, so it is cleared even when
  // there is no hint to show.
  video::Fill(1, 23, kScreenWidth, 23, ' ', kFormAttr);
  if (choice_help) video::Write(17, 23, " Press F10 or Double Click to Pick from a list ", 0x1B);
  video::Write(2, 25, "\x18\x19\x1b\x1a choose a setting   Enter or F10 change it   Esc finish", kFormAttr);
}

// A line typed on the help row; false when left with Esc.
bool ReadLine(std::string& text, size_t max) {
  // Edits `text` in place, keystroke by keystroke. After Esc it still holds the edits made so far,
  // so a caller must drop it when the result is false. An empty line ended with Enter counts as an
  // answer.
  for (;;) {
    std::string shown = " " + text + "_";
    shown.resize(kScreenWidth - 2, ' ');
    video::Write(2, 23, shown, 0x70);
    const zynex::BiosKey k = zynex::ReadBiosKey();
    if (k.ch == 13) return true;
    if (k.ch == 27) return false;
    if (k.ch == 8) {
      // Printable characters beyond `max` are ignored, as are control characters and extended
      // keys, whose character is 0.
      if (!text.empty()) text.pop_back();
    } else if (k.ch >= 32 && text.size() < max) {
      text.push_back(static_cast<char>(k.ch));
    }
  }
}

// The item of a choice list that gives the stored byte: an exact match, else
// the list's "many" value (a row count for Bottom, any speed for Yes).
int CurrentChoice(const Def& def, uint8_t stored) {
  // Returns a 1-based item number. A status row stored as 43 has no exact match in {1, 25, 0}; the
  // second loop pairs it with 25, as both are above 1, and gives item 2, Bottom. If neither loop
  // finds a match, the list opens on its first item.
  for (size_t i = 0; i < def.values.size(); ++i)
    if (def.values[i] == stored) return static_cast<int>(i) + 1;
  for (size_t i = 0; i < def.values.size(); ++i)
    if (def.values[i] > 1 && stored > 1) return static_cast<int>(i) + 1;
  return 1;
}

// Changes one setting of the working copy.
void Change(Designer& d, AreaBytes& a, const Def& def) {
  // Each list opens on the setting's current value.
  const auto run_menu = [](const std::string& menu, int current) {
    // The initial choice has to be set before StringMenu runs, since that call shows the menu and
    // takes the answer.
    zynex::SetMenuInitialChoice(current);
    zynex::StringMenu(menu);
    return static_cast<int>(zynex::MenuResult().choice);
  };
  // Each case writes to the working copy once it has a usable answer; a cancelled or refused entry
  // leaves the byte as it was.
  switch (def.kind) {
    case kChoice: {
      const int c = run_menu(def.menu, CurrentChoice(def, a[def.offset]));
      // A result outside the list, such as 0, picks nothing.
      if (c >= 1 && c <= static_cast<int>(def.values.size())) {
        uint8_t v = def.values[static_cast<size_t>(c - 1)];
        // Bottom stands for the start-up row count.
        if (def.offset == kOffStatusRow && v > 1) v = static_cast<uint8_t>(d.dos.rows);
        a[def.offset] = v;
      }
      break;
    }
    case kColor:
    case kBackground: {
      std::string menu;
      // The count serves also as a mask, which works because 8 and 16 are powers of two. A
      // background byte of 9 gives 9 & 7 = 1, so the menu opens on item 2, Blue, and choosing that
      // item stores 2 - 1 = 1.
      const int n = def.kind == kBackground ? 8 : 16;
      for (int i = 0; i < n; ++i) menu += std::string(i ? ";" : "") + kShortColors[i];
      const int c = run_menu(menu + " HEADING=\"" + def.field.label + "\"", (a[def.offset] & (n - 1)) + 1);
      if (c >= 1) a[def.offset] = static_cast<uint8_t>(c - 1);
      break;
    }
    case kNumber: {
      std::string t = std::to_string(a[def.offset]);
      // Three digits are enough for a byte, but they allow up to 999, hence the range test below.
      if (ReadLine(t, 3)) {
        // Text that does not start with a number gives 0, which the test refuses along with an
        // empty line.
        const int v = std::atoi(t.c_str());
        if (v >= 1 && v <= 255) a[def.offset] = static_cast<uint8_t>(v);
      }
      break;
    }
    case kChar: {
      // The fill character comes from the chart, without box parts.
      if (def.offset == kOffFillChar && d.hooks.choose_char) {
        // The chart starts from the present character; a result of 0 means that none was chosen.
        const uint8_t c = d.hooks.choose_char(d, a[def.offset], true);
        if (c != 0) a[def.offset] = c;
        break;
      }
      // The next key is the character (two for the delimiters).
      video::Write(2, 23, " Press the character to use" + std::string(kScreenWidth - 29, ' '), 0x70);
      // Codes below 32 cancel, which covers Esc, Enter and the extended keys.
      const uint8_t first = zynex::ReadBiosKey().ch;
      if (first < 32) break;
      if (def.offset == kOffBeginDelim) {
        // The ending delimiter is read before either byte is stored, so cancelling here keeps the
        // old pair together.
        const uint8_t second = zynex::ReadBiosKey().ch;
        if (second < 32) break;
        a[kOffEndDelim] = second;
      }
      a[def.offset] = first;
      break;
    }
    case kText: {
      // The name is text rather than a single byte, so it is read and set through a Settings
      // object built from the copy, and the whole area is then taken back from it.
      Settings s(a);
      std::string t = s.template_name();
      if (!ReadLine(t, kTemplateMax)) break;
      // The name is tested before it is set, so a refused one never reaches the working copy.
      if (!zynex::db::ValidFileName(t)) {
        Notice(d, t + " is not a valid DOS file name.");
        break;
      }
      s.set_template_name(t);
      a = s.bytes();
      break;
    }
  }
}

}  // namespace

// Builds the list once from Defs, in the same order, giving out the label, help and display
// routine but not the editing details.
const std::vector<CustomField>& CustomFields() {
  static const std::vector<CustomField> fields = [] {
    std::vector<CustomField> v;
    for (const Def& d : Defs()) v.push_back(d.field);
    return v;
  }();
  return fields;
}

// Checks the initial colors first and then the status line, and returns the text for the first
// pair that would be unreadable, or an empty string. The background is compared by its low three
// bits, so a stored 8 counts as Black; a foreground of 8 is Dk Gray and passes.
std::string ColorRefusal(const AreaBytes& a) {
  const std::string head = "You cannot set the attribute to Black on Black;";
  if ((a[kOffInitialFg] & 15) == 0 && (a[kOffInitialBg] & 7) == 0)
    return head + "Please choose different \"Initial\" colors";
  if ((a[kOffStatusFg] & 15) == 0 && (a[kOffStatusBg] & 7) == 0)
    return head + "Please choose different \"Status Line\" colors";
  return "";
}

// Compares the old and new bytes and touches a running value only where its setting changed. If
// the user picked another border color during the session and left the Border Color setting alone,
// that color stays. The check for black on black is made by EditForm, not here.
std::string ApplyCustomized(Designer& d, const AreaBytes& copy) {
  // Taken as a copy, because the next assignment overwrites the live bytes it has to be compared
  // with.
  const AreaBytes before = d.settings.bytes();
  const AreaBytes& next = copy;
  d.settings.bytes() = next;
  const Settings& s = d.settings;
  auto changed = [&](size_t off) { return before[off] != next[off]; };
  // The attribute combines both colors, so a change to either one rebuilds it.
  if (changed(kOffInitialFg) || changed(kOffInitialBg)) d.screen.attr = s.initial_attr();
  if (changed(kOffBorder)) {
    d.current.border = s.border();
    zynex::Video().border = d.current.border;
  }
  if (changed(kOffLineStyle)) d.current.line_style = s.line_style();
  if (changed(kOffDoubleClick)) zynex::Mouse().double_click_ticks = s.double_click_ticks();
  if (changed(kOffLeftHanded)) zynex::Mouse().left_handed = s.left_handed();
  if (changed(kOffSaveFormat)) d.current.save_format = s.save_format();
  if (changed(kOffCoordSystem)) d.current.coord_system = CoordinatesFromByte(s.coord_system());
  // Compared as text, since a test of the byte at one offset would miss a name that differs
  // further on.
  if (Settings(before).template_name() != s.template_name()) d.current.template_name = s.template_name();
  if (changed(kOffStatusRow)) {
    const int row = s.status_row();
    // Follows the rule of ApplyConfiguration: a byte above 1 means the last design row, so 25
    // becomes 50 on a 50-row design, and a hidden line is turned into a top one while size_state
    // is 1.
    SetStatusRow(d, row > 1 ? d.screen.rows : (d.screen.size_state == 1 && row == 0 ? 1 : row));
  }
  // Saving comes last, so when the file cannot be written the changes still hold for this session
  // and the caller gets the error text to show.
  return SaveArea(d);
}

namespace {

// Runs the form over the working copy until it is left; true when the user
// chose Save.
bool EditForm(Designer& d, AreaBytes& copy) {
  const auto& defs = Defs();
  // The arrow keys step modulo this count. Up from setting 0 gives (0 + 25) % 26 = 25, the last
  // one. Left and Right both add 13, which switches the column and keeps the row; that holds while
  // there are exactly 26 settings.
  const int n = static_cast<int>(defs.size());
  int current = 0;
  // The caller's mouse state rests while the form's value zones are in use.
  zynex::ZoneScope form_zones;
  // Comes after the scope is opened, so that the zones belong to the form and go away with it.
  AddValueZones();
  // The form's zones rest while a setting is changed: the chart and the
  // typed lines read the mouse their own way.
  const auto change = [&](const Def& def) {
    // Lives until Change returns, after which the value zones answer clicks again.
    zynex::ZoneScope parked;
    Change(d, copy, def);
  };
  for (;;) {
    const Def& def = defs[static_cast<size_t>(current)];
    DrawForm(copy, current, OffersList(def));
    const zynex::KeyMouseEvent k = zynex::WaitForKeyOrMouse();
    if (k.is_mouse()) {
      // Events with other codes fall outside 0..n-1 and are skipped.
      const int i = static_cast<int>(k.code) - kValueZone;
      if (i < 0 || i >= n) continue;
      current = i;
      // `def` still refers to the setting that was current before the click, so the clicked one is
      // looked up anew. One click selects; a double click also opens the list, while numbers and
      // the template name need Enter or F10.
      const Def& clicked = defs[static_cast<size_t>(i)];
      if (k.double_click && OffersList(clicked)) change(clicked);
    } else if (k.ch() == 0 && k.scan() == zynex::kScanUp) current = (current + n - 1) % n;
    else if (k.ch() == 0 && k.scan() == zynex::kScanDown) current = (current + 1) % n;
    else if (k.ch() == 0 && (k.scan() == zynex::kScanLeft || k.scan() == zynex::kScanRight)) current = (current + 13) % n;
    else if (k.ch() == 13 || (k.ch() == 0 && k.scan() == zynex::kScanF10)) change(def);
    else if (k.ch() == 27) {
      // Continue returns to the form with the edits kept. An answer other than Save or Continue
      // leaves the form and drops them.
      const uint8_t a = Ask(d, "Finished?", "BUTTONS= Save   Continue   Abandon");
      if (a == 'C') continue;
      if (a == 'S') {
        // Checked on saving rather than on each change, so the user may pass through Black on
        // Black while setting the two colors one after the other.
        const std::string refusal = ColorRefusal(copy);
        if (!refusal.empty()) {
          Notice(d, refusal);
          continue;
        }
        return true;
      }
      return false;
    }
  }
}

}  // namespace

void Customize(Designer& d) {
  // The form works on this copy; d.settings stays untouched until ApplyCustomized.
  AreaBytes copy = d.settings.bytes();
  // Kept for the end, when the cursor goes back to its place in the design.
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  zynex::HideMouse();
  // The form draws down to row 25, so at least that many rows are saved even when the design has
  // fewer.
  zynex::PushWindow(1, 1, kScreenWidth, std::max(25, d.screen.rows));
  // Records whether the window was really pushed before the error is cleared; popping without a
  // push would take a window that is not ours.
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  video::HideCursor();
  bool save = false;
  {
    // The inner block ends the panel before the settings are applied. Compose does nothing while a
    // panel is open, so a redraw asked for afterwards would otherwise be lost.
    const PanelOpen panel(d);
    save = EditForm(d, copy);
  }
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  if (save) {
    const std::string message = ApplyCustomized(d, copy);
    if (!message.empty()) Notice(d, message + " CENTERTEXT");
  }
  // Goes through the clamp because the status line may have moved, and with it the first or last
  // row the cursor may take.
  MoveCursorTo(d, col, row);
  video::ShowCursor();
  zynex::ShowMouse();
}

}  // namespace tessora
