/*
 * Holds the switches that decide how an attribute changes on its way to video memory, together
 * with the size arithmetic for screen types and the adapter queries. The switches live in one
 * static state. Changing the colour map or the monochrome switch rebuilds a 256-entry table, so
 * ReduceAttribute is a plain lookup.
 */
#include "runtime/screen/image.h"

#include <algorithm>

#include "platform/ansi_writer.h"
#include "platform/machine.h"
#include "runtime/ground/country.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

constexpr int kTypeLines[7] = {0, 24, 25, 43, 50, 60, 66};

// The table starts as the identity; left zero-filled, it would turn every attribute into 0 until
// the first rebuild.
ImageState fresh_state() {
  ImageState s;
  for (int a = 0; a < 256; ++a) s.reduce[a] = static_cast<uint8_t>(a);
  return s;
}

ImageState& state() {
  static ImageState s = fresh_state();
  return s;
}

// Rebuilds the 256-entry reduction table after a switch changed.
void rebuild() {
  ImageState& s = state();
  s.reducing = s.color_map_set || s.force_mono;
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<uint8_t>(a);
    if (s.color_map_set) {
      // The map covers 128 values, so blink is carried around it: C7h looks up entry 47h and gets
      // 80h put back.
      s.reduce[a] = static_cast<uint8_t>(s.color_map[attr & 0x7F] | (attr & 0x80));
    } else if (s.force_mono) {
      s.reduce[a] = MonochromeAttribute(attr);
    } else {
      s.reduce[a] = attr;
    }
  }
}

}  // namespace

int ScreenTypeLines(int type) { return type >= 1 && type <= 6 ? kTypeLines[type] : 0; }
int ScreenTypeCells(int type) { return ScreenTypeLines(type) * kScreenCols; }

// With working type 2 (25 x 80 = 2000 cells), a 24 x 80 image has 1920 and counts as a sub-screen.
// An unknown working type has 0 cells and never matches.
int ScreenTypeFromSize(int rows, int cols, int working_type) {
  const int cells = ScreenTypeCells(working_type);
  return cells != 0 && rows > 0 && cols > 0 && rows * cols == cells ? working_type : kSubScreen;
}

int LineByteForType(int size_type) {
  return size_type >= 3 && size_type <= 6 ? kTypeLines[size_type] : 25;
}

std::string DescribeImage(int type, int rows, int cols, bool with_menu) {
  std::string s;
  if (const int lines = ScreenTypeLines(type); lines != 0) {
    s = std::to_string(lines) + " line Full Screen";
  } else {
    s = "Sub-Screen (" + std::to_string(rows) + " Rows by " + std::to_string(cols) + " Cols)";
  }
  if (with_menu) s += " with Menu";
  return s;
}

const ImageState& ImageSwitches() { return state(); }

void ResetImageState() {
  state() = fresh_state();
}

void SetStatusLineOnTop() { state().status_line_on_top = true; }
void ClearStatusLineOnTop() { state().status_line_on_top = false; }
bool StatusLineOnTop() { return state().status_line_on_top; }
int FullScreenRowOffset(int type) { return type == kFull24 && state().status_line_on_top ? 1 : 0; }

void InstallColorMap(const std::array<uint8_t, 128>& table) {
  state().color_map = table;
  state().color_map_set = true;
  rebuild();
}

// The map's contents stay but are no longer read; a monochrome switch that is still on takes
// effect again.
void RemoveColorMap() {
  state().color_map_set = false;
  rebuild();
}

std::array<uint8_t, 128> MonochromeColorMap() {
  std::array<uint8_t, 128> t{};
  for (int a = 0; a < 128; ++a) t[a] = platform::monochrome_map_entry(static_cast<uint8_t>(a));
  return t;
}

// While a colour map is installed this is only remembered, since rebuild tests the map first.
void SetForceMonochrome(bool on) {
  state().force_mono = on;
  rebuild();
}
bool ForceMonochrome() { return state().force_mono; }

// For example, 9Fh has background bits and gives F0h, while 8Ah has only intensity and gives 8Fh.
uint8_t MonochromeAttribute(uint8_t attr) {
  const uint8_t blink = attr & 0x80;
  if (attr & 0x70) return 0x70 | blink;
  return static_cast<uint8_t>(((attr & 0x08) ? 0x0F : 0x07) | blink);
}

uint8_t ReduceAttribute(uint8_t attr) { return state().reduce[attr]; }

uint8_t MapColor(uint8_t attr) {
  const ImageState& s = state();
  return s.color_map_set ? static_cast<uint8_t>(s.color_map[attr & 0x7F] | (attr & 0x80)) : attr;
}

// The pointer leads into the shared state, so a later switch change alters the entries behind it.
const uint8_t* ReductionTable() { return state().reducing ? state().reduce.data() : nullptr; }

uint16_t AdapterClass() { return platform::machine().display.adapter; }

int CurrentLines() { return ScreenRows(); }

int AdapterMaxLines() {
  const auto& d = platform::machine().display;
  // The high byte is the family: 403h gives 4, so at most 43 lines. The outer max keeps the answer
  // at 25 or more even when max_rows is smaller.
  const int family = d.adapter >> 8;
  const int most = family <= 3 ? 25 : family == 4 ? 43 : 50;
  return std::max(25, std::min(most, d.max_rows));
}

bool IsColorDisplay() {
  const auto& d = platform::machine().display;
  if (d.mode == 7) return false;
  const uint16_t a = d.adapter;
  return (a >= 0x300 && a <= 0x400) || a == 0x403 || a == 0x500 || a == 0x600;
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetImageState(UnitFloor::kScreen, 20, ResetImageState);

}  // namespace zynex
