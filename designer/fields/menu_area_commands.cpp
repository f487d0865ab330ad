// The menu area commands: Define Menu Area, New Bar Color, Quiz Moving Bar,
// Show Menu Area and Test Menu, and the empty-menu check installed for the
// save commands.
#include <memory>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "designer/fields/menu_area.h"
#include "designer/fields/register.h"
#include "designer/tools/area.h"
#include "designer/tools/tools.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

constexpr int kDefineRoom = 6, kReportRoom = 8;
constexpr int kQuizStepMs = 100;
// While the light-bar attribute is chosen, its sample follows the prompt on
// the status row.
constexpr std::string_view kBarPrompt = " Select attribute for light bars...";
constexpr int kStatusAttrCol = static_cast<int>(kBarPrompt.size()) + 2;

// State the menu commands keep between runs.
struct MenuArea {
  Tools tools;   // area marking and the pending-action text
  int seed = 1;  // choice the next test starts on
};

Point Cursor(const Designer& d) { return {d.screen.cursor_col, d.screen.cursor_row}; }

// Swaps foreground and background of every cell of the area (twice undoes it).
void ReverseArea(const zynex::ImageRect& r) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) video::PutAttr(col, row, Reversed(video::Attr(col, row)));
}

// Waits `ms` milliseconds; keys and clicks that arrive meanwhile stay queued.
void Pause(int ms) {
  const uint64_t until = zynex::ClockMs() + static_cast<uint64_t>(ms);
  zynex::ShowVideo();
  while (zynex::ClockMs() < until) zynex::WaitForInput(1);
}

// Sets the message box's top row for the questions asked while it lives; the
// dialog's own setting comes back after them.
class MessageTop {
 public:
  explicit MessageTop(int top) : before_(zynex::Dialogs().box.top_row) { zynex::Dialogs().box.top_row = top; }
  ~MessageTop() { zynex::Dialogs().box.top_row = before_; }
  MessageTop(const MessageTop&) = delete;
  MessageTop& operator=(const MessageTop&) = delete;

 private:
  int before_;
};

void QuizMovingBar(Designer& d) {
  const ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  const zynex::ImageRect m = s.menu;
  for (int row = m.top; row <= m.bottom; ++row) {
    uint8_t saved[kScreenWidth];
    for (int col = m.left; col <= m.right; ++col) saved[col - m.left] = video::Attr(col, row);
    for (int col = m.left; col <= m.right; ++col) video::PutAttr(col, row, s.bar_attr);
    Pause(kQuizStepMs);
    for (int col = m.left; col <= m.right; ++col) video::PutAttr(col, row, saved[col - m.left]);
  }
  video::Refresh();
}

void NewBarColor(Designer& d) {
  ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  if (s.status_visible()) {
    DrawStatusLine(d);  // the design row under it is kept aside before its row is written over
    const uint8_t attr = StatusAttr(d);
    video::Fill(1, s.status_row, kScreenWidth, s.status_row, ' ', attr);
    video::Write(1, s.status_row, kBarPrompt, attr);
    video::Write(kStatusAttrCol, s.status_row, "Attribute", attr);
  }
  const uint8_t current = s.attr;
  if (s.bar_attr == 0) s.bar_attr = ProposedBarAttr(video::Attr(s.cursor_col, s.cursor_row));
  s.attr = s.bar_attr;
  if (s.status_visible())
    for (int c = kStatusAttrCol; c <= kStatusAttrCol + 8; ++c) video::PutAttr(c, s.status_row, s.attr);
  d.commands.Run(d, kColorChart);
  s.bar_attr = s.attr;
  s.attr = current;
  DrawStatusLine(d);
  QuizMovingBar(d);
  d.MarkModified();
}

void DefineMenuArea(Designer& d, MenuArea& st) {
  ScreenState& s = d.screen;
  ShowPending(d, st.tools, "MENU PENDING........................");
  HideStatusLine(d);
  const AreaResult area = DefineArea(d, st.tools, {kDefineMenu, false, false}, SnapToBoxCorner(d, Cursor(d)));
  if (!area.escaped()) {
    if (area.anchor == area.free) {
      if (s.menu_defined) {
        TakeSnapshot(d);
        SwitchMenuOff(s);
        d.MarkModified();
      }
    } else {
      const Rect r = area.rect();
      const zynex::ImageRect rect{r.left, r.top, r.right, r.bottom};
      ReverseArea(rect);
      uint8_t answer = 0;
      {
        const MessageTop top(MessageTopAwayFrom(rect, s.rows, kDefineRoom));
        answer = Ask(d, "Menu Area OK?  CENTERTEXT", "BUTTONS= Yes   No");
      }
      ReverseArea(rect);
      if (answer == 'Y') {
        TakeSnapshot(d);
        s.menu = rect;
        s.menu_defined = true;
        NewBarColor(d);
        st.seed = 1;
      } else if (answer == 'N' && s.menu_defined) {
        // The earlier menu goes; Undo brings it back.
        TakeSnapshot(d);
        SwitchMenuOff(s);
      }
      if (s.menu_defined) d.MarkModified();
    }
  }
  DrawStatusLine(d);
  ClearPending(d, st.tools);
}

void ShowMenuArea(Designer& d) {
  if (!d.screen.menu_defined) return;
  ReverseArea(d.screen.menu);
  WaitForKeyOrButton();
  ReverseArea(d.screen.menu);
}

void TestMenu(Designer& d, MenuArea& st) {
  ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  if (!MenuAreaHasText(d)) {
    Notice(d, "The Menu Area has nothing in it!");
    return;
  }
  const zynex::ImageRect m = s.menu;
  zynex::PushWindow(m.left, m.top, m.right, m.bottom);
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  zynex::MenuState& menu = zynex::Menu();
  menu.starting_choice = static_cast<int16_t>(st.seed);
  zynex::RunMenu(m.left, m.top, m.right, m.bottom, s.bar_attr & 0x0F, static_cast<uint8_t>(s.bar_attr >> 4));
  zynex::ClearError();
  MenuOutcome out{menu.choice_number, menu.choice_char, st.seed, menu.exit_key, menu.choice_text};
  if (out.choice > 0) st.seed = out.seed = out.choice;
  {
    const MessageTop top(MessageTopAwayFrom(m, s.rows, kReportRoom));
    Notice(d, MenuReport(out));
  }
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  MoveCursorTo(d, s.cursor_col, s.cursor_row);
}

}  // namespace

void RegisterMenuAreaCommands(Designer& d) {
  auto st = std::make_shared<MenuArea>();
  // The Status screen names the pending menu definition; other commands'
  // pending texts come from the hook installed before.
  auto pending = d.hooks.pending_action;
  d.hooks.pending_action = [st, pending](const Designer& dd) {
    if (!st->tools.pending.empty()) return st->tools.pending;
    return pending ? pending(dd) : std::string();
  };
  d.commands.Register(kDefineMenu, [st](Designer& dd) { DefineMenuArea(dd, *st); });
  d.commands.Register(kNewBarColor, NewBarColor);
  d.commands.Register(kQuizBar, QuizMovingBar);
  d.commands.Register(kShowMenuArea, ShowMenuArea);
  d.commands.Register(kTestMenu, [st](Designer& dd) { TestMenu(dd, *st); });
  d.hooks.empty_menu_check = EmptyMenuCheck;
}

}  // namespace tessora
