/*
 * Keeps the designer's command list and dispatches command codes to the routines registered for
 * them. One process-wide set of rows is built on first use, sorted by code, and reached through an
 * index from code to row, so key, menu and mouse-mode data come from the same place. Adding or
 * removing a row rebuilds the index and raises a version number. Routines live apart from the
 * rows, in a CommandTable: a row describes a command but does not make it runnable, and a
 * described command with no routine ends in a notice. kRoutineSlots bounds the codes in both.
 */
#include "designer/core/commands.h"

#include <algorithm>

#include "designer/core/dialogs.h"
#include "runtime/ground/keys.h"

namespace tessora {

namespace {

using G = Group;

// The designer's commands. A code's keys say how the key reader finds it
// (Shifted: with Shift held, the Shift variant of the same key's command);
// `menu` places it in the F10 menus, `mouse_slot` in Mouse Mode Settings.
// Members a row leaves out keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::vector<CommandRow> BuiltInRows() {
  // Row order here is free, since Reindex sorts by code, but the designators must follow the order
  // in which CommandRow declares its members. Each mouse_slot from 0 to 14 is used exactly once. A
  // key may stand in two roles: outside the menus X is kExitAsk, which has no menu place, while
  // kExitNow lists X among its menu_keys. The two last rows have no keys of their own; they put
  // Del in two menus, and their menu_runs names kDelete as the command behind both.
  return {
    {.code = kColorChart, .key = "A", .name = "Color Chart", .group = G::Colors, .keys = {Letter('A')}, .menu = {kColorsMenu, 0}, .help = "Pick the current color from a chart of all colors"},
    {.code = kBox, .key = "B", .name = "Box", .group = G::Lines, .keys = {Letter('B')}, .menu = {kLinesMenu, 0}, .help = "Draw a box in the current line style", .arming = Arming::kMouseMode, .mouse_slot = 1, .mouse_name = "Box Drawing", .mouse_help = "Set Mouse Mode to \"Box Drawing\" - which can be used with the left button", .mode_name = "Box Drawing"},
    {.code = kChangeFileName, .key = "C", .name = "Change File Name", .group = G::File, .keys = {Letter('C')}, .menu = {kFileMenu, 3}, .help = "Change the name of the current file"},
    {.code = kDosShell, .key = "D", .name = "DOS Shell", .group = G::File, .keys = {Letter('D')}, .menu = {kFileMenu, 6}, .help = "Temporarily \"Shell Out\" to DOS (type  EXIT  to return to Tessora)"},
    {.code = kEraseArea, .key = "E", .name = "Erase Area", .group = G::Screen, .keys = {Letter('E')}, .menu = {kScreenMenu, 5}, .help = "Erase an area with blanks in the current color", .arming = Arming::kMouseMode, .mouse_slot = 2, .mouse_name = "Erase an Area", .mouse_help = "Set Mouse Mode to \"Erase Area\" - which can be used with the left button", .mode_name = "Erase an Area"},
    {.code = kFillColor, .key = "F", .name = "Fill with Color", .group = G::Colors, .keys = {Letter('F')}, .menu = {kColorsMenu, 4}, .help = "Fill the box around the cursor with the current color", .arming = Arming::kOneShot, .mode_name = "Fill Area with Color"},
    {.code = kNewDataField, .key = "G", .name = "New Data Field", .group = G::Data, .keys = {Letter('G')}, .menu = {kDataMenu, 0}, .help = "Place a new data field (GET or SAY) at the cursor", .arming = Arming::kMouseMode, .mouse_slot = 4, .mouse_name = "Create/Edit Data Field", .mouse_help = "Set Mouse Mode to \"Create Data Field\" - which can be used with the left button", .mode_name = "Create Data Field"},
    {.code = kHorizontalLine, .key = "H", .name = "Horizontal Line", .group = G::Lines, .keys = {Letter('H')}, .menu = {kLinesMenu, 1}, .help = "Draw a horizontal line in the current line style", .arming = Arming::kMouseMode, .mouse_slot = 5, .mouse_name = "Horizontal Line", .mouse_help = "Set Mouse Mode to \"Horizontal Line\" - which can be used with the left button", .mode_name = "Horizontal Line"},
    {.code = kCustomize, .key = "I", .name = "Customize Tessora", .group = G::System, .keys = {Letter('I')}, .menu = {kSystemMenu, 7}, .help = "Change the start-up settings and save them to your settings file"},
    {.code = kJoin, .key = "J", .name = "Join Intersections", .group = G::Lines, .keys = {Letter('J')}, .menu = {kLinesMenu, 5}, .help = "Join the crossings, tees and corners of the lines in an area", .arming = Arming::kOneShot, .mode_name = "Join Line Segments"},
    {.code = kPickDatabase, .key = "K", .name = "Pick a Database", .group = G::Data, .keys = {Letter('K')}, .menu = {kDataMenu, 8}, .help = "Open a database (DBF file) for the data fields"},
    {.code = kLoadSqz, .key = "L", .name = "Load SQZ File", .group = G::File, .keys = {Letter('L')}, .menu = {kFileMenu, 0}, .help = "Load an SQZ file from the current directory"},
    {.code = kMoveArea, .key = "M", .name = "Move Area", .group = G::Screen, .keys = {Letter('M')}, .menu = {kScreenMenu, 4}, .help = "Move an area of the screen to another place", .arming = Arming::kMouseMode, .mouse_slot = 8, .mouse_name = "Move an Area", .mouse_help = "Set Mouse Mode to \"Move\" - which can be used with the left button", .mode_name = "Move an Area"},
    {.code = kNonAsciiChart, .key = "N", .name = "Non-ASCII Chart", .group = G::Text, .keys = {Letter('N')}, .menu = {kTextMenu, 7}, .help = "Pick a character from the chart of all 256 characters"},
    {.code = kOrderFields, .key = "O", .name = "Order Data Fields", .group = G::Data, .keys = {Letter('O')}, .menu = {kDataMenu, 7}, .help = "Put the data fields in a new order"},
    {.code = kPaintArea, .key = "P", .name = "Paint Area", .group = G::Colors, .keys = {Letter('P')}, .menu = {kColorsMenu, 2}, .help = "Paint an area in the current color", .arming = Arming::kMouseMode, .mouse_slot = 9, .mouse_name = "Paint an Area", .mouse_help = "Set Mouse Mode to \"Paint\" - which can be used with the left button", .mode_name = "Paint an Area"},
    {.code = kQuizBar, .key = "Q", .name = "Quiz Moving Bar", .group = G::Menus, .keys = {Letter('Q')}, .menu = {kMenusMenu, 1}, .help = "Show the menu area with the moving bar"},
    {.code = kReplicate, .key = "R", .name = "Replicate Area", .group = G::Screen, .keys = {Letter('R')}, .menu = {kScreenMenu, 2}, .help = "Copy an area of the screen to other places", .arming = Arming::kMouseMode, .mouse_slot = 11, .mouse_name = "Relicate an Area", .mouse_help = "Set Mouse Mode to \"Copy\" - which can be used with the left button", .mode_name = "Relicate an Area"},
    {.code = kSaveFull, .key = "S", .name = "Save Full Screen", .group = G::File, .keys = {Letter('S')}, .menu = {kFileMenu, 1}, .help = "Save the whole screen to the current SQZ file"},
    {.code = kTextMode, .key = "T", .name = "Text Mode", .group = G::Text, .keys = {Letter('T')}, .menu = {kTextMenu, 0}, .help = "Type text onto the screen in the current color", .arming = Arming::kMouseMode, .mouse_slot = 12, .mouse_name = "Text Mode", .mouse_help = "Set Mouse Mode to \"Text\" - which can be used with the left button", .mode_name = "Text Mode"},
    {.code = kUndo, .key = "U", .name = "Undo", .group = G::Screen, .keys = {Letter('U')}, .menu = {kScreenMenu, 1}, .help = "Undo your last screen modification"},
    {.code = kVerticalLine, .key = "V", .name = "Vertical Line", .group = G::Lines, .keys = {Letter('V')}, .menu = {kLinesMenu, 2}, .help = "Draw a vertical line in the current line style", .arming = Arming::kMouseMode, .mouse_slot = 13, .mouse_name = "Vertical Line", .mouse_help = "Set Mouse Mode to \"Vertical Line\" - which can be used with the left button", .mode_name = "Vertical Line"},
    {.code = kWalkabout, .key = "W", .name = "Walkabout Character", .group = G::Text, .keys = {Letter('W')}, .menu = {kTextMenu, 10}, .help = "Copy the character under the cursor as the cursor moves"},
    {.code = kExitAsk, .key = "X", .name = "EXIT (asks for confirmation)", .group = G::File, .keys = {Letter('X')}},
    {.code = kChangeDir, .key = "Y", .name = "Change Directory", .group = G::File, .keys = {Letter('Y')}, .menu = {kFileMenu, 4}, .help = "Change the current drive and directory"},
    {.code = kZapScreen, .key = "Z", .name = "Zap Screen", .group = G::Screen, .keys = {Letter('Z')}, .menu = {kScreenMenu, 7}, .help = "Clear the whole screen and its data fields"},
    {.code = kFillChar, .key = "Shift-F", .name = "Fill with Character", .group = G::Text, .keys = {Shifted(Letter('F'))}, .menu = {kTextMenu, 9}, .help = "Fill an area with a character", .arming = Arming::kOneShot, .mode_name = "Fill Area with Chars"},
    {.code = kListDbfFields, .key = "Shift-K", .name = "List DBF Fields", .group = G::Data, .keys = {Shifted(Letter('K'))}, .menu = {kDataMenu, 10}, .help = "List the fields of the database in use"},
    {.code = kLoadTemplate, .key = "Shift-L", .name = "Load Template File", .group = G::File, .keys = {Shifted(Letter('L'))}, .menu = {kFileMenu, 8}, .help = "Choose the template file used to make the RUN file"},
    {.code = kCopyMove, .key = "Shift-R", .name = "Copy/Move Area", .group = G::Screen, .keys = {Shifted(Letter('R'))}, .menu = {kScreenMenu, 3}, .help = "Copy or move an area of the screen, with or without its colors", .arming = Arming::kOneShot, .mode_name = "Copy/Move an Area"},
    {.code = kCurrentColor, .key = "Alt-A", .name = "Current Color", .group = G::Colors, .immediate = true, .keys = {Alt('A')}, .menu = {kColorsMenu, 1}, .help = "Take the color under the cursor as the current color"},
    {.code = kDefineMenu, .key = "Alt-B", .name = "Define Menu Area", .group = G::Menus, .keys = {Alt('B')}, .menu = {kMenusMenu, 0}, .help = "Mark the area of the screen that holds the moving-bar menu", .arming = Arming::kOneShot, .mode_name = "Define Menu Area"},
    {.code = kCoordSystem, .key = "Alt-C", .name = "Coordinate System", .group = G::System, .keys = {Alt('C')}, .menu = {kSystemMenu, 6}, .help = "Choose Basic, dBase or Pascal coordinates"},
    {.code = kEraseChars, .key = "Alt-E", .name = "Erase Characters", .group = G::Screen, .keys = {Alt('E')}, .menu = {kScreenMenu, 6}, .help = "Erase the characters of an area and keep their colors", .arming = Arming::kMouseMode, .mouse_slot = 3, .mouse_name = "Erase Characters", .mouse_help = "Set Mouse Mode to \"Erase Characters\" - which can be used with the left button", .mode_name = "Erase Characters"},
    {.code = kShowFieldData, .key = "Alt-G", .name = "Show Field Data", .group = G::Data, .keys = {Alt('G')}, .menu = {kDataMenu, 6}, .help = "Show the data fields filled with data"},
    {.code = kResize, .key = "Alt-I", .name = "Resize Screen", .group = G::System, .keys = {Alt('I')}, .menu = {kSystemMenu, 5}, .help = "Resize the current screen to 25, 43 or 50 lines (where compatible)"},
    {.code = kBrowseDbf, .key = "Alt-K", .name = "Browse DBF Data", .group = G::Data, .keys = {Alt('K')}, .menu = {kDataMenu, 11}, .help = "Browse the records of the database in use"},
    {.code = kLineDraw, .key = "Alt-L", .name = "Line Draw", .group = G::Lines, .keys = {Alt('L')}, .menu = {kLinesMenu, 3}, .help = "Draw lines with the cursor keys, in the current color", .arming = Arming::kMouseMode, .mouse_slot = 6, .mouse_name = "Line Draw", .mouse_help = "Set Mouse Mode to \"Line Draw AND Color\" - which can be used with the left button", .mode_name = "Line Draw w/Color"},
    {.code = kMonoEmulation, .key = "Alt-M", .name = "Mono Emulation", .group = G::Colors, .keys = {Alt('M')}, .menu = {kColorsMenu, 11}, .help = "Show the screen as it looks on a monochrome display"},
    {.code = kReviewFields, .key = "Alt-O", .name = "Review Field List", .group = G::Data, .immediate = true, .keys = {Alt('O')}, .menu = {kDataMenu, 3}, .help = "List the data fields of the screen"},
    {.code = kPaintBackground, .key = "Alt-P", .name = "Paint Background", .group = G::Colors, .keys = {Alt('P')}, .menu = {kColorsMenu, 3}, .help = "Paint the background of an area, keeping the foregrounds", .arming = Arming::kMouseMode, .mouse_slot = 10, .mouse_name = "Paint Background", .mouse_help = "Set Mouse Mode to \"Paint Background\" - which can be used with the left button", .mode_name = "Paint Background"},
    {.code = kNewBarColor, .key = "Alt-Q", .name = "New Bar Color", .group = G::Menus, .keys = {Alt('Q')}, .menu = {kMenusMenu, 4}, .help = "Set the color of the moving bar to the current color"},
    {.code = kResetDefaults, .key = "Alt-R", .name = "Reset Defaults", .group = G::System, .keys = {Alt('R')}, .menu = {kSystemMenu, 8}, .help = "Reset the current settings to the start-up settings"},
    {.code = kSaveSub, .key = "Alt-S", .name = "Save Sub-Screen", .group = G::File, .keys = {Alt('S')}, .menu = {kFileMenu, 2}, .help = "Save a rectangle of the screen as a sub-screen SQZ file", .arming = Arming::kOneShot, .mode_name = "Save Sub Screen Area"},
    {.code = kToggleStatus, .key = "Alt-V", .name = "Toggle Status", .group = G::System, .keys = {Alt('V')}, .menu = {kSystemMenu, 2}, .help = "Hide the Status Line, or show it again"},
    {.code = kCoverArea, .key = "Alt-W", .name = "Cover Area w/Character", .group = G::Text, .keys = {Alt('W')}, .menu = {kTextMenu, 11}, .help = "Fill an area with a character in the current color", .arming = Arming::kMouseMode, .mouse_slot = 14, .mouse_name = "Cover Area w/Character", .mouse_help = "Set Mouse Mode to \"Fill area with Walkabout Char\" (use with the left button)", .mode_name = "Fill w/Color & Char"},
    {.code = kExitNow, .key = "Alt-X", .name = "EXIT Tessora (no confirmation)", .group = G::File, .keys = {Alt('X')}, .menu = {kFileMenu, 10}, .menu_name = "EXIT Tessora", .menu_key = "X", .help = "Leave Tessora (you are asked to save a modified screen)", .menu_keys = {Letter('X')}},
    {.code = kClearFields, .key = "Alt-Z", .name = "Clear Data Fields", .group = G::Data, .keys = {Alt('Z')}, .menu = {kDataMenu, 2}, .help = "Delete every data field of the screen"},
    {.code = kLinesNoColor, .key = "Shft-Alt-L", .name = "Lines w/o Color", .group = G::Lines, .keys = {Shifted(Alt('L'))}, .menu = {kLinesMenu, 4}, .help = "Draw lines with the cursor keys, keeping the screen colors", .arming = Arming::kMouseMode, .mouse_slot = 7, .mouse_name = "Lines w/o Color", .mouse_help = "Set Mouse Mode to \"Line Draw\" - which can be used with the left button", .mode_name = "Line Draw (no Color)"},
    {.code = kShowMenuArea, .key = "Ctrl-B", .name = "Show Menu Area", .group = G::Menus, .keys = {Ctrl('B')}, .menu = {kMenusMenu, 3}, .help = "Show where the menu area is on the screen"},
    {.code = kCenterText, .key = "Ctrl-C", .name = "Center Text", .group = G::Text, .immediate = true, .keeps_text_streak = true, .keys = {Ctrl('C')}, .menu = {kTextMenu, 1}, .help = "Center the text of the line between its walls"},
    {.code = kDeleteText, .key = "Ctrl-D", .name = "Delete Text", .group = G::Text, .immediate = true, .keeps_text_streak = true, .keys = {Ctrl('D')}, .menu = {kTextMenu, 6}, .help = "Delete the text of the line between its walls"},
    {.code = kToggleDataAreas, .key = "Ctrl-G", .name = "Toggle Data Areas", .group = G::Data, .keys = {Ctrl('G')}, .menu = {kDataMenu, 5}, .help = "Show or hide the areas the data fields take"},
    {.code = kCreateDbf, .key = "Cntl-K", .name = "Create/Modify DBFs", .group = G::Data, .keys = {Ctrl('K')}, .menu = {kDataMenu, 9}, .help = "Create a database or change its structure"},
    {.code = kLeftJustify, .key = "Ctrl-L", .name = "Left Justify Text", .group = G::Text, .immediate = true, .keeps_text_streak = true, .keys = {Ctrl('L')}, .menu = {kTextMenu, 2}, .help = "Move the text of the line to its left wall"},
    {.code = kPaintFields, .key = "Ctrl-P", .name = "Paint Data Fields", .group = G::Data, .keys = {Ctrl('P')}, .menu = {kDataMenu, 4}, .help = "Paint Data Fields (propellers) with the current colors (affects the .RUN code)", .arming = Arming::kOneShot, .mode_name = "Paint Data Fields"},
    {.code = kTestMenu, .key = "Ctrl-Q", .name = "Test Menu", .group = G::Menus, .keys = {Ctrl('Q')}, .menu = {kMenusMenu, 2}, .help = "Try out the moving-bar menu as it will run"},
    {.code = kRightJustify, .key = "Ctrl-R", .name = "Right Justify Text", .group = G::Text, .immediate = true, .keeps_text_streak = true, .keys = {Ctrl('R')}, .menu = {kTextMenu, 3}, .help = "Move the text of the line to its right wall"},
    {.code = kSaveFormat, .key = "Ctrl-S", .name = "Save File Format", .group = G::File, .keys = {Ctrl('S')}, .menu = {kFileMenu, 7}, .help = "Save as SQZ only, SQZ and a RUN file, or SQZ and a TXT file"},
    {.code = kCtrlT, .key = "Ctrl-T", .name = "(no action)", .group = G::None, .keys = {Ctrl('T')}},
    {.code = kPositionStatus, .key = "Ctrl-V", .name = "Position Status", .group = G::System, .keys = {Ctrl('V')}, .menu = {kSystemMenu, 3}, .help = "Put the Status Line at the top or the bottom, or hide it"},
    {.code = kWordWrap, .key = "Ctrl-W", .name = "Word Wrap", .group = G::Text, .keys = {Ctrl('W')}, .menu = {kTextMenu, 8}, .help = "Flow the text of one area into another", .arming = Arming::kOneShot, .mode_name = "Word Wrap Text"},
    {.code = kTabRight, .key = "Tab", .name = "Tab Right", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Char(9)}, .menu = {kCursorMenu, 11}, .help = "Move the cursor to the next tab stop"},
    {.code = kTabLeft, .key = "Shft-Tab", .name = "Tab Left", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanShiftTab)}, .menu = {kCursorMenu, 12}, .help = "Move the cursor to the previous tab stop"},
    {.code = kUlCorner, .key = "Home", .name = "UL Corner", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanHome)}, .menu = {kCursorMenu, 5}, .help = "Move the cursor to the upper left corner"},
    {.code = kLlCorner, .key = "End", .name = "LL Corner", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanEnd)}, .menu = {kCursorMenu, 7}, .help = "Move the cursor to the lower left corner"},
    {.code = kUrCorner, .key = "PgUp", .name = "UR Corner", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanPgUp)}, .menu = {kCursorMenu, 6}, .help = "Move the cursor to the upper right corner"},
    {.code = kLrCorner, .key = "PgDn", .name = "LR Corner", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanPgDn)}, .menu = {kCursorMenu, 8}, .help = "Move the cursor to the lower right corner"},
    {.code = kDown, .key = "Down arrow", .name = "cursor down", .group = G::None, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanDown)}},
    {.code = kUp, .key = "Up arrow", .name = "cursor up", .group = G::None, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanUp)}},
    {.code = kLeft, .key = "Left arrow", .name = "cursor left", .group = G::None, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanLeft)}},
    {.code = kRight, .key = "Right arrow", .name = "cursor right", .group = G::None, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanRight)}},
    {.code = kScreenLeft, .key = "Shft-Left", .name = "Screen Left", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Shifted(Ext(zynex::kScanLeft))}, .menu = {kCursorMenu, 3}, .menu_key = "Shft-\x1b", .help = "Move the cursor to the first column"},
    {.code = kScreenRight, .key = "Shft-Right", .name = "Screen Right", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Shifted(Ext(zynex::kScanRight))}, .menu = {kCursorMenu, 4}, .menu_key = "Shft-\x1a", .help = "Move the cursor to the last column"},
    {.code = kScreenTop, .key = "Shft-Up", .name = "Screen Top", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Shifted(Ext(zynex::kScanUp))}, .menu = {kCursorMenu, 1}, .menu_key = "Shft-\x18", .help = "Move the cursor to the top row"},
    {.code = kScreenBottom, .key = "Shft-Down", .name = "Screen Bottom", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Shifted(Ext(zynex::kScanDown))}, .menu = {kCursorMenu, 2}, .menu_key = "Shft-\x19", .help = "Move the cursor to the bottom row"},
    {.code = kNextItem, .key = "Ctrl-Right", .name = "Next Item", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanCtrlRight)}, .menu = {kCursorMenu, 9}, .menu_key = "Ctrl-\x1a", .help = "Move the cursor to the start of the next item on the row"},
    {.code = kLastItem, .key = "Ctrl-Left", .name = "Last Item", .group = G::Cursor, .immediate = true, .keeps_text_streak = true, .keys = {Ext(zynex::kScanCtrlLeft)}, .menu = {kCursorMenu, 10}, .menu_key = "Ctrl-\x1b", .help = "Move the cursor to the start of the previous item on the row"},
    {.code = kToggleInsert, .key = "Ins", .name = "Toggle Insert", .group = G::Text, .keys = {Ext(zynex::kScanIns)}, .menu = {kTextMenu, 4}, .help = "Switch between insert and overwrite in Text Mode"},
    {.code = kDelete, .key = "Del", .name = "Delete", .group = G::Data, .keeps_text_streak = true, .keys = {Ext(zynex::kScanDel)}},
    {.code = kEscape, .key = "ESC", .name = "ESCape Activity", .group = G::Screen, .keys = {Char(27)}, .menu = {kScreenMenu, 0}, .help = "Cancel the current activity and clear the Mouse Mode", .arming = Arming::kMouseMode, .mouse_slot = 0, .mouse_name = "Clear Mouse Mode", .mouse_help = "Clear the current Mouse Mode"},
    {.code = kEnter, .key = "Enter", .name = "cursor to next row", .group = G::None, .immediate = true, .keys = {Char(13)}},
    {.code = kSpace, .key = "Space", .name = "cursor right", .group = G::None, .keys = {Char(' ')}},
    {.code = kBackspace, .key = "Backspace", .name = "cursor left", .group = G::None, .keys = {Char(8)}},
    {.code = kHelp, .key = "? or F1", .name = "Help", .group = G::System, .immediate = true, .keys = {Char('?'), Char('/'), Ext(zynex::kScanF1)}, .menu = {kSystemMenu, 0}, .help = "Show the help screens with a summary of the command keys"},
    {.code = kSwapScreens, .key = "F2", .name = "Swap Screens", .group = G::File, .keys = {FKey(2)}, .menu = {kFileMenu, 5}, .help = "Swap the Main Screen and the Scratch Pad screen"},
    {.code = kForeground, .key = "F3", .name = "Foreground Color", .group = G::Colors, .immediate = true, .keys = {FKey(3), Unshown(ShiftFKey(3))}, .menu = {kColorsMenu, 5}, .help = "Choose the foreground of the current color"},
    {.code = kBackground, .key = "F4", .name = "Background Color", .group = G::Colors, .immediate = true, .keys = {FKey(4), Unshown(ShiftFKey(4))}, .menu = {kColorsMenu, 6}, .help = "Choose the background of the current color"},
    {.code = kBorderColor, .key = "F5", .name = "Border Color", .group = G::Colors, .immediate = true, .keys = {FKey(5), Unshown(ShiftFKey(5))}, .menu = {kColorsMenu, 7}, .help = "Choose the border (overscan) color"},
    {.code = kBrightDim, .key = "F6", .name = "Foreground Bright/Dim", .group = G::Colors, .immediate = true, .keys = {FKey(6), Unshown(ShiftFKey(6))}, .menu = {kColorsMenu, 8}, .help = "Make the foreground bright or dim"},
    {.code = kBrightBlinkMode, .key = "F7", .name = "Bright or Blink Mode", .group = G::Colors, .immediate = true, .keys = {FKey(7), Unshown(ShiftFKey(7))}, .menu = {kColorsMenu, 9}, .help = "Choose bright backgrounds or blinking"},
    {.code = kBrightBlinkOnOff, .key = "F8", .name = "Bright/Blink On/Off", .group = G::Colors, .immediate = true, .keys = {FKey(8), Unshown(ShiftFKey(8))}, .menu = {kColorsMenu, 10}, .help = "Switch bright background or blinking on or off"},
    {.code = kLineStyle, .key = "F9", .name = "Select Line Style", .group = G::Lines, .immediate = true, .keys = {FKey(9), Unshown(ShiftFKey(9))}, .menu = {kLinesMenu, 6}, .help = "Choose the line style for boxes and lines"},
    {.code = kStatusScreen, .key = "Alt-F10", .name = "Status", .group = G::System, .keys = {Ext(zynex::kScanAltF10)}, .menu = {kSystemMenu, 1}, .help = "Show the current settings and the state of the screen"},
    {.code = kMiscInfo, .key = "Ctrl-F10", .name = "Misc Info", .group = G::System, .keys = {Ext(zynex::kScanCtrlF10)}, .menu = {kSystemMenu, 4}, .help = "Show the date, time, memory, disk space, mouse and database"},
    {.code = kNoCommand, .key = "", .name = "no command", .group = G::None},
    {.code = kMouseClick, .key = "mouse", .name = "mouse click", .group = G::None, .keeps_text_streak = true},
    {.code = kDeleteDataField, .key = "Del", .name = "Delete Data Field", .menu = {kDataMenu, 1}, .help = "Delete the data field under the cursor", .menu_keys = {Ext(zynex::kScanDel)}, .menu_runs = kDelete},
    {.code = kDeleteChar, .key = "Del", .name = "Delete Char", .menu = {kTextMenu, 5}, .help = "Delete the character at the cursor and close up the text", .menu_keys = {Ext(zynex::kScanDel)}, .menu_runs = kDelete},
  };
}
#pragma GCC diagnostic pop

// The rows and the lookup data derived from them. Whoever changes rows must call Reindex before
// the next lookup, because index holds positions in the vector and a sort, insert or erase moves
// them.
struct Rows {
  std::vector<CommandRow> rows;                   // in code order
  // Has one entry for each possible code, so a lookup is a single array access. The initial zeros
  // are not a valid state, as 0 means the first row; Reindex has to run once before the index is
  // read.
  std::array<int, kRoutineSlots> index{};         // row of each code, -1 for none
  // Rises with each Reindex, so a reader that built something from the rows can compare the number
  // it remembered with the current one. The first Reindex, during start-up of the table, makes it
  // 2 before anyone outside can see it.
  uint64_t version = 1;
  // Restores the code order and rebuilds the index from scratch. With rows for codes 1, 2 and 5
  // the index gets 0, 1 and 2 at those places and -1 elsewhere, so code 3 reads as having no row.
  void Reindex() {
    // Sorting has to come before the index is filled, as it changes the positions. The sort is not
    // stable, so two rows with the same code would have no fixed order between them; AddCommandRow
    // keeps codes unique by removing the old row first.
    std::sort(rows.begin(), rows.end(), [](const CommandRow& a, const CommandRow& b) { return a.code < b.code; });
    // Clears entries left from the previous state; without this a removed code would still point
    // at a position now held by another row or past the end.
    index.fill(-1);
    // The code is used as a subscript without a check, so each row must have a code from 0 to
    // kRoutineSlots - 1. AddCommandRow refuses others; the built-in rows have to respect the range
    // themselves.
    for (size_t i = 0; i < rows.size(); ++i) index[static_cast<size_t>(rows[i].code)] = static_cast<int>(i);
    // Counts rebuilds and not real differences: removing a code that has no row raises the number
    // too.
    ++version;
  }
};

// Holds the single instance in a function-local static, so the table is built at the first call,
// whichever function makes it. Code that adds rows during static initialization in another source
// file therefore finds the built-in rows already in place.
Rows& TheRows() {
  // The initializer runs once. It fills and indexes a local table first, so the first caller
  // already gets rows that are sorted and can be looked up.
  static Rows r = [] {
    Rows t;
    t.rows = BuiltInRows();
    t.Reindex();
    return t;
  }();
  return r;
}

}  // namespace

// Describes a key by its character code alone; the scan code keeps the default of CommandKey. Tab,
// Enter, Escape and Backspace are entered this way in the table, as 9, 13, 27 and 8.
CommandKey Char(uint8_t c) { return {c}; }
// Expects the upper-case letter and does no folding: Letter('A') gives 65, while Letter('a') would
// give 97 and so describe a different key.
CommandKey Letter(char upper) { return Char(static_cast<uint8_t>(upper)); }
// Keeps the low five bits, which turns a letter into its ASCII control code: 'K' is 0x4B and gives
// 0x0B, and 'k' gives the same. Some results coincide with keys the table already uses: Ctrl('I')
// is 9 like Tab, Ctrl('M') is 13 like Enter and Ctrl('H') is 8 like Backspace, so those letters
// cannot carry a command of their own.
CommandKey Ctrl(char letter) { return Char(static_cast<uint8_t>(letter & 0x1F)); }
// An Alt combination has no character code, so the key is described by the scan code of the
// letter's key, looked up through ScanCodeOf and passed on to Ext.
CommandKey Alt(char letter) {
  return Ext(zynex::ScanCodeOf(static_cast<uint8_t>(letter)));
}
// Describes an extended key: the character is 0 and the scan code alone tells which key it is, as
// the PC BIOS reports cursor and function keys.
CommandKey Ext(uint8_t scan) { return {0, scan}; }
// Counts from 1, so FKey(1) is kScanF1 and FKey(9) is kScanF1 + 8. The sum relies on consecutive
// scan codes, which the PC BIOS has for F1 to F10 but not for F11 and F12; n is not checked.
CommandKey FKey(int n) { return Ext(static_cast<uint8_t>(zynex::kScanF1 + n - 1)); }
// Shift with a function key has a separate block of scan codes in the PC BIOS, so these keys need
// their own base instead of the shifted mark. The same range of 1 to 10 applies to n.
CommandKey ShiftFKey(int n) { return Ext(static_cast<uint8_t>(zynex::kScanShiftF1 + n - 1)); }
// Works on a copy and leaves character and scan code as they are, so Shifted(Letter('F')) still
// carries 'F' and differs from Letter('F') only by the mark. It can wrap other helpers, as in
// Shifted(Alt('L')) for kLinesNoColor.
CommandKey Shifted(CommandKey k) {
  k.shifted = true;
  return k;
}
// Marks a second key that the row's key text does not mention. The color and line-style rows use
// it: kForeground is labelled F3 and lists Shift-F3 as well, with this mark on the Shift variant.
CommandKey Unshown(CommandKey k) {
  k.shown = false;
  return k;
}

// Gives the live vector in code order and not a copy. AddCommandRow and RemoveCommandRow move or
// reallocate its elements, so a loop over it must not call them, and references or iterators into
// it must not be kept across such a call.
const std::vector<CommandRow>& CommandRows() { return TheRows().rows; }

// Finds the row of a code, or a shared default row when the code is out of range or has none, so
// callers need no null test. The reference points into the live vector: copy what is needed before
// rows are added or removed.
const CommandRow& Info(int code) {
  // Static because the function returns a reference to it; a plain local would be gone by the time
  // the caller reads it.
  static const CommandRow kNone{};
  // The check has to precede the subscript below, and it covers negative codes too, which the cast
  // to size_t would turn into huge positions.
  if (code < 0 || code >= kRoutineSlots) return kNone;
  const int i = TheRows().index[static_cast<size_t>(code)];
  return i < 0 ? kNone : TheRows().rows[static_cast<size_t>(i)];
}

// Adds a row or replaces the one with the same code; a code outside the slots is dropped silently.
// The row is taken by value on purpose of lifetime: a caller may pass a changed copy of what Info
// returned, and removing the old row must not disturb the new one.
void AddCommandRow(CommandRow row) {
  if (row.code < 0 || row.code >= kRoutineSlots) return;
  // Removing first keeps one row per code, on which the index depends. It also reindexes by
  // itself, so one successful add raises the version by two, for example from 2 to 4.
  RemoveCommandRow(row.code);
  // From here until Reindex the new row stands at the end, out of order and unknown to the index,
  // so no lookup may come between the two steps.
  TheRows().rows.push_back(std::move(row));
  TheRows().Reindex();
}

// Drops the row of a code and leaves alone any routine registered for it in a CommandTable. A code
// without a row, or out of range, matches nothing and leaves the rows as they were.
void RemoveCommandRow(int code) {
  auto& rows = TheRows().rows;
  // remove_if only shifts the kept rows forward; the erase then cuts off the leftover tail. Both
  // are needed, or moved-from rows would stay in the vector and be indexed.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [code](const CommandRow& r) { return r.code == code; }),
             rows.end());
  // The rows behind the removed one have moved up by one place, so their index entries are out of
  // date until this call.
  TheRows().Reindex();
}

// Meant to be compared for equality with a remembered value; the size of the step says nothing,
// since replacing a row counts twice.
uint64_t CommandRowsVersion() { return TheRows().version; }

// Decided by the row's arming, so rows added at run time are included. Note that kEscape answers
// true as well: it holds mouse slot 0, the entry that clears the mode, so a caller that wants only
// drawing modes must treat it separately.
bool IsMouseModeCommand(uint8_t code) { return Info(code).arming == Arming::kMouseMode; }

// Also read from the row. A command has a single arming value, so no code is both one-shot and
// mouse mode; kPaintArea is a mouse mode, for instance, while kPaintFields is one-shot.
bool IsOneShotCommand(uint8_t code) { return Info(code).arming == Arming::kOneShot; }

// Unlike the two tests above, this one goes by the numbers of the codes and not by the rows. It
// depends on the movement codes lying together from kTabRight to kLastItem: a new code numbered
// between them counts as movement at once, and one numbered outside has to be named here, as
// Enter, Space and Backspace are.
bool IsCursorMovement(uint8_t code) { return (code >= kTabRight && code <= kLastItem) || code == kEnter ||
                                              code == kSpace || code == kBackspace; }

// Stores the routine in the slot of its code and replaces an earlier one, so the last registration
// wins. Codes out of range are ignored without a message. No row is required: a routine can be
// registered for a code that the command list does not describe.
void CommandTable::Register(int code, CommandRoutine routine) {
  if (code < 0 || code >= kRoutineSlots) return;
  routines_[static_cast<size_t>(code)] = std::move(routine);
}

// Tests the range before touching the array, so a code of any value may be asked about. A slot
// holding an empty routine counts as not registered, which means that registering an empty one
// takes a command out of service.
bool CommandTable::Registered(int code) const {
  return code >= 0 && code < kRoutineSlots && static_cast<bool>(routines_[static_cast<size_t>(code)]);
}

// Builds the text from the command's row. For kBox it begins "Box (B) is not available yet."
std::string NotAvailableMessage(int code) {
  const CommandInfo& info = Info(code);
  std::string name = info.name;
  // Tests the first character of the key text, so a row with an empty key gets no empty
  // parentheses. The text must not be a null pointer.
  if (*info.key) name += std::string(" (") + info.key + ")";
  return name + " is not available yet. CENTERTEXT";
}

// Runs the routine of a code, or shows a notice when a named command has none. The order of the
// tests matters: silent codes first, then routines, then the name.
void CommandTable::Run(Designer& d, int code) const {
  // These codes end here even if a routine is registered for them. kCtrlT and kNoCommand have
  // names in the command list, so without this line they would reach the notice below whenever no
  // routine is set.
  if (code == kCtrlT || code == 93 || code == 96 || code == kNoCommand) return;
  // Comes before the name test, so a registered code runs even when it has no row. Registered also
  // checks the range, which makes the subscript below valid.
  if (Registered(code)) {
    // Copy: a routine may register another in its place while it runs.
    CommandRoutine r = routines_[static_cast<size_t>(code)];
    r(d);
    return;
  }
  // Codes that are out of range or have no name do nothing, since there would be no command to
  // name in the message. The name is dereferenced here, also for the default row that Info
  // returns, so it must be an empty string and not null.
  if (code < 0 || code >= kRoutineSlots || !*Info(code).name) return;
  // Reached only by a code that has a name but no routine. The two Del menu rows would land here
  // too if their own codes were run without a routine, instead of the kDelete that their menu_runs
  // gives.
  Notice(d, NotAvailableMessage(code));
}

}  // namespace tessora
