#include "runtime/screen/window.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/draw.h"
#include "runtime/screen/image.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/popseam.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

// Heap cost of a window record itself (the cells are counted separately).
constexpr size_t kRecordBytes = 16;

WindowState& State() {
  static WindowState s;
  return s;
}

int DisplayRows() {
  return platform::has_machine() ? platform::machine().display.rows : 25;
}

// Tests against the video memory limit, not the rows now in use, so a saved area survives a change
// of line count.
bool InVideo(int col, int row) {
  return col >= 1 && col <= platform::kCols && row >= 1 && row <= platform::kMaxRows;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window records

WindowRecord::~WindowRecord() { free_block(); }

WindowRecord::WindowRecord(WindowRecord&& o) noexcept
    : left(o.left), top(o.top), right(o.right), bottom(o.bottom), keep(o.keep),
      cells_(std::move(o.cells_)) {
  // The reservation travels with the cells. The source must end up empty, because free_block
  // releases cells_.size() bytes and a filled source would release the same bytes twice.
  o.cells_.clear();
}

WindowRecord& WindowRecord::operator=(WindowRecord&& o) noexcept {
  if (this != &o) {
    // The old block goes back to the budget before its cells are replaced; afterwards its size
    // would be lost.
    free_block();
    left = o.left; top = o.top; right = o.right; bottom = o.bottom; keep = o.keep;
    cells_ = std::move(o.cells_);
    o.cells_.clear();
  }
  return *this;
}

// The vector's size is the only note of how much was reserved, so the release comes before the
// clear. A second call finds no cells and does nothing.
void WindowRecord::free_block() {
  if (cells_.empty()) return;
  platform::HeapBudget::instance().release(cells_.size());
  cells_.clear();
  cells_.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// State

WindowState& Windows() { return State(); }
DisplayOptions& DisplayOpts() { return State().options; }

void ResetWindowState() {
  auto& s = State();
  // Record costs are charged apart from the cells and no destructor returns them, so they are
  // released while the stack size is still known: three open windows give back 48 bytes here.
  platform::HeapBudget::instance().release(kRecordBytes * s.stack.size());
  s = WindowState{};  // the records give their blocks back
}

TextWindowRect GetTextWindow() {
  auto& s = State();
  if (s.text_window_set) return s.text_window;
  TextWindowRect r;
  // Read at each call, so an unset text window follows the display's current row count.
  r.bottom = DisplayRows();
  return r;
}

void SetTextWindow(int left, int top, int right, int bottom) {
  auto& s = State();
  s.text_window = {std::clamp(left, 1, platform::kCols), std::clamp(top, 1, platform::kMaxRows),
                   std::clamp(right, 1, platform::kCols), std::clamp(bottom, 1, platform::kMaxRows)};
  s.text_window_set = true;
}

void ResetTextWindow() { State().text_window_set = false; }

// ---------------------------------------------------------------------------
// Save and restore

struct WindowRecordAccess {
  // Lets the file-local save routine fill the private cells. It stands outside the unnamed
  // namespace because the class names zynex::WindowRecordAccess as its friend.
  static std::vector<uint8_t>& cells(WindowRecord& r) { return r.cells_; }
};

namespace {

// Empty is not an error: PushWindow still pushes such a record, so that its later PopWindow has
// something to remove.
enum class SaveResult { Saved, Empty, NoMemory };

// Fills the record without raising, so callers can tidy up before reporting.
SaveResult SaveAreaQuiet(int left, int top, int right, int bottom, WindowRecord& rec);

}  // namespace

bool SaveArea(int left, int top, int right, int bottom, WindowRecord& rec) {
  SaveResult r = SaveAreaQuiet(left, top, right, bottom, rec);
  if (r == SaveResult::NoMemory) RaiseError(217, "Insufficient Memory to Push Window [PushWindow]");
  return r == SaveResult::Saved;
}

namespace {

SaveResult SaveAreaQuiet(int left, int top, int right, int bottom, WindowRecord& rec) {
  // The old block is given back first, so its bytes count as free for the new save; a failed save
  // therefore loses the earlier contents.
  rec.free_block();
  // A single 255 replaces all four coordinates: 5, 5, 255, 10 saves the whole text window, not a
  // part of it.
  if (left == kCurrentWindow || top == kCurrentWindow || right == kCurrentWindow ||
      bottom == kCurrentWindow) {
    TextWindowRect w = GetTextWindow();
    left = w.left; top = w.top; right = w.right; bottom = w.bottom;
  }
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, platform::kCols);
  bottom = std::min(bottom, platform::kMaxRows);
  rec.keep = false;
  if (left > right || top > bottom) {
    rec.left = rec.top = rec.right = rec.bottom = 0;
    return SaveResult::Empty;
  }
  rec.left = static_cast<uint8_t>(left);
  rec.top = static_cast<uint8_t>(top);
  rec.right = static_cast<uint8_t>(right);
  rec.bottom = static_cast<uint8_t>(bottom);
  // Two bytes a cell: a full 80 by 25 area has a width of 160 and a size of 4000 bytes.
  const size_t width = static_cast<size_t>(right - left + 1) * 2;
  const size_t size = width * static_cast<size_t>(bottom - top + 1);
  auto& heap = platform::HeapBudget::instance();
  // The block must be strictly smaller than the largest free one. On failure the record keeps its
  // new coordinates but has no block, so a restore copies nothing.
  if (size >= heap.largest_block() || !heap.reserve(size)) return SaveResult::NoMemory;
  auto& cells = WindowRecordAccess::cells(rec);
  cells.resize(size);
  PointerHidden hidden;
  const auto& d = platform::machine().display;
  for (int row = top; row <= bottom; ++row) {
    const uint8_t* src = d.cell(left - 1, row - 1);
    std::copy(src, src + width, cells.begin() + static_cast<ptrdiff_t>(width) * (row - top));
  }
  return SaveResult::Saved;
}

}  // namespace

void RestoreArea(WindowRecord& rec) {
  // Local copies take the shift; the record keeps its own coordinates, so a kept record can be
  // restored again at its old place.
  int left = rec.left, top = rec.top, right = rec.right, bottom = rec.bottom;
  ApplyPopPosition(left, top, right, bottom);
  if (rec.has_block()) {
    PointerHidden hidden;
    auto& d = platform::machine().display;
    const auto& cells = rec.cells();
    const int width = right - left + 1;
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) {
        if (!InVideo(col, row)) continue;
        // The index uses the full saved width even when cells are skipped. A 10-column area moved
        // to column 75 drops columns 81 to 84, yet its second row still starts at byte 20.
        size_t at = (static_cast<size_t>(row - top) * width + static_cast<size_t>(col - left)) * 2;
        uint8_t* dst = d.cell(col - 1, row - 1);
        dst[0] = cells[at];
        dst[1] = cells[at + 1];
      }
    }
    if (!rec.keep) rec.free_block();
  }
  ResetPopPosition();
}

// ---------------------------------------------------------------------------
// Window stack

void PushWindow(int left, int top, int right, int bottom) {
  auto& heap = platform::HeapBudget::instance();
  // The record needs 16 bytes, so a largest block of 15 or less cannot hold it.
  if (heap.largest_block() <= 15 || !heap.reserve(kRecordBytes)) {
    RaiseError(217, "Insufficient Memory [PushWindow]");
    return;
  }
  WindowRecord rec;
  if (SaveAreaQuiet(left, top, right, bottom, rec) == SaveResult::NoMemory) {
    // Nothing is pushed, so no pop would ever return the record's charge.
    heap.release(kRecordBytes);
    RaiseError(217, "Insufficient Memory to Push Window [PushWindow]");
    return;
  }
  State().stack.push_back(std::move(rec));
}

void PopWindow() {
  auto& s = State();
  if (s.stack.empty()) {
    RaiseError(218, "Empty Window Stack [PopWindow]");
    return;
  }
  WindowRecord& top = s.stack.back();
  // Clears a keep flag set through Windows(), so that RestoreArea frees the block before the entry
  // goes.
  top.keep = false;
  RestoreArea(top);
  s.stack.pop_back();
  platform::HeapBudget::instance().release(kRecordBytes);
  ResetPopPosition();
}

size_t WindowDepth() { return State().stack.size(); }

// ---------------------------------------------------------------------------
// Pop position override

void SetPopPosition(int col, int row) {
  State().override_col = col;
  State().override_row = row;
}

void ResetPopPosition() {
  State().override_col = kNoOverride;
  State().override_row = kNoOverride;
}

bool PopPositionSet() {
  return State().override_col != kNoOverride && State().override_row != kNoOverride;
}

// With 10, 5, 30, 12 and an override of 1, 1 the shift is -9, -4 and the result 1, 1, 21, 8. The
// result is true whenever an override is set, even for a shift of zero. The override stays set;
// resetting it is left to the caller.
bool ApplyPopPosition(int& left, int& top, int& right, int& bottom, int* dx, int* dy) {
  int mx = 0, my = 0;
  if (PopPositionSet()) {
    mx = State().override_col - left;
    my = State().override_row - top;
    left += mx; right += mx;
    top += my; bottom += my;
  }
  if (dx) *dx = mx;
  if (dy) *dy = my;
  return PopPositionSet();
}

// ---------------------------------------------------------------------------
// Shadow and auto-push

void DrawShadow(int left, int top, int right, int bottom) {
  PointerHidden hidden;
  const uint8_t attr = State().options.shadow_attr;
  const int rows = platform::machine().display.rows;
  auto paint = [&](int col, int row) { PutAttr(col, row, attr); };
  if (bottom + 1 <= rows) {
    for (int col = left + 2; col <= std::min(right, 78) + 2; ++col) paint(col, bottom + 1);
  }
  const int width = right >= 80 ? 0 : right == 79 ? 1 : 2;
  for (int row = top + 1; row <= std::min(bottom, rows); ++row)
    for (int k = 1; k <= width; ++k) paint(right + k, row);
}

void AutoPushImage(int left, int top, int right, int bottom, bool sub_screen) {
  // The extra cells are those DrawShadow can touch; without them a pop would leave the shadow
  // behind.
  if (sub_screen && State().options.shadow) {
    right = std::min(right + 2, platform::kCols);
    bottom = std::min(bottom + 1, platform::kMaxRows);
  }
  PushWindow(left, top, right, bottom);
}

// ---------------------------------------------------------------------------
// Line count

namespace {

struct LineRule {
  bool tall;  // bottom row > 25
  int current, adapter_max, line_byte, switch_to;
};

// First matching row wins; no matching row means no change.
constexpr LineRule kLineRules[] = {
    {false, 25, 43, 25, 0},  {false, 25, 43, 43, 43}, {false, 25, 43, 50, 43}, {false, 25, 43, 66, 43},
    {false, 25, 50, 25, 0},  {false, 25, 50, 43, 50}, {false, 25, 50, 50, 50}, {false, 25, 50, 66, 50},
    {false, 43, 43, 25, 25}, {false, 43, 43, 43, 0},  {false, 43, 43, 50, 0},  {false, 43, 43, 66, 0},
    {false, 43, 50, 25, 25}, {false, 43, 50, 43, 0},  {false, 43, 50, 50, 50}, {false, 43, 50, 66, 50},
    {false, 50, 50, 25, 25}, {false, 50, 50, 43, 0},  {false, 50, 50, 50, 0},  {false, 50, 50, 66, 0},
    {true, 25, 43, 43, 43},  {true, 25, 43, 50, 43},  {true, 25, 43, 66, 43},  {true, 25, 50, 43, 50},
    {true, 25, 50, 50, 50},  {true, 25, 50, 66, 50},  {true, 43, 43, 43, 0},   {true, 43, 43, 50, 0},
    {true, 43, 43, 66, 0},   {true, 43, 50, 43, 0},   {true, 43, 50, 50, 50},  {true, 43, 50, 66, 50},
    {true, 50, 50, 43, 0},   {true, 50, 50, 50, 0},   {true, 50, 50, 66, 0},
};

}  // namespace

// Policy 1 with 25 lines, bottom 43 and an adapter maximum of 50 gives 50. Policy 2 needs an exact
// table match: the same display with bottom 25 and line byte 43 also gives 50, while a tall image
// with line byte 25 has no row and gives 0.
int LinesForImage(int policy, int bottom, int line_byte, int current_lines, int adapter_max) {
  if (policy == 1) {
    return current_lines < bottom && current_lines < adapter_max ? adapter_max : 0;
  }
  if (policy != 2) return 0;
  const bool tall = bottom > 25;
  for (const auto& r : kLineRules) {
    if (r.tall == tall && r.current == current_lines && r.adapter_max == adapter_max &&
        r.line_byte == line_byte)
      return r.switch_to;
  }
  return 0;
}

void SetDisplayLines(int lines) {
  auto& d = platform::machine().display;
  // Read before the shape is overwritten below.
  const bool hidden = d.cursor_shape == platform::kCursorHidden;
  {
    PointerHidden pointer;
    for (size_t i = 0; i < d.mem.size(); i += 2) {
      d.mem[i] = ' ';
      d.mem[i + 1] = 0x07;
    }
    // Any count other than 25 is the 8x8 font mode: as many lines as the
    // adapter shows with it.
    d.rows = lines == 25 ? 25 : AdapterMaxLines();
    d.cursor_col = d.cursor_row = 0;
    d.cursor_shape = hidden ? platform::kCursorHidden : (d.mode == 7 ? 0x0C0D : 0x0607);
  }
  ResetTextWindow();
  if (MouseInstalled()) LimitMouseRows(d.rows);
}

void AdjustLineCount(int bottom, int line_byte) {
  int lines = LinesForImage(State().options.line_policy, bottom, line_byte, CurrentLines(),
                            AdapterMaxLines());
  // Switching clears the screen, so it is avoided when the count would stay the same.
  if (lines != 0 && lines != CurrentLines()) SetDisplayLines(lines);
}

// ---------------------------------------------------------------------------
// Border, status line and blinking

void ApplyBorderAndStatusLine(uint8_t colour, int type) {
  if (PopPositionSet()) return;
  auto& d = platform::machine().display;
  const int family = AdapterClass() >> 8;
  uint8_t fill_attr = 0x07;
  if (family == 3 || family == 5 || family == 6) {
    colour &= 0x0F;
    d.border = colour;
    fill_attr = static_cast<uint8_t>((colour << 4) | (colour > 7 ? 0x80 : 0));
  }
  if (type != kFull24 || !State().options.status_line_fill) return;
  const int row = StatusLineOnTop() ? 1 : 25;
  FillCells(1, row, platform::kCols, row, ' ', ReduceAttribute(fill_attr));
}

void ApplyBlinkControl(uint8_t value) {
  if (!State().options.blink_control) return;
  auto& d = platform::machine().display;
  // The high byte selects the rule. Families 1 to 3 test bit 5, which 41 has and 9 lacks; families
  // 4 to 6 blink for any value but 9. Other families keep their setting.
  const int family = AdapterClass() >> 8;
  if (family == 1 || family == 2 || family == 3) {
    // Mode control port: bit 5 enables blinking.
    d.blink = (value & 0x20) != 0;
  } else if (family >= 4 && family <= 6) {
    if (family == 5 && !State().options.blink_on_vga) return;
    d.blink = value != 9;
  }
}

// ---------------------------------------------------------------------------
// Pop seam

void InstallWindowSeam() {
  // The hooks read the options when called, so later option changes take effect without a new
  // install. The border hook does nothing while a pop position is set, so resetting the position
  // before it would let a moved image change the border.
  PopSeam& h = PopHooks();
  h.apply_pop_position = [](ImageRect& r, int& dx, int& dy) {
    return ApplyPopPosition(r.left, r.top, r.right, r.bottom, &dx, &dy);
  };
  h.reset_pop_position = [] { ResetPopPosition(); };
  h.auto_push = [](const PoppedImage& img) {
    if (DisplayOpts().auto_push)
      AutoPushImage(img.rect.left, img.rect.top, img.rect.right, img.rect.bottom, img.type == kSubScreen);
  };
  h.adjust_lines = [](const PoppedImage& img) { AdjustLineCount(img.rect.bottom, img.line_byte); };
  h.draw_shadow = [](const PoppedImage& img) {
    if (DisplayOpts().shadow && img.type == kSubScreen)
      DrawShadow(img.rect.left, img.rect.top, img.rect.right, img.rect.bottom);
  };
  h.border = [](const PoppedImage& img) { ApplyBorderAndStatusLine(img.border, img.type); };
  h.blink = [](const PoppedImage& img) { ApplyBlinkControl(img.blink); };
  h.menus_on_pop = [] { return DisplayOpts().menus_on_pop; };
}

void SetCursor(int col, int row) {
  if (!platform::has_machine()) return;
  platform::Machine& m = platform::machine();
  m.display.cursor_col = col;
  m.display.cursor_row = row;
  m.refresh();
}

void SetCursorAtExit(int col, int row) {
  if (!platform::has_machine()) return;
  platform::Machine& m = platform::machine();
  m.display.cursor_col = col;
  m.display.cursor_row = row;
  m.refresh_at_exit();
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetWindowState(UnitFloor::kScreen, 10, ResetWindowState);
[[maybe_unused]] const UnitReset kResetTextWindow(UnitFloor::kScreen, 11, ResetTextWindow);
[[maybe_unused]] const UnitReset kResetPopPosition(UnitFloor::kScreen, 12, ResetPopPosition);

}  // namespace zynex
