/*
 * Keeps the two working screens and changes them as wholes: undo, swap, clear and resize. Undo and
 * swap exchange complete ScreenState values inside the Designer, then ShowRows fits the display to
 * the screen that arrived. Clearing and resizing take the snapshot before they touch the design,
 * and that one snapshot belongs to the main working screen alone. Resizing carries the cells
 * through a buffer, copied out under the old row count and back in under the new one.
 */
#include "designer/core/working.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/system.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/image.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

// The display takes the rows of the screen now on display.
void ShowRows(Designer& d) {
  ScreenState& s = d.screen;
  if (video::Rows() != s.rows) {
    zynex::SetDisplayLines(s.rows);
    // The display may settle on another row count than the one asked for, so the screen takes what
    // it reports, up to kMaxRows.
    s.rows = std::min(video::Rows(), kMaxRows);
  }
}

}  // namespace

// Only the rows in use are copied: 25 rows of 80 two-byte cells fill 4,000 bytes, and the rest of
// the buffer keeps what the caller put there.
void CopyDesignOut(const Designer& d, unsigned char* cells) {
  std::memcpy(cells, d.screen.cells.data(), static_cast<size_t>(d.screen.rows) * kRowBytes);
}

// Reads kScreenBytes whatever the row count, so the buffer must have its full size even for a
// 25-row design.
void CopyDesignIn(Designer& d, const unsigned char* cells) {
  std::memcpy(d.screen.cells.data(), cells, kScreenBytes);
  ShowRows(d);
  if (d.hooks.redraw_fields) d.hooks.redraw_fields(d);
}

void TakeSnapshot(Designer& d) {
  if (d.on_scratch_pad()) return;
  // There is one level of undo: a new snapshot overwrites the one before.
  Snapshot& u = d.undo;
  u.screen = d.screen;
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
  // Exchanging rather than copying leaves the undone state in the snapshot, so a second Undo
  // brings it back. The pointer and the mouse mode are exchanged below to the same end.
  std::swap(d.screen, u.screen);
  ShowRows(d);
  if (d.mouse.enabled) {
    int col = 1, row = 1;
    zynex::GetMousePosition(col, row);
    zynex::SetMousePosition(u.pointer_col, u.pointer_row);
    u.pointer_col = col;
    u.pointer_row = row;
  }
  std::swap(d.mouse.mode, u.mouse_mode);
  d.MouseModeHook(d.mouse.mode);  // the mode comes back with its pointer
  d.loop.main_modified = true;
  MoveCursorTo(d, d.screen.cursor_col, d.screen.cursor_row);
}

void SwapScreens(Designer& d) {
  // Asked before anything moves, so a refusal leaves both screens and on_display as they were.
  if (!zynex::ReserveHeap(kScreenBytes)) {
    Notice(d, "There is not enough memory to swap screens.");
    return;
  }
  std::swap(d.screen, d.other);
  d.on_display = d.on_display == 1 ? 2 : 1;
  ShowRows(d);
  if (d.hooks.redraw_fields) d.hooks.redraw_fields(d);
  zynex::ReleaseHeap(kScreenBytes);
  MoveCursorTo(d, d.screen.cursor_col, d.screen.cursor_row);
}

void ZapScreen(Designer& d) {
  if (Ask(d, "This will clear the screen completely. Are you sure?  CENTERTEXT", "BUTTONS= Yes   No") != 'Y')
    return;
  // Must come before the first change for Undo to have the old design. On the Scratch Pad it takes
  // nothing, so a zap there cannot be undone.
  TakeSnapshot(d);
  ScreenState& s = d.screen;
  s.menu_defined = false;
  s.menu = {0, 0, 0, 0};
  s.attr = d.settings.initial_attr();
  s.Fill(1, 1, kScreenWidth, s.rows, ' ', s.attr);
  s.sub_screen = {1, 1, kScreenWidth, s.rows};
  s.fields.clear();
  s.file_name.clear();
  s.saved_name.clear();
  if (!d.on_scratch_pad()) d.loop.main_modified = false;
  MoveCursorTo(d, 1, s.first_row());
}

// States 1 and 2 both come to 25 rows; in the 24-line state the status line has one of them to
// itself.
int RowsForSizeState(int state) {
  switch (state) {
    case 3: return 43;
    case 4: return 50;
    case 5: return 60;
    case 6: return 66;
    default: return 25;
  }
}

bool SetScreenSize(Designer& d, int state) {
  ScreenState& s = d.screen;
  const int want = RowsForSizeState(state);
  const int before = video::Rows();
  if (want != before) {
    zynex::SetDisplayLines(want);
    const int got = video::Rows();
    // 25 lines must be met exactly, but a larger size counts as reached at anything above 25:
    // asking for 50 and getting 43 passes, and s.rows becomes 43 below.
    if (want == 25 ? got != 25 : got <= 25) {
      zynex::SetDisplayLines(before);
      return false;
    }
  }
  // A status row above 1 means the bottom and holds that row's number, so it must follow the new
  // size: 25 becomes 50 on a 50-row screen. A hidden line stays at 0 and only its restore row
  // moves.
  const bool bottom = s.status_row > 1;
  s.rows = std::min(video::Rows(), kMaxRows);
  s.size_state = state;
  if (s.status_row != 0) s.status_row = bottom ? s.rows : 1;
  if (s.status_restore_row > 1) s.status_restore_row = s.rows;
  if (d.mouse.enabled) zynex::LimitMouseRows(s.rows);
  return true;
}

void ShiftDesignPositions(Designer& d, int dy) {
  ScreenState& s = d.screen;
  const int rows = s.rows;
  for (auto& f : s.fields) f.row = static_cast<int16_t>(f.row + dy);
  if (s.menu_defined) {
    s.menu.top += dy;
    s.menu.bottom += dy;
  }
  // A sub-screen covering the whole screen stays whole. Any other is moved and clamped: with dy
  // -1, rows 1-10 become 1-9.
  if (s.sub_screen != zynex::ImageRect{1, 1, kScreenWidth, rows}) {
    s.sub_screen.top = std::clamp(s.sub_screen.top + dy, 1, rows);
    s.sub_screen.bottom = std::clamp(s.sub_screen.bottom + dy, 1, rows);
  }
  s.cursor_row = std::clamp(s.cursor_row + dy, 1, rows);
}

void ResizeScreen(Designer& d) {
  ScreenState& s = d.screen;
  if (!zynex::IsColorDisplay()) return;
  const int max = zynex::AdapterMaxLines();
  std::string menu = "[2]5 line Full Screen";
  // Holds a size state, not a row count; 0 means the adapter offers nothing above 25 lines.
  int larger = 0;
  if (max >= 50) {
    menu += ";[5]0 line Full Screen";
    larger = 4;
  } else if (max >= 43) {
    menu += ";[4]3 line Full Screen";
    larger = 3;
  }
  zynex::SetMenuInitialChoice(s.rows > 25 && larger ? 2 : 1);
  zynex::StringMenu(menu + " HEADING=\"Set Screen Size To:\"");
  const int choice = zynex::MenuResult().choice;
  if (choice == 0) return;
  // The 25-line entry is state 2, so choosing it in the 24-line state (1) still counts as a
  // change.
  const int target = choice == 1 ? 2 : larger;
  if (target == 0 || target == s.size_state) return;
  if (target == 2 && s.rows > 25) {
    bool below = false;
    for (const auto& f : s.fields) below = below || f.row > 25;
    const char* caution = nullptr;
    if (below)
      caution = "!! CAUTION !!;Data Fields will be lost if you make the screen smaller!;"
                "Are you sure you want to do that?;CENTERTEXT";
    else if (s.menu_defined && s.menu.bottom > 25)
      caution = "!! CAUTION !!;Menu definition will be lost if you make the screen smaller!;"
                "Are you sure you want to do that?;CENTERTEXT";
    if (caution && Ask(d, caution, "BUTTONS= Yes   No") != 'Y') {
      MoveCursorTo(d, s.cursor_col, s.cursor_row);
      return;
    }
    // Taken before the fields and the menu are dropped, so that Undo on the main working screen
    // can restore them.
    TakeSnapshot(d);
    if (caution) {
      s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(),
                                    [](const zynex::FieldRecord& f) { return f.row > 25; }),
                     s.fields.end());
      s.menu_defined = false;
      s.menu = {0, 0, 0, 0};
    }
  } else {
    TakeSnapshot(d);
  }
  std::vector<uint8_t> design(kScreenBytes);
  CopyDesignOut(d, design.data());
  // Judged while s.rows is still the old count; a full 25-row sub-screen would no longer match
  // once the screen has 50 rows.
  const bool whole = s.sub_screen == zynex::ImageRect{1, 1, kScreenWidth, s.rows};
  // Leaving the 24-line state with the status line on top: the design, and
  // everything placed on it, moves up the one row the status line had to
  // itself.
  if (s.size_state == 1 && s.status_row == 1) {
    std::memmove(design.data(), design.data() + kRowBytes, kScreenBytes - kRowBytes);
    std::fill(design.end() - static_cast<std::ptrdiff_t>(kRowBytes), design.end(), 0);
    ShiftDesignPositions(d, -1);
  }
  if (!SetScreenSize(d, target)) return;
  // CopyDesignIn takes the whole buffer, so everything past the new last row is blanked first:
  // going from 50 rows to 25 clears from byte 4,000 on.
  for (size_t i = static_cast<size_t>(s.rows) * kRowBytes; i < kScreenBytes; i += 2) {
    design[i] = ' ';
    design[i + 1] = 0x07;
  }
  CopyDesignIn(d, design.data());
  if (whole) {
    s.sub_screen = {1, 1, kScreenWidth, s.rows};
  } else {
    // The bottom is cut first and the top then held to it, so at least one row remains: rows 30-40
    // on a 25-row screen become 25-25.
    s.sub_screen.bottom = std::min(s.sub_screen.bottom, s.rows);
    s.sub_screen.top = std::min(s.sub_screen.top, s.sub_screen.bottom);
  }
  d.MarkModified();
  MoveCursorTo(d, s.cursor_col, s.cursor_row);
}

}  // namespace tessora
