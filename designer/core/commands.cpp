/*
 * Keeps the static facts about each command code and dispatches codes to the routines registered
 * for them. The row list is spread once into an array indexed by code, and Info reads keys, names
 * and flags from it. CommandTable holds a separate array of callables, filled through Register;
 * Run looks a code up there and, when the slot is empty, uses the static name to tell the user
 * that the command is not available yet. Only the code links the two arrays, so a number must mean
 * the same command in both.
 */
#include "designer/core/commands.h"

#include "designer/core/dialogs.h"

namespace tessora {

namespace {

using G = Group;

// The row carries its own code, so it says which slot it fills and does not depend on its place in
// the list.
struct Row {
  int code;
  CommandInfo info;
};

// Codes 93 and 96 have no row, so their slots keep the empty entry. Key texts are not unique: code
// 79 and the routine slots 99 and 100 all show Del, so identify a row by its code and not by its
// key.
constexpr Row kRows[] = {
    {0, {"A", "Color Chart", G::Colors, false}},
    {1, {"B", "Box", G::Lines, false}},
    {2, {"C", "Change File Name", G::File, false}},
    {3, {"D", "DOS Shell", G::File, false}},
    {4, {"E", "Erase Area", G::Screen, false}},
    {5, {"F", "Fill with Color", G::Colors, false}},
    {6, {"G", "New Data Field", G::Data, false}},
    {7, {"H", "Horizontal Line", G::Lines, false}},
    {8, {"I", "Customize Tessora", G::System, false}},
    {9, {"J", "Join Intersections", G::Lines, false}},
    {10, {"K", "Pick a Database", G::Data, false}},
    {11, {"L", "Load SQZ File", G::File, false}},
    {12, {"M", "Move Area", G::Screen, false}},
    {13, {"N", "Non-ASCII Chart", G::Text, false}},
    {14, {"O", "Order Data Fields", G::Data, false}},
    {15, {"P", "Paint Area", G::Colors, false}},
    {16, {"Q", "Quiz Moving Bar", G::Menus, false}},
    {17, {"R", "Replicate Area", G::Screen, false}},
    {18, {"S", "Save Full Screen", G::File, false}},
    {19, {"T", "Text Mode", G::Text, false}},
    {20, {"U", "Undo", G::Screen, false}},
    {21, {"V", "Vertical Line", G::Lines, false}},
    {22, {"W", "Walkabout Character", G::Text, false}},
    {23, {"X", "EXIT (asks for confirmation)", G::File, false}},
    {24, {"Y", "Change Directory", G::File, false}},
    {25, {"Z", "Zap Screen", G::Screen, false}},
    {26, {"Shift-F", "Fill with Character", G::Text, false}},
    {27, {"Shift-K", "List DBF Fields", G::Data, false}},
    {28, {"Shift-L", "Load Template File", G::File, false}},
    {29, {"Shift-R", "Copy/Move Area", G::Screen, false}},
    {30, {"Alt-A", "Current Color", G::Colors, true}},
    {31, {"Alt-B", "Define Menu Area", G::Menus, false}},
    {32, {"Alt-C", "Coordinate System", G::System, false}},
    {33, {"Alt-E", "Erase Characters", G::Screen, false}},
    {34, {"Alt-G", "Show Field Data", G::Data, false}},
    {35, {"Alt-I", "Resize Screen", G::System, false}},
    {36, {"Alt-K", "Browse DBF Data", G::Data, false}},
    {37, {"Alt-L", "Line Draw", G::Lines, false}},
    {38, {"Alt-M", "Mono Emulation", G::Colors, false}},
    {39, {"Alt-O", "Review Field List", G::Data, true}},
    {40, {"Alt-P", "Paint Background", G::Colors, false}},
    {41, {"Alt-Q", "New Bar Color", G::Menus, false}},
    {42, {"Alt-R", "Reset Defaults", G::System, false}},
    {43, {"Alt-S", "Save Sub-Screen", G::File, false}},
    {44, {"Alt-V", "Toggle Status", G::System, false}},
    {45, {"Alt-W", "Cover Area w/Character", G::Text, false}},
    {46, {"Alt-X", "EXIT Tessora (no confirmation)", G::File, false}},
    {47, {"Alt-Z", "Clear Data Fields", G::Data, false}},
    {48, {"Shft-Alt-L", "Lines w/o Color", G::Lines, false}},
    {49, {"Ctrl-B", "Show Menu Area", G::Menus, false}},
    {50, {"Ctrl-C", "Center Text", G::Text, true}},
    {51, {"Ctrl-D", "Delete Text", G::Text, true}},
    {52, {"Ctrl-G", "Toggle Data Areas", G::Data, false}},
    {53, {"Cntl-K", "Create/Modify DBFs", G::Data, false}},
    {54, {"Ctrl-L", "Left Justify Text", G::Text, true}},
    {55, {"Ctrl-P", "Paint Data Fields", G::Data, false}},
    {56, {"Ctrl-Q", "Test Menu", G::Menus, false}},
    {57, {"Ctrl-R", "Right Justify Text", G::Text, true}},
    {58, {"Ctrl-S", "Save File Format", G::File, false}},
    {59, {"Ctrl-T", "(no action)", G::None, false}},
    {60, {"Ctrl-V", "Position Status", G::System, false}},
    {61, {"Ctrl-W", "Word Wrap", G::Text, false}},
    {62, {"Tab", "Tab Right", G::Cursor, true}},
    {63, {"Shft-Tab", "Tab Left", G::Cursor, true}},
    {64, {"Home", "UL Corner", G::Cursor, true}},
    {65, {"End", "LL Corner", G::Cursor, true}},
    {66, {"PgUp", "UR Corner", G::Cursor, true}},
    {67, {"PgDn", "LR Corner", G::Cursor, true}},
    {68, {"Down arrow", "cursor down", G::None, true}},
    {69, {"Up arrow", "cursor up", G::None, true}},
    {70, {"Left arrow", "cursor left", G::None, true}},
    {71, {"Right arrow", "cursor right", G::None, true}},
    {72, {"Shft-Left", "Screen Left", G::Cursor, true}},
    {73, {"Shft-Right", "Screen Right", G::Cursor, true}},
    {74, {"Shft-Up", "Screen Top", G::Cursor, true}},
    {75, {"Shft-Down", "Screen Bottom", G::Cursor, true}},
    {76, {"Ctrl-Right", "Next Item", G::Cursor, true}},
    {77, {"Ctrl-Left", "Last Item", G::Cursor, true}},
    {78, {"Ins", "Toggle Insert", G::Text, false}},
    {79, {"Del", "Delete", G::Data, false}},
    {80, {"ESC", "ESCape Activity", G::Screen, false}},
    {81, {"Enter", "cursor to next row", G::None, true}},
    {82, {"Space", "cursor right", G::None, false}},
    {83, {"Backspace", "cursor left", G::None, false}},
    {84, {"? or F1", "Help", G::System, true}},
    {85, {"F2", "Swap Screens", G::File, false}},
    {86, {"F3", "Foreground Color", G::Colors, true}},
    {87, {"F4", "Background Color", G::Colors, true}},
    {88, {"F5", "Border Color", G::Colors, true}},
    {89, {"F6", "Foreground Bright/Dim", G::Colors, true}},
    {90, {"F7", "Bright or Blink Mode", G::Colors, true}},
    {91, {"F8", "Bright/Blink On/Off", G::Colors, true}},
    {92, {"F9", "Select Line Style", G::Lines, true}},
    {94, {"Alt-F10", "Status", G::System, false}},
    {95, {"Ctrl-F10", "Misc Info", G::System, false}},
    {97, {"", "no command", G::None, false}},
    {98, {"mouse", "mouse click", G::None, false}},
    {kDeleteDataField, {"Del", "Delete Data Field", G::Data, false}},
    {kDeleteChar, {"Del", "Delete Char", G::Text, false}},
};

// The lambda runs on the first call and the array then lives until the program ends, so the
// references that Info hands out stay valid.
const std::array<CommandInfo, kRoutineSlots>& Infos() {
  static const std::array<CommandInfo, kRoutineSlots> table = [] {
    // Slots without a row get the member defaults, which are empty strings and not null, so
    // callers may test the first character of key or name directly.
    std::array<CommandInfo, kRoutineSlots> t{};
    // The code is used as the index without a range check, so each row must stay within 0 to
    // kRoutineSlots - 1. With two rows for one code the later one would win.
    for (const Row& r : kRows) t[static_cast<size_t>(r.code)] = r.info;
    return t;
  }();
  return table;
}

bool InList(uint8_t code, std::initializer_list<uint8_t> list) {
  for (uint8_t c : list)
    if (c == code) return true;
  return false;
}

}  // namespace

const CommandInfo& Info(int code) {
  // Static because it is returned by reference. It equals the entry of an unused slot, so a caller
  // need not tell an out-of-range code from an unused one.
  static const CommandInfo kNone{};
  if (code < 0 || code >= kRoutineSlots) return kNone;
  return Infos()[static_cast<size_t>(code)];
}

// The numbers are Command values, for example 1 for Box, 12 for Move Area and 80 for ESC. No code
// is both here and in the one-shot list below.
bool IsMouseModeCommand(uint8_t code) {
  return InList(code, {1, 4, 6, 7, 12, 15, 17, 19, 21, 33, 37, 40, 45, 48, 80});
}

bool IsOneShotCommand(uint8_t code) { return InList(code, {5, 9, 26, 29, 31, 43, 55, 61}); }

// Codes 62 to 77 are contiguous, so one range test covers them. Ins, Del and ESC (78 to 80) lie
// between that range and Enter, Space and Backspace (81 to 83) and must stay out. Renumbering the
// enum would break this test.
bool IsCursorMovement(uint8_t code) { return (code >= kTabRight && code <= kLastItem) || code == kEnter ||
                                              code == kSpace || code == kBackspace; }

// A code out of range is dropped silently. Registering an empty routine makes the slot count as
// unregistered again.
void CommandTable::Register(int code, CommandRoutine routine) {
  if (code < 0 || code >= kRoutineSlots) return;
  routines_[static_cast<size_t>(code)] = std::move(routine);
}

bool CommandTable::Registered(int code) const {
  // The range is tested before the array is indexed, so any int may be passed.
  return code >= 0 && code < kRoutineSlots && static_cast<bool>(routines_[static_cast<size_t>(code)]);
}

std::string NotAvailableMessage(int code) {
  const CommandInfo& info = Info(code);
  std::string name = info.name;
  // Code 20 gives "Undo (U) is not available yet." while a code with an empty key gets no
  // brackets.
  if (*info.key) name += std::string(" (") + info.key + ")";
  return name + " is not available yet. CENTERTEXT";
}

void CommandTable::Run(Designer& d, int code) const {
  // Tested before the table, so these codes do nothing even if a routine is registered for them.
  // Codes 59 and 97 have names in the table and would otherwise bring up the notice.
  if (code == kCtrlT || code == 93 || code == 96 || code == kNoCommand) return;
  if (Registered(code)) {
    // Copy: a routine may register another in its place while it runs.
    CommandRoutine r = routines_[static_cast<size_t>(code)];
    r(d);
    return;
  }
  // Codes outside the table and slots without a name end quietly, because the message would have
  // no command to name.
  if (code < 0 || code >= kRoutineSlots || !*Info(code).name) return;
  Notice(d, NotAvailableMessage(code));
}

}  // namespace tessora
