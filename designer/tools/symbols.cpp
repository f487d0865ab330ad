/*
 * Blanks the field symbols and puts them back from the designer's field list, which holds the
 * places and colours, so nothing has to be saved between the two calls.
 */
#include "designer/tools/symbols.h"

#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/screen/sqz.h"

namespace tessora {

void BlankFieldSymbols(Designer& d) {
  for (const zynex::FieldBytes& f : d.screen.fields) {
    const int col = zynex::FieldColumn(f), row = zynex::FieldRow(f);
    if (col < 1 || col > d.screen.width || row < 1 || row > video::Rows()) continue;
    // A cell that shows something other than the symbol is left alone.
    if (video::Char(col, row) == kFieldSymbol) video::Put(col, row, ' ', video::Attr(col, row));
  }
}

void RedrawFieldSymbols(Designer& d) {
  // An installed hook replaces the loop below entirely.
  if (d.hooks.redraw_fields) {
    d.hooks.redraw_fields(d);
    return;
  }
  for (const zynex::FieldBytes& f : d.screen.fields) {
    const zynex::FieldRecord r = zynex::DecodeField(f);
    if (r.col < 1 || r.col > d.screen.width || r.row < 1 || r.row > video::Rows()) continue;
    // Foreground 14 on background 1 packs to 14 + 16 = 30, or 0x1E.
    video::Put(r.col, r.row, kFieldSymbol, static_cast<uint8_t>((r.fg & 15) + 16 * (r.bg & 15)));
  }
}

}  // namespace tessora
