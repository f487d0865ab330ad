// Command codes of the designer, the row of each command (keys, name, menu
// place and help line, help page, mouse-mode arming) and the command table
// that maps each code to the routine of the folder that carries it out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessora {

class Designer;

// One-byte command codes. Letters A..Z are 0..25.
enum Command : uint8_t {
  kColorChart = 0, kBox = 1, kChangeFileName = 2, kDosShell = 3, kEraseArea = 4,
  kFillColor = 5, kNewDataField = 6, kHorizontalLine = 7, kCustomize = 8, kJoin = 9,
  kPickDatabase = 10, kLoadSqz = 11, kMoveArea = 12, kNonAsciiChart = 13, kOrderFields = 14,
  kPaintArea = 15, kQuizBar = 16, kReplicate = 17, kSaveFull = 18, kTextMode = 19,
  kUndo = 20, kVerticalLine = 21, kWalkabout = 22, kExitAsk = 23, kChangeDir = 24,
  kZapScreen = 25, kFillChar = 26, kListDbfFields = 27, kLoadTemplate = 28, kCopyMove = 29,
  kCurrentColor = 30, kDefineMenu = 31, kCoordSystem = 32, kEraseChars = 33,
  kShowFieldData = 34, kResize = 35, kBrowseDbf = 36, kLineDraw = 37, kMonoEmulation = 38,
  kReviewFields = 39, kPaintBackground = 40, kNewBarColor = 41, kResetDefaults = 42,
  kSaveSub = 43, kToggleStatus = 44, kCoverArea = 45, kExitNow = 46, kClearFields = 47,
  kLinesNoColor = 48, kShowMenuArea = 49, kCenterText = 50, kDeleteText = 51,
  kToggleDataAreas = 52, kCreateDbf = 53, kLeftJustify = 54, kPaintFields = 55,
  kTestMenu = 56, kRightJustify = 57, kSaveFormat = 58, kCtrlT = 59, kPositionStatus = 60,
  kWordWrap = 61, kTabRight = 62, kTabLeft = 63, kUlCorner = 64, kLlCorner = 65,
  kUrCorner = 66, kLrCorner = 67, kDown = 68, kUp = 69, kLeft = 70, kRight = 71,
  kScreenLeft = 72, kScreenRight = 73, kScreenTop = 74, kScreenBottom = 75,
  kNextItem = 76, kLastItem = 77, kToggleInsert = 78, kDelete = 79, kEscape = 80,
  kEnter = 81, kSpace = 82, kBackspace = 83, kHelp = 84, kSwapScreens = 85,
  kForeground = 86, kBackground = 87, kBorderColor = 88, kBrightDim = 89,
  kBrightBlinkMode = 90, kBrightBlinkOnOff = 91, kLineStyle = 92, kStatusScreen = 94,
  kMiscInfo = 95, kNoCommand = 97, kMouseClick = 98,
};
inline constexpr int kCommandCodes = 99;

// The two routines that Del (79) chooses between; they have no key of their
// own, so they take table slots after the codes.
enum Routine : uint8_t { kDeleteDataField = 99, kDeleteChar = 100 };
// Codes and routine slots a row may take (rows added later use free ones).
inline constexpr int kRoutineSlots = 128;

enum class Group : uint8_t { None, File, System, Screen, Menus, Lines, Data, Text, Cursor, Colors };

// A key that gives a command: a character, or (character 0) an extended key
// by its scan code; whether Shift must be held (the Shift variants); and
// whether the menu takes it as the item's hot key.
struct CommandKey {
  uint8_t ch = 0, scan = 0;
  bool shifted = false;
  bool shown = true;
};
CommandKey Char(uint8_t c);
CommandKey Letter(char upper);  // either case
CommandKey Ctrl(char letter);
CommandKey Alt(char letter);
CommandKey Ext(uint8_t scan);
CommandKey FKey(int n);       // F1..F10
CommandKey ShiftFKey(int n);  // Shift-F1..Shift-F10 (scan codes of their own)
CommandKey Shifted(CommandKey k);
CommandKey Unshown(CommandKey k);

// The F10 menus, left to right.
enum Menu : int8_t {
  kNoMenu = -1, kFileMenu, kSystemMenu, kScreenMenu, kMenusMenu, kLinesMenu, kDataMenu, kTextMenu,
  kCursorMenu, kColorsMenu,
};
inline constexpr int kMenuCount = 9;
struct MenuPlace {
  constexpr MenuPlace() = default;
  constexpr MenuPlace(Menu m, int s) : menu(m), slot(s) {}
  Menu menu = kNoMenu;
  int slot = 0;  // row in the menu; a slot no command takes is an empty row
};

// What choosing the command from the menu with the mouse does.
enum class Arming : uint8_t { kNone, kMouseMode, kOneShot };

// One row per command: everything the key reader, the F10 menus, their hot
// keys, the mouse-mode lists and the help pages know about it. The routine
// that carries it out is registered with the designer's CommandTable by the
// folder it belongs to.
struct CommandRow {
  int code = kNoCommand;
  const char* key = "";    // as help and the menu show it ("" when the code has no key)
  const char* name = "";   // "" for codes that are never produced
  Group group = Group::None;  // the help page column
  bool immediate = false;  // offered before the dispatch; ends no pending state
  bool keeps_text_streak = false;  // a run of text edits (loop.text_edit_streak) goes on through it
  std::vector<CommandKey> keys;
  MenuPlace menu;
  const char* menu_name = nullptr;  // item text where it is not `name`
  const char* menu_key = nullptr;   // key the item shows where it is not `key`
  const char* help = "";            // the menu's help line
  std::vector<CommandKey> menu_keys;  // the item's hot keys where they are not `keys`
  int menu_runs = -1;               // code the item gives where it is not `code`
  Arming arming = Arming::kNone;
  int mouse_slot = -1;              // row in Mouse Mode Settings, -1 for none
  const char* mouse_name = nullptr;
  const char* mouse_help = "";
  const char* mode_name = nullptr;  // the Status screen's name of the armed mouse mode
};
using CommandInfo = CommandRow;

// Every row, in code order.
const std::vector<CommandRow>& CommandRows();
// The row of a code or routine slot (an empty row for unused codes).
const CommandRow& Info(int code);
// Adds a row (replacing one of the same code) and takes it off again; the
// key reader, menus and help pages follow at once.
void AddCommandRow(CommandRow row);
void RemoveCommandRow(int code);
// Changes with every added or removed row, so that derived tables rebuild.
uint64_t CommandRowsVersion();

// Mouse-mode commands and the one-shot mouse-mode commands.
bool IsMouseModeCommand(uint8_t code);
bool IsOneShotCommand(uint8_t code);
// Cursor keys and Space/Backspace: the codes handled by cursor movement.
bool IsCursorMovement(uint8_t code);

using CommandRoutine = std::function<void(Designer&)>;

// Maps each code to the routine of the folder that carries it out. A code
// without a routine tells the user it is not available yet; codes 59, 93 and
// 96 do nothing.
class CommandTable {
 public:
  // Registers (or replaces) the routine of a code or routine slot.
  void Register(int code, CommandRoutine routine);
  bool Registered(int code) const;
  // Runs the routine of `code`; see the class comment for codes without one.
  void Run(Designer& d, int code) const;

 private:
  std::array<CommandRoutine, kRoutineSlots> routines_{};
};

// The message shown for a code without a routine.
std::string NotAvailableMessage(int code);

}  // namespace tessora
