// Progress window: a framed bar that grows with each step, optionally under a
// percentage scale.
#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/interact/dialog_words.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"

namespace zynex {

using namespace dialog_detail;

namespace {

// Repaints the whole bar from the counts kept in the dialog state, so ProgressStart and
// ProgressStep only change numbers and then call it.
void DrawBar() {
  DialogState& st = Dialogs();
  const ProgressSettings& p = st.progress;
  const bool halves = p.bar_char == 221;
  const int filled = ProgressHalfCells(st.progress_done, st.progress_total, st.progress_width, halves);
  const uint8_t attr = Attr(p.bar_fg, p.bar_bg);
  PointerHidden hidden;
  for (int i = 0; i < st.progress_width; ++i) {
    uint8_t ch = ' ';
    // The fill is counted in half cells. With filled = 5, cells 0 and 1 are full (2 and 4 are
    // within 5), cell 2 matches 2 * 2 + 1 and gets the half block, and the rest stay blank.
    if (2 * (i + 1) <= filled) ch = halves ? 219 : p.bar_char;
    else if (2 * i + 1 == filled) ch = 221;
    PutCell(st.progress_left + i, st.progress_row, ch, attr);
  }
  platform::machine().refresh();
}

}  // namespace

void ProgressStart(long total, std::string_view title, int inner_width) {
  DialogState& st = Dialogs();
  // The state describes one progress window, so an earlier one is ended before its fields are
  // overwritten.
  if (st.progress_on) ProgressEnd();
  const ProgressTitle t = ParseProgressTitle(title);
  const std::string shown(TrimBlanks(t.title));

  const int inner = inner_width > 0 ? std::clamp(inner_width, 11, 76)
                                    : std::clamp(static_cast<int>(shown.size()) + 4, 40, 76);
  const int rows = DisplayRows();
  const int height = 3 + (t.with_scale ? 1 : 0);
  // With inner = 40 the frame runs from column 20 to 61, leaving 19 columns free on either side.
  const int left = (80 - (inner + 2)) / 2 + 1;
  const int top = std::max((rows - height) / 2 + 1, 1);
  const int right = left + inner + 1, bottom = top + height - 1;

  const size_t depth = WindowDepth();
  PushWindow(left, top, right + 2, bottom + 1);
  // An unchanged depth means no window was opened. progress_on is still false then, so later steps
  // and ends do nothing.
  if (WindowDepth() == depth) return;

  const ProgressSettings& p = st.progress;
  const uint8_t frame = Attr(p.frame_fg, p.frame_bg);
  {
    PointerHidden hidden;
    DrawBox(left, top, right, bottom, 1, frame, frame);
    DrawShadow(left, top, right, bottom);
    if (!shown.empty()) {
      const std::string head = " " + shown.substr(0, static_cast<size_t>(inner - 2)) + " ";
      PutCells(left + 1 + (inner - static_cast<int>(head.size())) / 2, top, head, frame, right - 1);
    }
    if (t.with_scale) PutCells(left + 1, top + 1, ProgressScale(inner), frame, right - 1);
  }
  st.progress_on = true;
  // A negative total becomes 0, and ProgressStep then has nothing to count up to.
  st.progress_total = std::max(total, 0L);
  st.progress_done = 0;
  st.progress_left = left + 1;
  // The bar is in the row above the bottom frame line, with or without the scale row.
  st.progress_row = bottom - 1;
  st.progress_width = inner;
  st.progress_depth = WindowDepth();
  DrawBar();
}

void ProgressStep() {
  DialogState& st = Dialogs();
  if (!st.progress_on) return;
  // Steps beyond the total only redraw the full bar.
  if (st.progress_done < st.progress_total) ++st.progress_done;
  DrawBar();
}

void ProgressEnd() {
  DialogState& st = Dialogs();
  if (!st.progress_on) return;
  st.progress_on = false;
  // Pops only while the progress window is the top one; otherwise a window opened later would be
  // removed in its place.
  if (WindowDepth() == st.progress_depth) PopWindow();
}

}  // namespace zynex
