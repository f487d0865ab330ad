/*
 * Draws the visible part of the design into video memory. ViewRows fixes how many rows show,
 * FollowCursor shifts d.view.top until the cursor row is among them, and Compose copies those rows
 * and lays the overlays on top. The window arithmetic (view row = design row - top + 1) is shared
 * by the drawing, cell lookup and cursor placement, so they must agree on d.view.top. MarkedArea
 * and PanelOpen change d.view for their lifetime, and Compose reads that state on its next call.
 */
#include "designer/core/compose.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "runtime/ground/bios.h"
#include "runtime/screen/pointer_hidden.h"

namespace tessora {

int ViewRows(const Designer& d) {
  int shown = std::min(d.screen.rows, video::Rows());
  if (zynex::MachineRunning()) {
    const int term = zynex::TerminalRows();
    if (term > 0) shown = std::min(shown, term);
  }
  return std::max(shown, 1);
}

int StatusViewRow(const Designer& d) {
  const ScreenState& s = d.screen;
  if (!s.status_visible()) return 0;
  return s.status_row == 1 ? 1 : ViewRows(d);
}

int ViewRowOf(const Designer& d, int row) {
  const int vr = row - d.view.top + 1;
  if (vr < 1 || vr > ViewRows(d) || vr == StatusViewRow(d)) return 0;
  return vr;
}

int ScreenRowOf(const Designer& d, int row) { return row - d.view.top + 1; }

ViewWindow WindowOf(const Designer& d) { return {d.view.top, ViewRows(d), StatusViewRow(d)}; }

uint8_t* ViewWindow::Cell(int col, int row) const {
  const int vr = row - top + 1;
  if (vr < 1 || vr > rows || vr == status_row || col < 1 || col > kScreenWidth) return nullptr;
  return video::CellBytes(col, vr);
}

uint8_t* ViewCell(const Designer& d, int col, int row) { return WindowOf(d).Cell(col, row); }

bool DesignTallerThanView(const Designer& d) { return ViewRows(d) < d.screen.rows; }

// Both limits leave out the row the status line covers. With 50 design rows, 25 shown, top 1 and
// the status line at the bottom, last is 24; a cursor on row 30 moves top to 7, whose last free
// row is 30. The final clamp keeps top within 1..26 there, so no row past the design is shown.
void FollowCursor(Designer& d) {
  const ScreenState& s = d.screen;
  const int shown = ViewRows(d);
  int& top = d.view.top;
  const int first = top + (s.status_row == 1 ? 1 : 0);
  const int last = top + shown - 1 - (s.status_row > 1 ? 1 : 0);
  if (s.cursor_row < first) top -= first - s.cursor_row;
  if (s.cursor_row > last) top += s.cursor_row - last;
  top = std::clamp(top, 1, std::max(1, s.rows - shown + 1));
}

namespace {

void DrawMarkedArea(Designer& d) {
  const ViewState::Marked& m = d.view.marked;
  if (!m.on) return;
  const zynex::ImageRect& r = m.rect;
  const ViewWindow view = WindowOf(d);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) {
      uint8_t* c = view.Cell(col, row);
      if (!c) continue;
      // Reversing touches the attribute alone, so the text stays readable; outlining replaces the
      // characters of the edge cells.
      if (m.reverse) {
        c[1] = Reversed(c[1]);
      } else if (row == r.top || row == r.bottom || col == r.left || col == r.right) {
        c[0] = kMarkerChar;
        c[1] = kMarkerAttr;
      }
    }
}

}  // namespace

void Compose(Designer& d) {
  // Drawing now would overwrite the open panel or the help.
  if (d.view.panels > 0 || d.loop.help_on_display) return;
  const ScreenState& s = d.screen;
  // Must come before the copy, which starts at d.view.top.
  FollowCursor(d);
  const zynex::PointerHidden pointer_off;  // the pointer goes back on last
  const int shown = ViewRows(d);
  for (int vr = 1; vr <= shown; ++vr)
    std::memcpy(video::CellBytes(1, vr), s.CellBytes(1, d.view.top + vr - 1), kRowBytes);
  if (!d.view.hide_data_areas && d.hooks.data_area_fill) d.hooks.data_area_fill(d);
  DrawMarkedArea(d);
  if (d.hooks.block_overlay) d.hooks.block_overlay(d);
  DrawStatusLine(d);
  video::SetCursor(s.cursor_col, std::clamp(ScreenRowOf(d, s.cursor_row), 1, shown));
}

void NoteTallerDesign(Designer& d) {
  if (d.view.taller_noticed || !DesignTallerThanView(d)) return;
  d.view.taller_noticed = true;
  Notice(d, "The terminal shows " + std::to_string(ViewRows(d)) + " rows, the design has " +
                std::to_string(d.screen.rows) + ".;The view follows the cursor, and the status line;"
                "shows the rows in view. CENTERTEXT");
}

MarkedArea::MarkedArea(Designer& d, int left, int top, int right, int bottom, bool reverse) : d_(d) {
  d_.view.marked = {true, {left, top, right, bottom}, reverse};
  Compose(d_);
}

// Takes the mark off without redrawing; the screen keeps showing it until the next Compose.
MarkedArea::~MarkedArea() { d_.view.marked.on = false; }

// A count rather than a flag, so that closing an inner panel does not let Compose draw over an
// outer one.
PanelOpen::PanelOpen(Designer& d) : d_(d) { ++d_.view.panels; }
PanelOpen::~PanelOpen() { --d_.view.panels; }

}  // namespace tessora
