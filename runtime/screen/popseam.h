// The display steps PopImage takes around drawing an image's cells: pop
// position override, auto-push, line count, drop shadow, border colour and
// status line, blink control, and the image's moving-bar menu. The window and
// menu units install their implementations here; until they do, the defaults
// below do the minimal thing, so an image can be popped with only the screen
// image and SQZ units linked.
//
// Order of the calls for one popped image (drawing on):
//   apply_pop_position (sub-screens only) -> auto_push -> adjust_lines ->
//   draw_shadow (sub-screens) -> cells drawn -> border, blink (full screens)
//   -> run_menu (when the image has a menu and menus_on_pop() is true)
//   and in every case, drawn or refused, reset_pop_position last.
#pragma once

#include <cstdint>
#include <functional>

#include <zynex/runtime/screen/image.h>

namespace zynex {

// What a hook gets to know about the image being popped.
struct PoppedImage {
  int version = 4;             // 3 or 4
  int type = kSubScreen;       // screen type 0..6
  ImageRect rect;              // the display rectangle the cells are drawn into
  bool moved = false;          // the pop position override moved the image
  uint8_t line_byte = 25;      // lines the image was designed for
  uint8_t border = 0;          // border colour byte
  uint8_t blink = 41;          // blink control value: 9 bright backgrounds, else blinking
  // Rows the image is drawn above its stored rows: a 24-line full screen with
  // the status line off, or a version 3 image with the status line off.
  int row_shift = 0;
};

struct PopSeam {
  // Moves `rect` so that its top-left corner lands on the pop position
  // override when one is set; returns whether it moved and the shift in
  // dx/dy. Default: never moves.
  std::function<bool(ImageRect& rect, int& dx, int& dy)> apply_pop_position;
  // Sets the override back to "none". Default: nothing to reset.
  std::function<void()> reset_pop_position;
  // Saves the area under the image when auto-push is on (widened for the
  // shadow of a sub-screen when shadows are on). Default: no push.
  std::function<void(const PoppedImage&)> auto_push;
  // Adapts the display's line count to the image's bottom row and line byte.
  // Default: line count unchanged.
  std::function<void(const PoppedImage&)> adjust_lines;
  // Draws the drop shadow of a sub-screen when shadows are on. Default: none.
  std::function<void(const PoppedImage&)> draw_shadow;
  // Border colour and unused status line of a full screen. Default: sets
  // display.border.
  std::function<void(const PoppedImage&)> border;
  // Blink control of a full screen (9 bright backgrounds, else blinking).
  // Default: sets display.blink.
  std::function<void(const PoppedImage&)> blink;
  // Whether a popped image's menu runs. Default: true.
  std::function<bool()> menus_on_pop;
  // Runs the moving-bar menu over `menu`, the display rectangle where the
  // menu's text now lies (override shift and row shift already applied),
  // with the light-bar attribute `bar` (already through the colour map
  // table). Default: no menu runs.
  std::function<void(const ImageRect& menu, uint8_t bar, const PoppedImage&)> run_menu;
};

// The installed hooks; a hook left empty behaves as its default.
PopSeam& PopHooks();
// Back to the defaults.
void ResetPopHooks();

}  // namespace zynex
