// PopImage: shows an SQZ image in video memory with the display steps of the
// pop seam around it, then hands the data field records to the GET callback.
#include <algorithm>

#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/popseam.h"
#include "runtime/screen/sqz.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

SqzState& state() {
  static SqzState s;
  return s;
}

void reset_pop_position() {
  if (auto& f = PopHooks().reset_pop_position) f();
}

// Ends a PopImage that failed: the override goes, the flag clears, the error
// is raised (which may not return).
void fail(int number, const char* text) {
  state().success = false;
  reset_pop_position();
  RaiseError(number, text);
}

// Draws the image; false when it was refused (the error is raised).
bool draw(std::span<const uint8_t> data, const SqzImage& img, SqzStatus status) {
  PopSeam& seam = PopHooks();
  const bool status_top = StatusLineOnTop();
  PoppedImage pi;
  pi.version = img.version;
  pi.type = img.type;
  pi.line_byte = img.line_byte;
  pi.border = img.border;
  pi.blink = img.blink;
  const bool full = img.type != kSubScreen;

  int dx = 0, dy = 0;
  ImageRect at = img.rect;
  if (full) {
    const int offset = FullScreenRowOffset(img.type);
    at = {1, 1 + offset, kScreenCols, offset + ScreenTypeLines(img.type)};
    if (img.type == kFull24 && !status_top) pi.row_shift = 1;
    if (status == SqzStatus::kUnknownType) at = img.rect;
  } else {
    if (seam.apply_pop_position) pi.moved = seam.apply_pop_position(at, dx, dy);
    if (img.version == 3 && !status_top) {
      pi.row_shift = 1;
      at.top -= 1;
      at.bottom -= 1;
    }
  }
  pi.rect = at;

  if (seam.auto_push) seam.auto_push(pi);
  if (seam.adjust_lines) seam.adjust_lines(pi);
  if (!full && seam.draw_shadow) seam.draw_shadow(pi);

  if (status == SqzStatus::kUnknownType) {
    fail(img.type, kUnknownTypeText);
    return false;
  }

  platform::Machine& m = platform::machine();
  m.mouse_hide();
  DecodeSqzCells(data, img, at.left, at.top, Canvas{m.display.mem.data(), platform::kMaxRows},
                 ReductionTable());
  m.mouse_show();

  if (full) {
    if (seam.border) {
      seam.border(pi);
    } else {
      m.display.border = img.border & 0x0F;
    }
    if (seam.blink) {
      seam.blink(pi);
    } else {
      m.display.blink = img.blink != 9;
    }
  }

  const bool menus = seam.menus_on_pop ? seam.menus_on_pop() : true;
  if (img.has_menu && menus && seam.run_menu) {
    ImageRect menu = img.menu;
    menu.left += dx;
    menu.right += dx;
    menu.top += dy - pi.row_shift;
    menu.bottom += dy - pi.row_shift;
    seam.run_menu(menu, MapColor(img.bar), pi);
  }
  return true;
}

// Hands each data field record to the GET callback; false after the
// wrong-size error.
bool walk_fields(std::span<const uint8_t> data, const SqzImage& img) {
  SqzState& s = state();
  if (!s.get_callback || img.fields_length == 0) return true;
  if (img.fields_length % kFieldRecordSize != 0) {
    s.success = true;
    reset_pop_position();
    RaiseError(13, kWrongGetAreaText);
    return false;
  }
  FieldBytes rec;
  for (size_t at = img.fields_offset; at < img.fields_offset + img.fields_length; at += kFieldRecordSize) {
    if (!s.get_callback) break;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), kFieldRecordSize, rec.begin());
    GetCallback cb = s.get_callback;  // the callback may clear itself
    cb(rec);
  }
  return true;
}

}  // namespace

SqzState& SqzSettings() { return state(); }
void ResetSqzState() { state() = SqzState{}; }
void SetGetCallback(GetCallback cb) { state().get_callback = std::move(cb); }
void SetDrawOff(bool on) { state().draw_off = on; }
bool PopImageSucceeded() { return state().success; }

void PopImage(std::span<const uint8_t> image) {
  SqzImage img;
  const SqzStatus status = ParseSqz(image, img);
  if (status == SqzStatus::kInvalid) {
    fail(13, kInvalidSqzText);
    return;
  }
  if (!state().draw_off && !draw(image, img, status)) return;
  if (img.version == 4 && !walk_fields(image, img)) return;
  state().success = true;
  reset_pop_position();
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetSqzState(UnitFloor::kScreen, 30, ResetSqzState);

}  // namespace zynex
