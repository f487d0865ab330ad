#include "designer/core/menus.h"

#include <array>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/system.h"

namespace tessora {

namespace {

enum Kind : uint8_t { kPlain, kSubmenuEntry, kMouseEntry };

struct Entry {
  const char* name;
  const char* key;   // as the item shows it, right-aligned
  uint8_t code;
  const char* help;
  Kind kind = kPlain;
};

struct MenuDef {
  const char* title;
  int bar_col;
  const char* help;
  int width;
  std::vector<Entry> entries;  // a null name is an empty row
};

const char kUp[] = "Shft-\x18", kDownKey[] = "Shft-\x19", kLeftKey[] = "Shft-\x1b", kRightKey[] = "Shft-\x1a";

const std::vector<MenuDef>& Tree() {
  static const std::vector<MenuDef> tree = {
      {"File", 2, "File Loading and Saving Commands", 27,
       {{"Load SQZ File", "L", kLoadSqz, "Load an SQZ file from the current directory"},
        {"Save Full Screen", "S", kSaveFull, "Save the whole screen to the current SQZ file"},
        {"Save Sub-Screen", "Alt-S", kSaveSub, "Save a rectangle of the screen as a sub-screen SQZ file"},
        {"Change File Name", "C", kChangeFileName, "Change the name of the current file"},
        {"Change Directory", "Y", kChangeDir, "Change the current drive and directory"},
        {"Swap Screens", "F2", kSwapScreens, "Swap the Main Screen and the Scratch Pad screen"},
        {"DOS Shell", "D", kDosShell, "Temporarily \"Shell Out\" to DOS (type  EXIT  to return to Tessora)"},
        {"Save File Format", "Ctrl-S", kSaveFormat, "Save as SQZ only, SQZ and a RUN file, or SQZ and a TXT file"},
        {"Load Template File", "Shift-L", kLoadTemplate, "Choose the template file used to make the RUN file"},
        {nullptr, "", kNoCommand, ""},
        {"EXIT Tessora", "X", kExitNow, "Leave Tessora (you are asked to save a modified screen)"}}},
      {"System", 9, "General System Commands", 25,
       {{"Help", "? or F1", kHelp, "Show the help screens with a summary of the command keys"},
        {"Status", "Alt-F10", kStatusScreen, "Show the current settings and the state of the screen"},
        {"Toggle Status", "Alt-V", kToggleStatus, "Hide the Status Line, or show it again"},
        {"Position Status", "Ctrl-V", kPositionStatus, "Put the Status Line at the top or the bottom, or hide it"},
        {"Misc Info", "Ctrl-F10", kMiscInfo, "Show the date, time, memory, disk space, mouse and database"},
        {"Resize Screen", "Alt-I", kResize, "Resize the current screen to 25, 43 or 50 lines (where compatible)"},
        {"Coordinate System", "Alt-C", kCoordSystem, "Choose Basic, dBase or Pascal coordinates"},
        {"Customize Tessora", "I", kCustomize, "Change the start-up settings and save them into Tessora"},
        {"Reset Defaults", "Alt-R", kResetDefaults, "Reset the current settings to the start-up settings"}}},
      {"Screen", 18, "Screen Commands affect a specific area of the screen", 24,
       {{"ESCape Activity", "ESC", kEscape, "Cancel the current activity and clear the Mouse Mode"},
        {"Undo", "U", kUndo, "Undo your last screen modification"},
        {"Replicate Area", "R", kReplicate, "Copy an area of the screen to other places"},
        {"Copy/Move Area", "Shift-R", kCopyMove, "Copy or move an area of the screen, with or without its colors"},
        {"Move Area", "M", kMoveArea, "Move an area of the screen to another place"},
        {"Erase Area", "E", kEraseArea, "Erase an area with blanks in the current color"},
        {"Erase Characters", "Alt-E", kEraseChars, "Erase the characters of an area and keep their colors"},
        {"Zap Screen", "Z", kZapScreen, "Clear the whole screen and its data fields"}}},
      {"Menus", 30, "Menu construction and maintenance commands", 23,
       {{"Define Menu Area", "Alt-B", kDefineMenu, "Mark the area of the screen that holds the moving-bar menu"},
        {"Quiz Moving Bar", "Q", kQuizBar, "Show the menu area with the moving bar"},
        {"Test Menu", "Ctrl-Q", kTestMenu, "Try out the moving-bar menu as it will run"},
        {"Show Menu Area", "Ctrl-B", kShowMenuArea, "Show where the menu area is on the screen"},
        {"New Bar Color", "Alt-Q", kNewBarColor, "Set the color of the moving bar to the current color"}}},
      {"Lines", 38, "Line Commands draw lines and boxes", 27,
       {{"Box", "B", kBox, "Draw a box in the current line style"},
        {"Horizontal Line", "H", kHorizontalLine, "Draw a horizontal line in the current line style"},
        {"Vertical Line", "V", kVerticalLine, "Draw a vertical line in the current line style"},
        {"Line Draw", "Alt-L", kLineDraw, "Draw lines with the cursor keys, in the current color"},
        {"Lines w/o Color", "Shft-Alt-L", kLinesNoColor, "Draw lines with the cursor keys, keeping the screen colors"},
        {"Join Intersections", "J", kJoin, "Join the crossings, tees and corners of the lines in an area"},
        {"Select Line Style", "F9", kLineStyle, "Choose the line style for boxes and lines"}}},
      {"Data", 46, "Work with Data Field areas and xBase databases", 26,
       {{"New Data Field", "G", kNewDataField, "Place a new data field (GET or SAY) at the cursor"},
        {"Delete Data Field", "Del", kDelete, "Delete the data field under the cursor"},
        {"Clear Data Fields", "Alt-Z", kClearFields, "Delete every data field of the screen"},
        {"Review Field List", "Alt-O", kReviewFields, "List the data fields of the screen"},
        {"Paint Data Fields", "Ctrl-P", kPaintFields,
         "Paint Data Fields (propellers) with the current colors (affects the .RUN code)"},
        {"Toggle Data Areas", "Ctrl-G", kToggleDataAreas, "Show or hide the areas the data fields take"},
        {"Show Field Data", "Alt-G", kShowFieldData, "Show the data fields filled with data"},
        {"Order Data Fields", "O", kOrderFields, "Put the data fields in a new order"},
        {"Pick a Database", "K", kPickDatabase, "Open a database (DBF file) for the data fields"},
        {"Create/Modify DBFs", "Cntl-K", kCreateDbf, "Create a database or change its structure"},
        {"List DBF Fields", "Shift-K", kListDbfFields, "List the fields of the database in use"},
        {"Browse DBF Data", "Alt-K", kBrowseDbf, "Browse the records of the database in use"}}},
      {"Text", 53, "Text commands control text mainpulation", 30,
       {{"Text Mode", "T", kTextMode, "Type text onto the screen in the current color"},
        {"Center Text", "Ctrl-C", kCenterText, "Center the text of the line between its walls"},
        {"Left Justify Text", "Ctrl-L", kLeftJustify, "Move the text of the line to its left wall"},
        {"Right Justify Text", "Ctrl-R", kRightJustify, "Move the text of the line to its right wall"},
        {"Toggle Insert", "Ins", kToggleInsert, "Switch between insert and overwrite in Text Mode"},
        {"Delete Char", "Del", kDelete, "Delete the character at the cursor and close up the text"},
        {"Delete Text", "Ctrl-D", kDeleteText, "Delete the text of the line between its walls"},
        {"Non-ASCII Chart", "N", kNonAsciiChart, "Pick a character from the chart of all 256 characters"},
        {"Word Wrap", "Ctrl-W", kWordWrap, "Flow the text of one area into another"},
        {"Fill with Character", "Shift-F", kFillChar, "Fill an area with a character"},
        {"Walkabout Character", "W", kWalkabout, "Copy the character under the cursor as the cursor moves"},
        {"Cover Area w/Character", "Alt-W", kCoverArea, "Fill an area with a character in the current color"}}},
      {"Cursor", 60, "Cursor commands affect the cursor position", 23,
       {{"Mouse Mode Settings", "\x10", kNoCommand, "Set or Clear the current Mouse Mode setting", kSubmenuEntry},
        {"Screen Top", kUp, kScreenTop, "Move the cursor to the top row"},
        {"Screen Bottom", kDownKey, kScreenBottom, "Move the cursor to the bottom row"},
        {"Screen Left", kLeftKey, kScreenLeft, "Move the cursor to the first column"},
        {"Screen Right", kRightKey, kScreenRight, "Move the cursor to the last column"},
        {"UL Corner", "Home", kUlCorner, "Move the cursor to the upper left corner"},
        {"UR Corner", "PgUp", kUrCorner, "Move the cursor to the upper right corner"},
        {"LL Corner", "End", kLlCorner, "Move the cursor to the lower left corner"},
        {"LR Corner", "PgDn", kLrCorner, "Move the cursor to the lower right corner"},
        {"Next Item", "Ctrl-\x1a", kNextItem, "Move the cursor to the start of the next item on the row"},
        {"Last Item", "Ctrl-\x1b", kLastItem, "Move the cursor to the start of the previous item on the row"},
        {"Tab Right", "Tab", kTabRight, "Move the cursor to the next tab stop"},
        {"Tab Left", "Shft-Tab", kTabLeft, "Move the cursor to the previous tab stop"}}},
      {"Colors", 69, "Set Color Commands affect the current color settings", 27,
       {{"Color Chart", "A", kColorChart, "Pick the current color from a chart of all colors"},
        {"Current Color", "Alt-A", kCurrentColor, "Take the color under the cursor as the current color"},
        {"Paint Area", "P", kPaintArea, "Paint an area in the current color"},
        {"Paint Background", "Alt-P", kPaintBackground, "Paint the background of an area, keeping the foregrounds"},
        {"Fill with Color", "F", kFillColor, "Fill the box around the cursor with the current color"},
        {"Foreground Color", "F3", kForeground, "Choose the foreground of the current color"},
        {"Background Color", "F4", kBackground, "Choose the background of the current color"},
        {"Border Color", "F5", kBorderColor, "Choose the border (overscan) color"},
        {"Foreground Bright/Dim", "F6", kBrightDim, "Make the foreground bright or dim"},
        {"Bright or Blink Mode", "F7", kBrightBlinkMode, "Choose bright backgrounds or blinking"},
        {"Bright/Blink On/Off", "F8", kBrightBlinkOnOff, "Switch bright background or blinking on or off"},
        {"Mono Emulation", "Alt-M", kMonoEmulation, "Show the screen as it looks on a monochrome display"}}},
  };
  return tree;
}

// The Mouse Mode Settings submenu of the Cursor menu.
const MenuDef& MouseModeMenu() {
  static const MenuDef menu = {
      "Mouse Mode Settings", 0, "Set or Clear the current Mouse Mode setting", 29,
      {{"Clear Mouse Mode", "ESC", kEscape, "Clear the current Mouse Mode", kMouseEntry},
       {"Box Drawing", "B", kBox, "Set Mouse Mode to \"Box Drawing\" - which can be used with the left button",
        kMouseEntry},
       {"Erase an Area", "E", kEraseArea,
        "Set Mouse Mode to \"Erase Area\" - which can be used with the left button", kMouseEntry},
       {"Erase Characters", "Alt-E", kEraseChars,
        "Set Mouse Mode to \"Erase Characters\" - which can be used with the left button", kMouseEntry},
       {"Create/Edit Data Field", "G", kNewDataField,
        "Set Mouse Mode to \"Create Data Field\" - which can be used with the left button", kMouseEntry},
       {"Horizontal Line", "H", kHorizontalLine,
        "Set Mouse Mode to \"Horizontal Line\" - which can be used with the left button", kMouseEntry},
       {"Line Draw", "Alt-L", kLineDraw,
        "Set Mouse Mode to \"Line Draw AND Color\" - which can be used with the left button", kMouseEntry},
       {"Lines w/o Color", "Shft-Alt-L", kLinesNoColor,
        "Set Mouse Mode to \"Line Draw\" - which can be used with the left button", kMouseEntry},
       {"Move an Area", "M", kMoveArea, "Set Mouse Mode to \"Move\" - which can be used with the left button",
        kMouseEntry},
       {"Paint an Area", "P", kPaintArea, "Set Mouse Mode to \"Paint\" - which can be used with the left button",
        kMouseEntry},
       {"Paint Background", "Alt-P", kPaintBackground,
        "Set Mouse Mode to \"Paint Background\" - which can be used with the left button", kMouseEntry},
       {"Relicate an Area", "R", kReplicate, "Set Mouse Mode to \"Copy\" - which can be used with the left button",
        kMouseEntry},
       {"Text Mode", "T", kTextMode, "Set Mouse Mode to \"Text\" - which can be used with the left button",
        kMouseEntry},
       {"Vertical Line", "V", kVerticalLine,
        "Set Mouse Mode to \"Vertical Line\" - which can be used with the left button", kMouseEntry},
       {"Cover Area w/Character", "Alt-W", kCoverArea,
        "Set Mouse Mode to \"Fill area with Walkabout Char\" (use with the left button)", kMouseEntry}}};
  return menu;
}

std::string Padded(const char* name, const char* key, int width) {
  std::string s = name;
  const std::string k = key;
  const int pad = width - static_cast<int>(s.size() + k.size());
  s.append(static_cast<size_t>(pad > 1 ? pad : 1), ' ');
  return s + k;
}

// Every item by number: the titles 1..9, the entries of each menu in order,
// then the Mouse Mode Settings entries, so that a key shared with a command
// entry belongs to the command.
struct Numbered {
  std::vector<MenuItemDef> items;  // index = number - 1
  std::vector<std::string> texts;
  std::vector<std::string> keys;   // the key text of each item
};

const Numbered& Numbering() {
  static const Numbered n = [] {
    Numbered out;
    auto add = [&](const char* text_name, const std::string& text, const char* key, uint8_t code,
                   const char* help, bool mouse) {
      (void)text_name;
      out.texts.push_back(text);
      out.items.push_back({nullptr, code, help, mouse});
      out.keys.push_back(key);
    };
    for (const MenuDef& m : Tree()) add(m.title, m.title, "", kNoCommand, m.help, false);
    for (const MenuDef& m : Tree())
      for (const Entry& e : m.entries)
        if (e.name) add(e.name, Padded(e.name, e.key, m.width), e.kind == kSubmenuEntry ? "" : e.key, e.code,
                        e.help, false);
    const MenuDef& mm = MouseModeMenu();
    for (const Entry& e : mm.entries) add(e.name, Padded(e.name, e.key, mm.width), e.key, e.code, e.help, true);
    for (size_t i = 0; i < out.items.size(); ++i) out.items[i].text = out.texts[i].c_str();
    return out;
  }();
  return n;
}

constexpr uint8_t Ext(int scan) { return static_cast<uint8_t>(128 + scan); }

uint8_t AltScan(char letter) { return zynex::ScanCodeOf(static_cast<uint8_t>(letter)); }

}  // namespace

std::string HotKeysForKey(const std::string& key) {
  std::string k;
  auto add = [&](uint8_t c) { k.push_back(static_cast<char>(c)); };
  auto fkey = [](const std::string& s, size_t at) { return std::stoi(s.substr(at)); };
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    add(static_cast<uint8_t>(key[0]));
    add(static_cast<uint8_t>(key[0] | 0x20));
  } else if (key == "? or F1") {
    add('?');
    add('/');
    add(Ext(59));
  } else if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    add(Ext(58 + fkey(key, 1)));
  } else if (key == "Alt-F10") {
    add(Ext(113));
  } else if (key == "Ctrl-F10") {
    add(Ext(103));
  } else if (key.rfind("Alt-", 0) == 0 || key.rfind("Shft-Alt-", 0) == 0) {
    add(Ext(AltScan(key.back())));
  } else if ((key.rfind("Ctrl-", 0) == 0 || key.rfind("Cntl-", 0) == 0) && key.size() == 6) {
    const uint8_t c = static_cast<uint8_t>(key[5]);
    if (c == 0x1A) add(Ext(116));
    else if (c == 0x1B) add(Ext(115));
    else add(static_cast<uint8_t>(c & 0x1F));
  } else if (key.rfind("Shift-", 0) == 0 && key.size() == 7) {
    add(static_cast<uint8_t>(key[6]));
    add(static_cast<uint8_t>(key[6] | 0x20));
  } else if (key == "Del") {
    add(Ext(83));
  } else if (key == "Ins") {
    add(Ext(82));
  } else if (key == "Tab") {
    add(9);
  } else if (key == "Shft-Tab") {
    add(Ext(15));
  } else if (key == "Home") {
    add(Ext(71));
  } else if (key == "End") {
    add(Ext(79));
  } else if (key == "PgUp") {
    add(Ext(73));
  } else if (key == "PgDn") {
    add(Ext(81));
  }
  // ESC and the Shift-arrows are the menu's own keys: they choose nothing.
  return k;
}

int MenuItemCount() { return static_cast<int>(Numbering().items.size()); }

const MenuItemDef* MenuItemByNumber(int number) {
  const Numbered& n = Numbering();
  if (number < 1 || number > static_cast<int>(n.items.size())) return nullptr;
  return &n.items[static_cast<size_t>(number - 1)];
}

PullDownMenus BuildMenus(const Designer& d) {
  const Numbered& n = Numbering();
  PullDownMenus p;
  p.hot_keys.assign(n.items.size() + 1, std::string());
  for (size_t i = 0; i < n.items.size(); ++i) p.hot_keys[i + 1] = HotKeysForKey(n.keys[i]);
  const bool on_field_symbol = design::Char(d.screen.cursor_col, d.screen.cursor_row) == kFieldSymbol;
  const bool on_field = d.FieldAt(d.screen.cursor_col, d.screen.cursor_row) >= 0;
  int number = static_cast<int>(Tree().size());
  const MenuDef& mm = MouseModeMenu();
  p.submenus.push_back({mm.title, 0, mm.help, mm.width, {}});
  int mouse_number = number;
  for (const MenuDef& m : Tree())
    for (const Entry& e : m.entries)
      if (e.name) ++mouse_number;
  for (const Entry& e : mm.entries) {
    ++mouse_number;
    p.submenus[0].items.push_back({Padded(e.name, e.key, mm.width), e.help, mouse_number, true, -1});
  }
  for (const MenuDef& m : Tree()) {
    PullMenu pm{m.title, m.bar_col, m.help, m.width, {}};
    for (const Entry& e : m.entries) {
      if (!e.name) {
        pm.items.push_back({std::string(static_cast<size_t>(m.width), ' '), "", 0, false, -1});
        continue;
      }
      ++number;
      if (e.kind == kSubmenuEntry && !d.mouse.enabled) continue;
      PullItem it{n.texts[static_cast<size_t>(number - 1)], e.help, number, true, -1};
      if (e.kind == kSubmenuEntry) it.submenu = 0;
      if (e.code == kDelete && m.title == std::string("Data")) it.enabled = on_field_symbol;
      if (e.code == kNewDataField && on_field) it.text = Padded("Edit Data Field", "G", m.width);
      pm.items.push_back(it);
    }
    p.menus.push_back(pm);
  }
  const bool mono = d.current.mono_colors;
  p.colors = mono ? PullColors{0x07, 0x70, 0x07, 0x07, 0x07} : PullColors{0x70, 0x07, 0x78, 0x70, 0x70};
  p.help_row = video::Rows();
  p.left_handed = d.settings.left_handed();
  return p;
}

void SetupMenus(Designer& d) {
  // The menus need a few kilobytes; the heap budget says whether they fit.
  constexpr size_t kMenuBytes = 8192;
  if (zynex::HeapLargestBlock() < kMenuBytes) {
    d.loop.menus_built = false;
    Notice(d,
           "There is not enough memory to setup the Tessora?! Menu System.;No menus will appear when you press the "
           "F10 key. CENTERTEXT");
    return;
  }
  d.loop.menus_built = true;
}

void ArmMouseMode(Designer& d, uint8_t code, bool one_shot) {
  if (d.hooks.arm_mouse_mode) {
    d.hooks.arm_mouse_mode(d, code, one_shot);
    return;
  }
  d.mouse.mode = code == kEscape ? static_cast<uint8_t>(kNoCommand) : code;
  d.mouse.one_shot = one_shot && code != kEscape;
}

uint8_t RunF10Menu(Designer& d) {
  if (!d.loop.menus_built || d.loop.help_on_display) return kNoCommand;
  PullDownMenus menus = BuildMenus(d);
  // The mouse mode rests while the menu runs; the pointer comes back where it was.
  const uint8_t mode = d.mouse.mode;
  const bool one_shot = d.mouse.one_shot;
  int px = 1, py = 1;
  if (d.mouse.enabled) {
    zynex::GetMousePosition(px, py);
    d.mouse.mode = kNoCommand;
  }
  const PullResult r = menus.Run(0);
  if (d.mouse.enabled) {
    d.mouse.mode = mode;
    d.mouse.one_shot = one_shot;
    zynex::SetMousePosition(px, py);
  }
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
  const MenuItemDef* item = MenuItemByNumber(r.item);
  if (r.how == PullResult::kEscape || !item) return kNoCommand;
  if (item->mouse_mode_item) {
    ArmMouseMode(d, item->code, IsOneShotCommand(item->code));
    return kNoCommand;
  }
  if (r.how == PullResult::kClick && (IsMouseModeCommand(item->code) || IsOneShotCommand(item->code))) {
    ArmMouseMode(d, item->code, IsOneShotCommand(item->code));
    return kNoCommand;
  }
  return item->code;
}

}  // namespace tessora
