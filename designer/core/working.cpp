#include "designer/core/working.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "platform/services.h"
#include "runtime/ground/mouse.h"

namespace tessora {

namespace {

constexpr size_t kRowBytes = kScreenWidth * 2;

// Puts the screen's design (cells) on the display, status line drawn over it.
void ShowDesign(Designer& d, const std::vector<uint8_t>& cells) {
  ScreenState& s = d.screen;
  std::memcpy(video::CellBytes(1, 1), cells.data(), static_cast<size_t>(s.rows) * kRowBytes);
  s.status_on_screen = false;
  DrawStatusLine(d);
}

}  // namespace

void CopyDesignOut(const Designer& d, unsigned char* cells) {
  const ScreenState& s = d.screen;
  std::memcpy(cells, video::CellBytes(1, 1), static_cast<size_t>(s.rows) * kRowBytes);
  if (s.status_on_screen && s.status_visible() && s.size_state >= 2)
    std::memcpy(cells + static_cast<size_t>(s.status_row - 1) * kRowBytes, s.under_status.data(), kRowBytes);
}

void CopyDesignIn(Designer& d, const unsigned char* cells) {
  std::vector<uint8_t> v(cells, cells + kScreenBytes);
  ShowDesign(d, v);
}

void TakeSnapshot(Designer& d) {
  if (d.on_scratch_pad()) return;
  Snapshot& u = d.undo;
  std::vector<uint8_t> cells = std::move(u.screen.cells);
  u.screen = d.screen;
  u.screen.cells = std::move(cells);
  u.screen.cells.resize(kScreenBytes);
  CopyDesignOut(d, u.screen.cells.data());
  if (d.mouse.enabled) zynex::GetMousePosition(u.pointer_col, u.pointer_row);
  u.mouse_mode = d.mouse.mode;
  u.present = true;
}

bool HasSnapshot(const Designer& d) { return d.undo.present; }

void Undo(Designer& d) {
  if (d.on_scratch_pad()) {
    Notice(d, "Cannot perform this command on the Scratch Pad");
    return;
  }
  if (!d.undo.present) return;
  Snapshot& u = d.undo;
  std::vector<uint8_t> now(kScreenBytes);
  CopyDesignOut(d, now.data());
  HideStatusLine(d);
  std::swap(d.screen, u.screen);
  std::vector<uint8_t> snapped = std::move(d.screen.cells);
  u.screen.cells = std::move(now);
  d.screen.cells.assign(kScreenBytes, 0);
  ShowDesign(d, snapped);
  if (d.mouse.enabled) {
    int col = 1, row = 1;
    zynex::GetMousePosition(col, row);
    zynex::SetMousePosition(u.pointer_col, u.pointer_row);
    u.pointer_col = col;
    u.pointer_row = row;
  }
  std::swap(d.mouse.mode, u.mouse_mode);
  d.loop.main_modified = true;
  MoveCursorTo(d, d.screen.cursor_col, d.screen.cursor_row);
  DrawStatusLine(d);
}

void SwapScreens(Designer& d) {
  if (!zynex::platform::HeapBudget::instance().reserve(kScreenBytes)) {
    Notice(d, "There is not enough memory to swap screens.");
    return;
  }
  std::vector<uint8_t> shown(kScreenBytes);
  CopyDesignOut(d, shown.data());
  HideStatusLine(d);
  std::swap(d.screen, d.other);
  d.other.cells = std::move(shown);
  std::vector<uint8_t> incoming = std::move(d.screen.cells);
  d.screen.cells.assign(kScreenBytes, 0);
  d.on_display = d.on_display == 1 ? 2 : 1;
  d.screen.data_shown_filled = false;
  ShowDesign(d, incoming);
  zynex::platform::HeapBudget::instance().release(kScreenBytes);
  MoveCursorTo(d, d.screen.cursor_col, d.screen.cursor_row);
}

void ZapScreen(Designer& d) {
  if (Ask(d, "This will clear the screen completely. Are you sure?  CENTERTEXT", "BUTTONS= Yes   No") != 'Y')
    return;
  TakeSnapshot(d);
  ScreenState& s = d.screen;
  s.menu_defined = false;
  s.menu = {0, 0, 0, 0};
  s.attr = d.settings.initial_attr();
  HideStatusLine(d);
  video::Fill(1, 1, kScreenWidth, s.rows, ' ', s.attr);
  s.status_on_screen = false;
  s.sub_screen = {1, 1, kScreenWidth, s.rows};
  s.fields.clear();
  s.file_name.clear();
  s.saved_name.clear();
  if (!d.on_scratch_pad()) d.loop.main_modified = false;
  MoveCursorTo(d, 1, s.first_row());
  DrawStatusLine(d);
}

}  // namespace tessora
