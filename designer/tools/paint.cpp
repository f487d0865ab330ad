/*
 * Runs commands that change a rectangle of the screen, driven by one table that gives each code
 * its pending message and its way of finding the area. AreaPaint looks the code up, takes the
 * rectangle from FindEnclosedArea or from the user through DefineArea, then rewrites it cell by
 * cell, or recolours the field records for kPaintFields. The snapshot comes after the area is
 * known and before the first write. Field symbols are redrawn last, because the cell loop writes
 * over them.
 */
#include "designer/tools/paint.h"

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"
#include "runtime/screen/sqz.h"

namespace tessora {

namespace {

struct PaintCommand {
  uint8_t code;
  const char* pending;
  bool enclosed;  // the area is the one around the cursor, not marked
};

constexpr PaintCommand kPaintCommands[] = {
    {kEraseArea, "ERASE AREA PENDING..................", false},
    {kFillColor, "FILL WITH COLOR PENDING.............", true},
    {kPaintArea, "PAINT PENDING.............", false},
    {kFillChar, "FILL WITH CHARACTER PENDING.........", true},
    {kEraseChars, "ERASE CHARACTERS PENDING............", false},
    {kPaintBackground, "BACKGROUND PAINT PENDING............", false},
    {kCoverArea, "WALKABOUT AREA PENDING..............", false},
    {kPaintFields, "FIELD PAINT PENDING.................", false},
};

const PaintCommand* Find(uint8_t code) {
  for (const PaintCommand& c : kPaintCommands)
    if (c.code == code) return &c;
  return nullptr;
}

// Gives every data field inside the rectangle the current colours.
void PaintFields(Designer& d, const Rect& r) {
  // The low four bits are the foreground and the high four the background: 0x1E gives fg 14 and bg
  // 1. Only the records change here; RedrawFieldSymbols puts the result on screen.
  const uint8_t attr = d.screen.attr;
  for (zynex::FieldRecord& f : d.screen.fields) {
    if (f.col < r.left || f.col > r.right || f.row < r.top || f.row > r.bottom) continue;
    f.fg = attr & 0x0F;
    f.bg = attr >> 4;
  }
}

}  // namespace

void RegisterAreaPaintCommands(Designer& d, const std::shared_ptr<Tools>& tools) {
  for (const PaintCommand& c : kPaintCommands) {
    const uint8_t code = c.code;
    d.commands.Register(code, [tools, code](Designer& dd) { AreaPaint(dd, *tools, code); });
  }
}

void AreaPaint(Designer& d, Tools& t, uint8_t code) {
  const PaintCommand* cmd = Find(code);
  if (!cmd) return;
  const Point start{d.screen.cursor_col, d.screen.cursor_row};
  // A fill started on a box part ends here, before any message, snapshot or change.
  if (cmd->enclosed && IsBoxPart(d, start.col, start.row)) return;
  ShowPending(d, cmd->pending);
  // The fill value comes from the starting cell before anything is drawn.
  uint8_t ch = ' ', attr = d.screen.attr;
  if (code == kFillChar) ch = design::Char(start.col, start.row);
  if (code == kCoverArea) {
    ch = design::Char(start.col, start.row);
    attr = design::Attr(start.col, start.row);
  }
  Rect r;
  if (cmd->enclosed) {
    r = FindEnclosedArea(d, start);
  } else {
    const AreaResult area = DefineArea(d, t, {code, false, false}, SnapToBoxCorner(d, start));
    // Escape returns before the snapshot and before MarkModified.
    if (area.escaped()) {
      ClearPending(d);
      return;
    }
    r = area.rect();
  }
  ClearPending(d);
  TakeSnapshot(d);
  if (code == kPaintFields) {
    PaintFields(d, r);
  } else {
    for (int col = r.left; col <= r.right; ++col)
      for (int row = r.top; row <= r.bottom; ++row) {
        const uint8_t old = design::Attr(col, row);
        switch (code) {
          case kEraseArea: case kCoverArea: design::Put(col, row, ch, attr); break;
          case kFillColor: case kPaintArea: design::PutAttr(col, row, d.screen.attr); break;
          case kFillChar: case kEraseChars: design::Put(col, row, ch, old); break;
          case kPaintBackground:
            // Keeps the cell's foreground and takes the current background: old 0x1E with current
            // 0x47 gives 0x4E.
            design::PutAttr(col, row, static_cast<uint8_t>((old & 0x0F) | (d.screen.attr & 0xF0)));
            break;
          default: break;
        }
      }
  }
  RedrawFieldSymbols(d);
  // Defining the area may have moved the cursor, so it goes back to where the command began.
  MoveCursorTo(d, start.col, start.row);
  d.MarkModified();
}

}  // namespace tessora
