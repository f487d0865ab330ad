// Keeps the mouse pointer off video memory while a unit reads or writes cells
// (the pointer is drawn into video memory while visible).
#pragma once

#include <zynex/runtime/ground/mouse.h>

namespace zynex {

struct PointerHidden {
  PointerHidden() { HideMouse(); }
  ~PointerHidden() { ShowMouse(); }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;
};

}  // namespace zynex
