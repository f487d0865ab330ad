/*
 * Gives new screens blank cells and finds data fields by their position.
 */
#include "designer/core/state.h"

namespace tessora {

// The shadow vectors start zeroed: no cell is kept.
ScreenState::ScreenState() : cells(kScreenBytes), shadow(kScreenBytes), shadow_kept(kScreenBytes / 2) {
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
}

Designer::Designer() = default;

// The lowest index wins on a shared cell.
int Designer::FieldAt(int col, int row) const {
  for (size_t i = 0; i < screen.fields.size(); ++i) {
    const auto& f = screen.fields[i];
    if (zynex::FieldColumn(f) == col && zynex::FieldRow(f) == row) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessora
