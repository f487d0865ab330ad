// The menu area commands: Define Menu Area, New Bar Color, Quiz Moving Bar,
// Show Menu Area and Test Menu, and the empty-menu check installed for the
// save commands.
#include <memory>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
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

// The area shown in reverse video for the object's lifetime.
MarkedArea Reversing(Designer& d, const zynex::ImageRect& r) { return {d, r.left, r.top, r.right, r.bottom, true}; }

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

// The light bar runs down the menu area's rows on the view.
void QuizMovingBar(Designer& d) {
  const ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  const zynex::ImageRect m = s.menu;
  Compose(d);
  for (int row = m.top; row <= m.bottom; ++row) {
    uint8_t saved[kScreenWidth];
    for (int col = m.left; col <= m.right; ++col)
      if (uint8_t* c = ViewCell(d, col, row)) {
        saved[col - m.left] = c[1];
        c[1] = s.bar_attr;
      }
    Pause(kQuizStepMs);
    for (int col = m.left; col <= m.right; ++col)
      if (uint8_t* c = ViewCell(d, col, row)) c[1] = saved[col - m.left];
  }
  video::Refresh();
}

void NewBarColor(Designer& d) {
  ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  const uint8_t current = s.attr;
  if (s.bar_attr == 0) s.bar_attr = ProposedBarAttr(design::Attr(s.cursor_col, s.cursor_row));
  s.attr = s.bar_attr;
  if (s.status_visible()) {
    std::string line = " Select attribute for light bars...";
    line.resize(kStatusAttrCol - 1, ' ');
    line = line.substr(0, kStatusAttrCol - 1) + "Attribute";
    d.view.status_override = line;
    d.view.override_attr = true;
    Compose(d);
  }
  d.commands.Run(d, kColorChart);
  d.view.status_override.clear();
  d.view.override_attr = false;
  s.bar_attr = s.attr;
  s.attr = current;
  QuizMovingBar(d);
  d.MarkModified();
}

void DefineMenuArea(Designer& d, MenuArea& st) {
  ScreenState& s = d.screen;
  ShowPending(d, "MENU PENDING........................");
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
      uint8_t answer = 0;
      {
        const MarkedArea shown = Reversing(d, rect);
        const MessageTop top(MessageTopAwayFrom(rect, s.rows, kDefineRoom));
        answer = Ask(d, "Menu Area OK?  CENTERTEXT", "BUTTONS= Yes   No");
      }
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
  ClearPending(d);
}

void ShowMenuArea(Designer& d) {
  if (!d.screen.menu_defined) return;
  const MarkedArea shown = Reversing(d, d.screen.menu);
  WaitForKeyOrButton();
}

void TestMenu(Designer& d, MenuArea& st) {
  ScreenState& s = d.screen;
  if (!s.menu_defined) return;
  if (!MenuAreaHasText(d)) {
    Notice(d, "The Menu Area has nothing in it!");
    return;
  }
  const zynex::ImageRect m = s.menu;
  Compose(d);
  const PanelOpen panel(d);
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
  d.commands.Register(kDefineMenu, [st](Designer& dd) { DefineMenuArea(dd, *st); });
  d.commands.Register(kNewBarColor, NewBarColor);
  d.commands.Register(kQuizBar, QuizMovingBar);
  d.commands.Register(kShowMenuArea, ShowMenuArea);
  d.commands.Register(kTestMenu, [st](Designer& dd) { TestMenu(dd, *st); });
  d.hooks.empty_menu_check = EmptyMenuCheck;
}

}  // namespace tessora
