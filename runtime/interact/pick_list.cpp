// The pick list engine: one framed, scrolling list for every choice of one
// (or, tagging, several) items; also the pick-list unit's state and setters.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/pick.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"
#include "runtime/ground/units.h"

namespace zynex {

using namespace dialog_detail;

namespace {

// Settings shared by the setters here and by the file picker, which changes them through Picks()
// for the length of one run.
PickState g_pick;

// Zone codes: item rows (base + visible row index), the scroll lines.
constexpr uint16_t kZoneItem = 0x0100;
// These codes are also above kZoneItem, so Handle has to test for them before it treats a code as
// an item row.
constexpr uint16_t kZoneScrollUp = 0x0201, kZoneScrollDown = 0x0202;
// A pause this long ends a letter search; typing on before it continues it.
constexpr uint32_t kSearchTicks = 18;
// While the button is held on a scroll line, one line every this many ticks.
constexpr int32_t kScrollRepeatTicks = 2;
constexpr uint8_t kCheckMark = 251;

// One run of a list: construct, optionally preset marks, call Run, then read the marks. marks_ and
// order_ describe the same set, one by position and one by time of marking, so a change to one
// needs the matching change to the other.
class PickRun {
 public:
  PickRun(const PickItemText& item, int count, bool tagging)
      : item_(item), count_(count), tagging_(tagging), marks_(static_cast<size_t>(std::max(count, 0))) {}

  // 1..count, or one of the kPick values; with tagging a positive value
  // means the marks are the answer.
  int Run();
  // Numbers out of range and repeats are skipped, so order_ holds a marked item once: {3, 3, 9} on
  // a list of five marks only item 3.
  void Preset(const std::vector<int>& marked) {
    for (int i : marked)
      if (i >= 1 && i <= count_ && !marks_[static_cast<size_t>(i - 1)]) {
        marks_[static_cast<size_t>(i - 1)] = true;
        order_.push_back(i);
      }
  }
  void OnMarksChanged(const PickMarksChanged& changed) { changed_ = changed; }
  // The marked items in the order they were marked.
  const std::vector<int>& Order() const { return order_; }
  // Walks the marks by position, so the result is in list order whatever the order of marking.
  std::vector<int> Marked() const {
    std::vector<int> out;
    for (size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i]) out.push_back(static_cast<int>(i) + 1);
    return out;
  }

 private:
  void Place();
  void Draw();
  void MoveTo(int index);
  void ScrollBy(int delta);
  void HoldScroll(int delta);
  void Toggle();
  bool Search(uint8_t ch);
  int Find(const std::string& prefix, int from) const;
  std::string Text(int index) const { return item_ ? item_(index + 1) : std::string(); }
  // A value ends the list.
  bool Handle(const KeyMouseEvent& ev, int& result);

  // Only a reference: the caller's function has to live until the run is over.
  const PickItemText& item_;
  int count_;
  bool tagging_;
  // Indexed from 0, whereas order_ holds item numbers counted from 1.
  std::vector<bool> marks_;
  std::vector<int> order_;
  PickMarksChanged changed_;
  PickWindow w_;
  bool shadow_ = false;
  int visible_ = 1;
  // Zero-based indexes of the item under the bar and of the top visible row. The moves keep first_
  // <= current_ < first_ + visible_.
  int current_ = 0, first_ = 0;
  // Upper-case letters typed so far in the search; empty when the next key must start a new one.
  std::string prefix_;
  uint32_t last_search_ = 0;
};

// Fits the window on the screen: at least one item row and one text column.
void PickRun::Place() {
  // Works on a copy, so fitting it to the screen does not alter the shared settings.
  w_ = g_pick.window;
  shadow_ = (w_.frame_style & 0x80) != 0;
  const int rows = DisplayRows();
  w_.left = std::clamp(w_.left, 1, 77);
  // The left limit of 77 leaves room for this minimum: the frame, the mark column and one text
  // column, ending at column 80.
  w_.right = std::clamp(w_.right, w_.left + 3, 80);
  w_.top = std::clamp(w_.top, 1, std::max(rows - 2, 1));
  w_.bottom = std::clamp(w_.bottom, w_.top + 2, rows);
  // The frame takes two rows: top 2 and bottom 20 leave 17 item rows.
  visible_ = w_.bottom - w_.top - 1;
}

// Repaints frame and rows entirely from the current state, so the moves change indexes first and
// then call it.
void PickRun::Draw() {
  const uint8_t normal = Attr(w_.normal_fg, w_.normal_bg);
  const uint8_t bar = Attr(w_.bar_fg, w_.bar_bg);
  PointerHidden hidden;
  FrameCells(w_.left, w_.top, w_.right, w_.bottom, w_.frame_style, normal);
  const int inner = w_.right - w_.left - 1;
  if (!w_.heading.empty()) {
    const std::string head = w_.heading.substr(0, static_cast<size_t>(inner));
    PutCells(w_.left + 1 + (inner - static_cast<int>(head.size())) / 2, w_.top, head, normal, w_.right - 1);
  }
  // The marks on the right frame line tell that items remain above or below the view. They come
  // after FrameCells, which would paint over them.
  if (first_ > 0) PutCell(w_.right, w_.top + 1, 30, normal);
  if (first_ + visible_ < count_) PutCell(w_.right, w_.bottom - 1, 31, normal);
  for (int r = 0; r < visible_; ++r) {
    const int index = first_ + r;
    const int row = w_.top + 1 + r;
    const uint8_t attr = index == current_ ? bar : normal;
    FillCells(w_.left + 1, row, w_.right - 1, row, ' ', attr);
    // A list shorter than the window leaves its lower rows blank.
    if (index >= count_) continue;
    if (tagging_ && marks_[static_cast<size_t>(index)]) PutCell(w_.left + 1, row, kCheckMark, attr);
    PutCells(w_.left + 2, row, Text(index), attr, w_.right - 1);
  }
}

// Clamps the target, so paging past an end stops on the first or last item. The view moves only as
// far as needed: with 5 rows and first_ = 0, moving to index 7 makes first_ 3.
void PickRun::MoveTo(int index) {
  current_ = std::clamp(index, 0, count_ - 1);
  if (current_ < first_) first_ = current_;
  if (current_ >= first_ + visible_) first_ = current_ - visible_ + 1;
  Draw();
}

// Moves the view by a line, taking the bar along where it would leave it.
void PickRun::ScrollBy(int delta) {
  // The furthest the view may go without blank rows at its end: 10 items in 4 rows give 6, and a
  // list that fits gives 0.
  const int last_first = std::max(count_ - visible_, 0);
  const int moved = std::clamp(first_ + delta, 0, last_first);
  // With the view already at its end, the bar itself moves, so the last items can still be reached
  // by scrolling.
  if (moved == first_) {
    MoveTo(current_ + delta);
    return;
  }
  first_ = moved;
  current_ = std::clamp(current_, first_, first_ + visible_ - 1);
  Draw();
}

// Scrolls one line at once, then again after each wait for as long as the left button stays down.
void PickRun::HoldScroll(int delta) {
  ScrollBy(delta);
  while (LeftButtonDown()) {
    WaitForInput(kScrollRepeatTicks);
    // The button may have been released during the wait; without this second test the list would
    // move one line too far.
    if (!LeftButtonDown()) break;
    ScrollBy(delta);
  }
  ClearMouseEvent();  // presses reported while the button was held
}

// Flips the mark under the bar and keeps order_ in step. An item marked again after being unmarked
// goes to the end of the order.
void PickRun::Toggle() {
  marks_[static_cast<size_t>(current_)] = !marks_[static_cast<size_t>(current_)];
  if (marks_[static_cast<size_t>(current_)]) order_.push_back(current_ + 1);
  else order_.erase(std::find(order_.begin(), order_.end(), current_ + 1));
  // The callback gets the new count before the bar moves on.
  if (changed_) changed_(static_cast<int>(order_.size()));
  // MoveTo redraws as part of moving; on the last item the bar stays, so the changed mark needs
  // its own Draw.
  if (current_ + 1 < count_) MoveTo(current_ + 1);
  else Draw();
}

// Looks at each item once, starting at `from` and wrapping round: with 5 items and from = 3 the
// order is 3, 4, 0, 1, 2. Leading blanks in an item are ignored, and the prefix must already be in
// upper case.
int PickRun::Find(const std::string& prefix, int from) const {
  for (int k = 0; k < count_; ++k) {
    const int i = (from + k) % count_;
    const std::string text = Text(i);
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (CountryUpCase(std::string_view(text).substr(start, prefix.size())) == prefix) return i;
  }
  return -1;
}

bool PickRun::Search(uint8_t ch) {
  const uint32_t now = TickCount();
  const bool continuing = !prefix_.empty() && now - last_search_ <= kSearchTicks;
  last_search_ = now;
  const char up = static_cast<char>(CountryUpCase(ch));
  if (continuing) {
    // A longer prefix is tried from the current item itself, since that item may still match:
    // after "B" stopped on "Banana", adding "A" stays there.
    const int at = Find(prefix_ + up, current_);
    if (at >= 0) {
      prefix_ += up;
      MoveTo(at);
      return true;
    }
  }
  // A new search, also reached when the longer prefix found nothing. It starts behind the current
  // item, so repeating a letter after a pause steps through the items beginning with it.
  prefix_.assign(1, up);
  const int at = Find(prefix_, (current_ + 1) % count_);
  if (at >= 0) MoveTo(at);
  return at >= 0;
}

// Returns true when the list is to end, with the outcome in `result`. Mouse events and keys
// without a character drop a search in progress, because the bar may have moved elsewhere.
bool PickRun::Handle(const KeyMouseEvent& ev, int& result) {
  if (ev.is_mouse()) {
    prefix_.clear();
    if (ev.code == kZoneCancel) {
      result = kPickEsc;
      return true;
    }
    if (ev.code == kZoneScrollUp || ev.code == kZoneScrollDown) {
      HoldScroll(ev.code == kZoneScrollUp ? -1 : 1);
      return false;
    }
    if (ev.code < kZoneItem) return false;
    // The zone code names a row of the window, so the scroll position has to be added to get the
    // item.
    const int index = first_ + (ev.code - kZoneItem);
    // Rows below the last item have zones too; a click there does nothing.
    if (index >= count_) return false;
    // A double click takes effect on the release. A single click reaches the plain MoveTo below.
    if ((ev.buttons & kMouseLeftReleased) && ev.double_click) {
      MoveTo(index);
      if (tagging_) {
        Toggle();
        return false;
      }
      result = index + 1;
      return true;
    }
    MoveTo(index);
    return false;
  }

  const uint8_t ch = ev.ch();
  // Character 0 marks a key that is known only by its scan code.
  if (ch == 0) {
    prefix_.clear();
    switch (ev.scan()) {
      case kScanUp: MoveTo(current_ - 1); break;
      case kScanDown: MoveTo(current_ + 1); break;
      case kScanPgUp: MoveTo(current_ - visible_); break;
      case kScanPgDn: MoveTo(current_ + visible_); break;
      case kScanHome: MoveTo(0); break;
      case kScanEnd: MoveTo(count_ - 1); break;
      case kScanLeft:
      case kScanRight:
        if (g_pick.options.arrows_exit) {
          result = ev.scan() == kScanLeft ? kPickLeft : kPickRight;
          return true;
        }
        break;
      case kScanIns:
        if (tagging_) Toggle();
        break;
      default: break;
    }
    return false;
  }
  if (ch == 13) {
    // Enter without marks marks the item under the bar, so that Marked() and Order() both return
    // it.
    if (tagging_ && Marked().empty()) {
      marks_[static_cast<size_t>(current_)] = true;
      order_.push_back(current_ + 1);
    }
    result = current_ + 1;
    return true;
  }
  if (ch == 27) {
    result = kPickEsc;
    return true;
  }
  // Tested before the letter search, so in a tagging list a blank marks. In a plain list it can
  // continue a prefix such as "NEW Y".
  if (tagging_ && ch == ' ') {
    prefix_.clear();
    Toggle();
    return false;
  }
  // Control characters and 127 are left out; codes above 127 are searched for like letters.
  if (g_pick.options.letter_search && ch >= ' ' && ch != 127) Search(ch);
  return false;
}

int PickRun::Run() {
  // Also protects the code below: MoveTo's clamp and the remainders taken in the search need at
  // least one item.
  if (count_ <= 0) return kPickEsc;
  Place();
  current_ = std::clamp(g_pick.options.initial_item - 1, 0, count_ - 1);
  // Puts the initial item in the top row unless that would leave blank rows at the end. With 20
  // items, 5 rows and initial item 18, the view starts at index 15 and the bar is on its third
  // row.
  first_ = std::min(current_, std::max(count_ - visible_, 0));

  const size_t depth = WindowDepth();
  PushWindow(w_.left, w_.top, w_.right + (shadow_ ? 3 : 0), w_.bottom + (shadow_ ? 1 : 0));
  // An unchanged depth means the window could not be pushed.
  if (WindowDepth() == depth) return kPickNoMemory;

  CursorKeeper cursor;
  Draw();
  // Drawn once is enough, since Draw paints only inside the frame's rectangle.
  if (shadow_) DrawShadow(w_.left, w_.top, w_.right, w_.bottom);

  int result = kPickEsc;
  {
    ZoneScope zones;
    // Zones belong to the rows of the window and not to items, so they need no change when the
    // list scrolls.
    for (int r = 0; r < visible_; ++r)
      AddMouseZone(w_.left + 1, w_.top + 1 + r, w_.right - 1, w_.top + 1 + r, 0,
                   static_cast<uint16_t>(kZoneItem + r), kMouseLeftPressed | kMouseLeftReleased);
    AddMouseZone(w_.left, w_.top, w_.right, w_.top, 0, kZoneScrollUp, kMouseLeftPressed);
    AddMouseZone(w_.left, w_.bottom, w_.right, w_.bottom, 0, kZoneScrollDown, kMouseLeftPressed);
    AddMouseZone(1, 1, 80, DisplayRows(), 0, kZoneCancel, kMouseRightReleased);
    zones.Activate();
    HelpScope help(kHelpPickList);
    while (!Handle(WaitForKeyOrMouse(), result)) {
    }
  }
  PopWindow();
  // After Esc or another exit without a choice, Marked() must come back empty even if items had
  // been marked.
  if (tagging_ && result <= 0) std::fill(marks_.begin(), marks_.end(), false);
  return result;
}

}  // namespace

PickState& Picks() { return g_pick; }
void ResetPickState() { g_pick = PickState{}; }
const FileSearchRecord& PickedFile() { return g_pick.found; }

int PickList(const PickItemText& item, int count) { return PickRun(item, count, false).Run(); }

std::vector<int> TagItems(const PickItemText& item, int count, const std::vector<int>& marked,
                          const PickMarksChanged& changed) {
  PickRun run(item, count, true);
  run.Preset(marked);
  run.OnMarksChanged(changed);
  // Run returns the bar's item when the list ended with Enter; here that only means the marks are
  // to be used.
  if (run.Run() <= 0) return {};
  return run.Marked();
}

std::vector<int> TagItemsInOrder(const PickItemText& item, int count) {
  PickRun run(item, count, true);
  if (run.Run() <= 0) return {};
  return run.Order();
}

void SetPickWindow(std::string_view heading, uint8_t frame_style, int col1, int row1, int col2, int row2) {
  // Both corners are converted before they are compared, because the minimum and maximum below
  // need plain column and row numbers.
  FromDbase(col1, row1);
  FromDbase(col2, row2);
  PickWindow& w = g_pick.window;
  w.heading = std::string(heading.substr(0, 80));
  w.frame_style = frame_style;
  w.left = std::min(col1, col2);
  w.right = std::max(col1, col2);
  w.top = std::min(row1, row2);
  w.bottom = std::max(row1, row2);
  // A heading of 30 characters in a window from column 10 to 34 has 23 inner columns, so the right
  // side moves to 10 + 30 + 1 = 41.
  const int inner = w.right - w.left - 1;
  if (static_cast<int>(w.heading.size()) > inner)
    w.right = std::min(w.left + static_cast<int>(w.heading.size()) + 1, 79);
}

void SetPickColors(uint8_t normal_fg, uint8_t normal_bg, uint8_t bar_fg, uint8_t bar_bg) {
  PickWindow& w = g_pick.window;
  w.normal_fg = normal_fg;
  w.normal_bg = normal_bg;
  w.bar_fg = bar_fg;
  w.bar_bg = bar_bg;
}

void SetPickLetterSearch(bool on) { g_pick.options.letter_search = on; }
void SetPickArrowsExit(bool on) { g_pick.options.arrows_exit = on; }
// The number is not checked here; Run brings it into 1..count when the list opens.
void SetPickInitialItem(int item) { g_pick.options.initial_item = item; }

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetPickState(UnitFloor::kInteract, 20, ResetPickState);

}  // namespace zynex
