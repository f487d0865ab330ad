#include "designer/core/state.h"

namespace tessora {

Designer::Designer() { design::Bind(&screen); }

// `screen` keeps its place when the screens swap (their contents are
// exchanged), so the binding holds for the designer's lifetime.
Designer::~Designer() {
  if (&design::Shown() == &screen) design::Bind(nullptr);
}

int Designer::FieldAt(int col, int row) const {
  for (size_t i = 0; i < screen.fields.size(); ++i) {
    const auto& f = screen.fields[i];
    if (f.col == col && f.row == row) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessora
