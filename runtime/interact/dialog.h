// Dialog engine: message boxes, string menus and the progress window.
//
// A caller passes plain strings; directives written into them decide the
// layout and how the box is answered:
//   message  lines separated by ";", " CENTERTEXT", "TIMEOUT=n" (seconds),
//            colour control characters 0..5 inside a line;
//   options  "" any key; "\0" / "\1" draw and return at once (the box stays
//            until the next call); "\2" "\3" "\4" any key with the
//            " Press any key... " prompt (3 scrolls it, 4 shows it in the
//            frame colours exchanged); "BUTTONS= Yes No" a button bar; any
//            other string lists the accepted keys;
//   menu     items separated by ";" with "[x]" / "[[x]]" hot letters,
//            " CENTERTEXT", " STAYON", " HEADING=\"text\"" or " HEADING";
//            a string without a separator is a one-line menu.
// The pure parsers and layout functions below do no screen work, so they can
// be tested and fuzzed on their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zynex/runtime/ground/codepage.h>

namespace zynex {

// Position value meaning "centre on the screen".
inline constexpr int kDialogCentre = 255;

// Help contexts the library sets while a dialog waits for an answer.
enum : uint8_t { kHelpNone = 0, kHelpDialog = 2, kHelpPickList = 4 };

// Widest text a message box can hold on an 80-column screen (frame and the
// blank column on each side take the other four columns).
inline constexpr int kMaxMessageWidth = 76;
inline constexpr size_t kMaxButtons = 16;
inline constexpr size_t kMaxMenuItems = 50;

// ---------------------------------------------------------------------------
// Pure parsers and layout

// The text of a message with its directives taken out.
struct MessageText {
  std::vector<std::string> lines;  // colour control characters 0..5 kept
  bool centre = false;             // CENTERTEXT given, or a single line
  int timeout = 0;                 // seconds, 0 = none
};
MessageText ParseMessage(std::string_view message);

// Columns a line takes: control characters 0..5 take none.
int VisibleWidth(std::string_view line);

// The attribute after colour control character `code` (0..5) in a line
// whose characters start with `base`: 1 bright, 2 normal foreground,
// 3 the highlight foreground, 4 blinking, 5 foreground and background
// exchanged, 0 back to `base`.
uint8_t ApplyColourCode(uint8_t base, uint8_t current, uint8_t code, uint8_t highlight_fg);

enum class BoxKind : uint8_t {
  AnyKey,          // "": any key or a click closes it, no prompt
  LeaveOpen,       // "\0": drawn and left; the cursor comes back
  LeaveOpenHidden, // "\1": the same with the cursor left hidden
  Prompt,          // "\2": any key, " Press any key... " in the bottom frame
  PromptScroll,    // "\3": the same, the prompt scrolls
  PromptInverse,   // "\4": the same in the frame colours exchanged
  Buttons,         // "BUTTONS=..."
  Keys,            // any other string: the keys it holds are the answers
};

struct MessageOptions {
  BoxKind kind = BoxKind::AnyKey;
  std::vector<std::string> buttons;  // words, at most kMaxButtons
  std::string keys;                  // BoxKind::Keys: accepted keys, upper case
};
MessageOptions ParseOptions(std::string_view options);

inline constexpr char kPressAnyKey[] = " Press any key... ";

struct ButtonPlace {
  int col = 0;          // column of its leading blank
  int width = 0;        // word + 2 blanks
  std::string word;     // as shown (may be cut to fit)
  uint8_t hot = 0;      // upper-case first character
};

// Where everything of a message box goes (1-based screen coordinates).
struct MessageLayout {
  int width = 0;                   // text width w
  int left = 0;                    // first text column
  int frame_left = 0, frame_right = 0;
  int top = 0, bottom = 0;         // frame rows
  std::vector<std::string> lines;  // the lines shown (cut to the width, at most what fits)
  std::vector<int> line_cols;      // column of each line
  int button_row = 0;              // 0: no buttons
  std::vector<ButtonPlace> buttons;
  int prompt_col = 0;              // 0: no prompt
};
// `rows` is the number of display rows, `top_setting` the message box top
// row setting (kDialogCentre to centre).
MessageLayout LayoutMessage(const MessageText& text, const MessageOptions& options, int rows,
                            int top_setting, bool button_shadows);

// One item of a string menu, brackets resolved.
struct MenuItemText {
  std::string text;            // as shown
  std::vector<int> hot;        // positions in `text` drawn in the hot-letter colour
  uint8_t hot_char = 0;        // upper-case hot letter of the item (first marked), 0 none
};

struct MenuSpec {
  std::vector<MenuItemText> items;  // one item for a one-line menu
  bool one_line = false;
  bool centre = false;
  bool stay_on = false;
  bool heading_given = false;       // HEADING appeared
  bool heading_has_text = false;    // ... with a quoted text
  std::string heading;
};
MenuSpec ParseMenuString(std::string_view menu, char separator = ';');
MenuItemText ParseMenuItem(std::string_view item);

// String menu settings (library-wide; see StringMenuLayout for placement).
struct StringMenuSettings {
  int col = kDialogCentre, row = kDialogCentre;  // top-left of the box
  uint8_t frame_style = 1;                       // 0 = no frame
  std::string heading;                           // used by a bare HEADING directive
  char separator = ';';
  int margin = 0;                                // blanks on each side of the items
  uint8_t normal_fg = 0, normal_bg = 7, bar_fg = 15, bar_bg = 0;
  uint8_t hot_fg = 4, hot_bg = 7;
  int initial_choice = 1;                        // item the next menu starts on
};

struct StringMenuLayout {
  int box_left = 0, box_top = 0, box_right = 0, box_bottom = 0;
  bool framed = false;
  int heading_row = 0;                    // 0: no heading shown
  int heading_col = 0;
  std::string heading;                    // cut to the box
  int item_left = 0, item_right = 0;      // the menu rectangle
  int item_top = 0, item_bottom = 0;
  std::vector<int> item_cols;             // column of each item's text
};
enum class MenuLayoutError { None, TooMany, TooWide };
// Lays out the menu; on an error `limit` receives the most items allowed.
MenuLayoutError LayoutStringMenu(const MenuSpec& parsed, const std::string& heading,
                                 const StringMenuSettings& settings, int rows,
                                 StringMenuLayout& out, int* limit = nullptr);

// A progress title with WITHSCALE taken out.
struct ProgressTitle {
  std::string title;
  bool with_scale = false;
};
ProgressTitle ParseProgressTitle(std::string_view title);

// The scale line of the progress window for an inner width ("" below 11).
std::string ProgressScale(int inner_width);
// Cells of the bar after `done` of `total` steps on a bar `width` cells long:
// returns half cells (so a value of 2 x width is a full bar).
int ProgressHalfCells(long done, long total, int width, bool half_cells);

// ---------------------------------------------------------------------------
// Settings and state

struct MessageBoxSettings {
  int top_row = kDialogCentre;   // row of the top frame line, or centred
  uint8_t frame_style = 1;
  uint8_t frame_fg = 0, frame_bg = 7, text_fg = 0, text_bg = 7;
  uint8_t button_fg = 0, button_bg = 7, selected_fg = 15, selected_bg = 0;
  uint8_t highlight_fg = 15;     // colour control character 3
  bool button_shadows = false;
  bool keep_boxes = false;       // boxes left open stay across calls
};

struct StringMenuResult {
  uint16_t choice = 0;           // item number (1-based), 0 = nothing chosen or an error
  uint8_t key = ' ';             // the hot letter, blank when nothing was chosen
  std::string text;              // the item as shown, blanks trimmed
};

struct ProgressSettings {
  uint8_t bar_char = 221;        // 221 advances in half cells (219 full, 221 half)
  uint8_t frame_fg = 0, frame_bg = 7, bar_fg = 1, bar_bg = 7;
};

struct DialogState {
  MessageBoxSettings box;
  StringMenuSettings menu;
  StringMenuResult result;
  ProgressSettings progress;
  uint8_t help_context = kHelpNone;
  bool dbase_coordinates = false;  // setters take (row, column) counted from 0
  // Window stack depth right after each box / STAYON menu left on screen.
  std::vector<size_t> open_boxes;
  std::vector<size_t> open_menus;
  // Progress window in use.
  bool progress_on = false;
  long progress_total = 0, progress_done = 0;
  int progress_left = 0, progress_row = 0, progress_width = 0;
  size_t progress_depth = 0;
};

DialogState& Dialogs();
// Start-up values; nothing on the screen is touched.
void ResetDialogState();

// ---------------------------------------------------------------------------
// Message boxes

// Shows the message and waits as the options say. Returns the upper-case hot
// letter of the chosen button, the key that ended the box (upper case; an
// extended key as 128 + scan code), 27 for Esc or a right-button release on a
// button box, or 0 when the box does not wait or timed out. An empty message
// shows nothing and returns 0.
uint8_t MessageBox(std::string_view message, std::string_view options = {});

void SetMessageColors(uint8_t frame_fg, uint8_t frame_bg, uint8_t text_fg, uint8_t text_bg);
void SetButtonColors(uint8_t button_fg, uint8_t button_bg, uint8_t selected_fg, uint8_t selected_bg);
void SetMessageTop(int row);  // kDialogCentre centres
void SetButtonShadows(bool on);
void SetHighlightColor(uint8_t fg);
void SetKeepBoxes(bool on);
// Removes the last box left open by options "\0" / "\1".
void RemoveLastBox();
size_t BoxesOpen();

// ---------------------------------------------------------------------------
// String menus

// Runs the menu; the outcome is in MenuResult() (and the moving-bar menu's
// own state). Error 220 when the menu has too many items or is too wide.
void StringMenu(std::string_view menu);
const StringMenuResult& MenuResult();

void SetMenuPosition(int col, int row, uint8_t frame_style, std::string_view heading);
void SetMenuColors(uint8_t normal_fg, uint8_t normal_bg, uint8_t bar_fg, uint8_t bar_bg);
void SetHotLetterColors(uint8_t fg, uint8_t bg);
void SetMenuSeparator(char separator);
void SetMenuMargin(int margin);
// The item the next string menu opens on (only the next: StringMenu puts it
// back to 1). An item the menu does not have opens on the first.
void SetMenuInitialChoice(int item);
// Removes the last menu box left on screen by STAYON.
void RemoveMenuBox();
size_t MenusOpen();

// ---------------------------------------------------------------------------
// Progress window

// Opens the window for `total` steps. WITHSCALE in the title shows the
// percentage scale above the bar (the word is not shown). `inner_width` 0
// chooses a width from the title.
void ProgressStart(long total, std::string_view title, int inner_width = 0);
void ProgressStep();
void ProgressEnd();

// ---------------------------------------------------------------------------
// Library-wide

uint8_t HelpContext();
// With the dBASE coordinate option on, positions given to the dialog and
// pick-list setters are (row, column) counted from 0.
void SetDbaseCoordinates(bool on);
bool DbaseCoordinates();

}  // namespace zynex
