/*
 * Blanks or redraws the symbols at the positions in the field records, leaving the records
 * unchanged. Both routines skip fields outside the screen's columns and rows, which count from 1.
 */
#include "designer/tools/symbols.h"

#include "designer/core/state.h"
#include "designer/core/document.h"
#include "runtime/screen/sqz.h"

namespace tessora {

void BlankFieldSymbols(Designer& d) {
  for (const zynex::FieldRecord& f : d.screen.fields) {
    const int col = f.col, row = f.row;
    if (col < 1 || col > d.screen.width || row < 1 || row > design::Rows()) continue;
    if (design::Char(col, row) == kFieldSymbol) design::Put(col, row, ' ', design::Attr(col, row));
  }
}

void RedrawFieldSymbols(Designer& d) {
  if (d.hooks.redraw_fields) {
    d.hooks.redraw_fields(d);
    return;
  }
  for (const zynex::FieldRecord& r : d.screen.fields) {
    if (r.col < 1 || r.col > d.screen.width || r.row < 1 || r.row > design::Rows()) continue;
    // Packs the colours into one attribute: fg 14 and bg 1 give 30.
    design::Put(r.col, r.row, kFieldSymbol, static_cast<uint8_t>((r.fg & 15) + 16 * (r.bg & 15)));
  }
}

}  // namespace tessora
