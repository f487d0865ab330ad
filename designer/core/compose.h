// The compose step: draws the view of the working screen on display into
// video memory from its document. First the design rows the view shows (a
// window that follows the cursor when the design is taller than the
// terminal), then the overlays in a fixed order: the data-area fill, the
// marked area or floating block, the status line, the pointer. Nothing of
// the view is ever read back into the design.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;

// The attribute with foreground and background exchanged (bits 3 and 7 kept).
constexpr uint8_t Reversed(uint8_t a) {
  return static_cast<uint8_t>(((a >> 4) & 0x07) | ((a & 0x07) << 4) | (a & 0x88));
}
// The cell that outlines a marked area.
inline constexpr uint8_t kMarkerChar = 254, kMarkerAttr = 0x07;

// Draws the view; nothing while a panel is open over it.
void Compose(Designer& d);
// Marks a rectangle of the view for the lifetime of the object (reversed or
// outlined) and shows it.
class MarkedArea {
 public:
  MarkedArea(Designer& d, int left, int top, int right, int bottom, bool reverse);
  ~MarkedArea();
  MarkedArea(const MarkedArea&) = delete;
  MarkedArea& operator=(const MarkedArea&) = delete;

 private:
  Designer& d_;
};
// Rows the view shows: the design's rows, fewer when the terminal is smaller.
int ViewRows(const Designer& d);
// The view row a design row shows on, 0 when it is not in view or lies
// under the status line.
int ViewRowOf(const Designer& d, int row);
// The screen row of a design row as the window places it (the pointer's
// rows), whether or not it is in view.
int ScreenRowOf(const Designer& d, int row);
// The window of design rows the view shows, taken once for an overlay that
// visits many cells.
struct ViewWindow {
  int top = 1;         // design row on view row 1
  int rows = 25;       // view rows
  int status_row = 0;  // view row of the status line, 0 none
  // The video cell a design cell shows on, null when it is not in view or
  // lies under the status line.
  uint8_t* Cell(int col, int row) const;
};
ViewWindow WindowOf(const Designer& d);
// The same for one cell.
uint8_t* ViewCell(const Designer& d, int col, int row);
// The view row of the status line, 0 when it is hidden.
int StatusViewRow(const Designer& d);
// Moves the window so that the cursor row is in view.
void FollowCursor(Designer& d);
// True when the design has more rows than the terminal shows.
bool DesignTallerThanView(const Designer& d);
// Says once per run that the design is taller than the terminal.
void NoteTallerDesign(Designer& d);

// A full-screen panel (help, a chart, a form) drawn over the view for its
// lifetime: composing waits until it is closed.
class PanelOpen {
 public:
  explicit PanelOpen(Designer& d);
  ~PanelOpen();
  PanelOpen(const PanelOpen&) = delete;
  PanelOpen& operator=(const PanelOpen&) = delete;

 private:
  Designer& d_;
};

}  // namespace tessora
