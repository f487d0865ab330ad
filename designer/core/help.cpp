#include "designer/core/help.h"

#include <algorithm>

#include "designer/core/commands.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

constexpr int kPageRows = 25;

struct Column {
  const char* heading;
  Group group;
};

struct Page {
  Column left, right;
};

// Indexed by page number less one, so these are pages 1 to 4; the page after them is
// kGeneralLines.
constexpr Page kPages[] = {
    {{"FILE", Group::File}, {"SYSTEM", Group::System}},
    {{"SCREEN", Group::Screen}, {"LINES", Group::Lines}},
    {{"DATA FIELDS AND DATABASES", Group::Data}, {"TEXT", Group::Text}},
    {{"CURSOR", Group::Cursor}, {"COLORS", Group::Colors}},
};

const char* const kGeneralLines[] = {
    "MENUS",
    "  F10 or the right mouse button opens the menu bar; the arrow keys choose,",
    "  Enter runs the command under the bar, Esc closes a list, then the menu.",
    "  A command's key, pressed while the menu is open, runs it at once.",
    "MOUSE",
    "  A click moves the cursor. Choosing an area command from the menu with",
    "  the mouse, or from Cursor, Mouse Mode Settings, makes it the mouse mode:",
    "  the pointer shows its letter and a drag with the left button runs it.",
    "  ESC clears the mouse mode.",
    "TYPING",
    "  T starts Text Mode. With the type-ahead option (Customize, I) typing two",
    "  keys quickly starts Text Mode with both. Otherwise a letter is a command.",
    "SHIFT",
    "  Shift-F, Shift-K, Shift-L, Shift-R and Shift-Alt-L are the upper-case",
    "  letters; Shift with the arrows moves to the screen edges.",
    "KEYS THE TERMINAL CANNOT SEND",
    "  Every command is in the F10 menu. Esc then a digit is a function key:",
    "  Esc 1 is F1 .. Esc 0 is F10; Esc then a shifted digit (! .. ) is Shift",
    "  with it. Esc typed just before a letter is Alt with it.",
    "",
    "MENUS OF THE SCREEN: Alt-B defines, Q quizzes, Ctrl-Q tests, Ctrl-B shows,",
    "Alt-Q sets the bar colour.",
};

std::string Entry(const CommandRow& row) {
  std::string key = row.key;
  if (key.size() < 11) key.resize(11, ' ');
  return key + " " + row.name;
}
std::string Entry(int code) { return Entry(Info(code)); }

std::vector<std::string> GroupLines(const Column& c) {
  std::vector<std::string> lines{c.heading};
  for (const CommandRow& row : CommandRows())
    if (row.group == c.group && *row.name) lines.push_back("  " + Entry(row));
  if (c.group == Group::Screen) {
    // The menu commands are short enough to share the page.
    lines.push_back("");
    lines.push_back("MENUS");
    for (const CommandRow& row : CommandRows())
      if (row.group == Group::Menus) lines.push_back("  " + Entry(row));
  }
  if (c.group == Group::Cursor) {
    for (int code : {kUp, kDown, kLeft, kRight, kEnter}) lines.push_back("  " + Entry(code));
  }
  return lines;
}

// Overwrites part of the rows without changing their length. `col` counts from 1 but `first` is a
// row index from 0: col 3, first 2 starts at index 2 of the third row. Lines that would reach the
// bottom frame row are dropped, and text too long for the row is cut at its end.
void Place(std::vector<std::string>& rows, int col, int first, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size() && first + static_cast<int>(i) < kPageRows - 1; ++i) {
    std::string& row = rows[static_cast<size_t>(first) + i];
    const std::string& s = lines[i];
    row.replace(static_cast<size_t>(col - 1), std::min(s.size(), row.size() - static_cast<size_t>(col - 1)),
                s.substr(0, row.size() - static_cast<size_t>(col - 1)));
  }
}

}  // namespace

std::vector<std::string> HelpPageRows(int page) {
  page = std::clamp(page, 1, kHelpPages);
  std::vector<std::string> rows(kPageRows, std::string(kScreenWidth, ' '));
  // Frame with the title in the top line and the keys in the bottom line.
  const std::string title = " TESSORA HELP  -  page " + std::to_string(page) + " of 5 ";
  rows[0] = "\xc9" + std::string(kScreenWidth - 2, '\xcd') + "\xbb";
  rows[0].replace(static_cast<size_t>((kScreenWidth - title.size()) / 2), title.size(), title);
  for (int r = 1; r < kPageRows - 1; ++r) {
    rows[static_cast<size_t>(r)][0] = '\xba';
    rows[static_cast<size_t>(r)][kScreenWidth - 1] = '\xba';
  }
  const std::string foot = " Esc: leave help   any other key: next page ";
  rows[kPageRows - 1] = "\xc8" + std::string(kScreenWidth - 2, '\xcd') + "\xbc";
  rows[kPageRows - 1].replace(static_cast<size_t>((kScreenWidth - foot.size()) / 2), foot.size(), foot);
  if (page <= 4) {
    const Page& p = kPages[page - 1];
    const std::vector<std::string> left = GroupLines(p.left);
    size_t width = 0;
    for (const std::string& l : left) width = std::max(width, l.size());
    Place(rows, 3, 2, left);
    // The right column keeps a blank column before the frame.
    const std::vector<std::string> right = GroupLines(p.right);
    size_t right_width = 0;
    for (const std::string& l : right) right_width = std::max(right_width, l.size());
    Place(rows, std::min(3 + static_cast<int>(width) + 2, kScreenWidth - 1 - static_cast<int>(right_width)), 2, right);
  } else {
    std::vector<std::string> lines(std::begin(kGeneralLines), std::end(kGeneralLines));
    Place(rows, 3, 2, lines);
  }
  return rows;
}

void DrawHelpPage(const Designer& d, int page) {
  const std::vector<std::string> rows = HelpPageRows(page);
  const uint8_t frame = d.current.mono_colors ? 0x0F : 0x1E;
  const uint8_t text = d.current.mono_colors ? 0x07 : 0x1F;
  for (int r = 0; r < kPageRows; ++r) {
    const bool edge = r == 0 || r == kPageRows - 1;
    for (int c = 0; c < kScreenWidth; ++c) {
      const uint8_t ch = static_cast<uint8_t>(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      // The colour goes by position, not by character, so the title and the key line take the
      // frame colour too.
      const bool frame_cell = edge || c == 0 || c == kScreenWidth - 1;
      video::Put(c + 1, r + 1, ch, frame_cell ? frame : text);
    }
  }
}

void ShowHelp(Designer& d) {
  zynex::HideMouse();
  const bool cursor_hidden = video::CursorHidden();
  video::HideCursor();
  zynex::PushWindow(1, 1, kScreenWidth, std::max(kPageRows, d.screen.rows));
  // Remembers whether the screen was really saved; without that, the pop at the end would have no
  // matching push.
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  d.loop.help_on_display = true;
  int page = 1;
  for (;;) {
    DrawHelpPage(d, page);
    const uint8_t code = NextCommand(d);
    // A click or an empty result does not turn the page; the same one is drawn again.
    if (code == kMouseClick || code == kNoCommand) continue;
    if (code == kEscape) break;
    // Wraps round: page 4 gives 4 % 5 + 1 = 5, and page 5 gives 0 + 1 = 1.
    page = page % kHelpPages + 1;
  }
  d.loop.help_on_display = false;
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
  if (!cursor_hidden) video::ShowCursor();
  zynex::ShowMouse();
}

}  // namespace tessora
