/*
 * Changes the current attribute, the border colour and the way bit 7 is displayed. The foreground
 * and background commands take the attribute apart, get a new colour by a single step or from a
 * menu, depending on one setting, and join it again through SetColors. Steps, menus and the bright
 * toggle share one test for black on black. Two views work on the display itself: the colour
 * chart, which updates the attribute with each selection, and the monochrome view, which recolours
 * the composed cells and then copies the saved ones back.
 */
#include "designer/tools/colors.h"

#include <algorithm>
#include <string>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/dialogs.h"
#include "designer/core/infoscreens.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/image.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

constexpr uint8_t kBrightFg = 0x08, kBlinkBit = 0x80;

// Bit 7 of an attribute plays no part in this test. Dark grey, colour 8, on black passes.
bool BlackOnBlack(uint8_t fg, uint8_t bg) { return (fg & 15) == 0 && (bg & 7) == 0; }

// The attribute recomputed from a foreground and a background; bit 7 (the
// Bright/Blink flag) stays as it is.
void SetColors(Designer& d, uint8_t fg, uint8_t bg) {
  d.screen.attr = static_cast<uint8_t>((fg & 15) + 16 * (bg & 7) + (d.screen.attr & kBlinkBit));
}

// The built-in colour list of F3, F4 and F5: `count` colours with `current`
// preselected. The chosen colour, or -1 after Esc.
int ColorMenu(const char* heading, int count, int current) {
  // The menu numbers its items from 1 and the colours start at 0, hence the + 1 going in and the -
  // 1 coming out: colour 1 is item 2. A result outside 1 to count becomes -1, which the callers
  // take as no change.
  std::string menu;
  for (int i = 0; i < count; ++i) menu += std::string(i ? ";" : "") + " " + ColorName(i) + " ";
  zynex::SetMenuInitialChoice(current + 1);
  zynex::StringMenu(menu + " HEADING=\"" + heading + "\"");
  const int choice = zynex::MenuResult().choice;
  return choice >= 1 && choice <= count ? choice - 1 : -1;
}

// Color Chart panel: swatches of three cells, the 16 foregrounds across
// from column 17, the 8 backgrounds down rows 8 to 15; the name line on row
// 16, columns 26 to 56.
constexpr int kChartLeft = 15, kChartTop = 6, kChartRight = 66, kChartBottom = 18;
constexpr int kSwatchCol = 17, kSwatchRow = 8, kSwatchWidth = 3;
constexpr int kNameRow = 16, kNameLeft = 26, kNameRight = 56;
constexpr uint8_t kChartAttr = 0x70;

// With fg up to 15 and bg up to 7 the result is at most 7Fh, so bit 7 stays free for marking the
// selected swatch or for the blink flag.
uint8_t SwatchAttr(int fg, int bg) { return static_cast<uint8_t>(fg + 16 * bg); }

void DrawSwatch(int fg, int bg, bool selected) {
  const uint8_t attr = static_cast<uint8_t>(SwatchAttr(fg, bg) | (selected ? kBlinkBit : 0));
  // Foreground 15 starts at column 17 + 45 = 62 and ends at 64, inside the frame at 66.
  const int col = kSwatchCol + kSwatchWidth * fg, row = kSwatchRow + bg;
  video::Put(col, row, ' ', attr);
  video::Put(col + 1, row, 254, attr);
  video::Put(col + 2, row, ' ', attr);
}

void DrawName(uint8_t attr) {
  // The whole line is filled first, so a short name leaves nothing of a longer one before it.
  video::Fill(kNameLeft, kNameRow, kNameRight, kNameRow, 205, kChartAttr);
  const std::string name = " " + CombinationName(attr) + " ";
  const int width = kNameRight - kNameLeft + 1;
  // A name of 16 cells with its two spaces gives (31 - 16) / 2 = 7 and starts at column 33.
  const int at = kNameLeft + std::max(0, (width - static_cast<int>(name.size())) / 2);
  video::Write(at, kNameRow, name.substr(0, static_cast<size_t>(width)), kChartAttr);
}

void DrawChart() {
  video::Fill(kChartLeft, kChartTop, kChartRight, kChartBottom, ' ', kChartAttr);
  // The edges run their full length, and the corners and the title are then put over them, so this
  // order matters.
  video::Fill(kChartLeft, kChartTop, kChartRight, kChartTop, 196, kChartAttr);
  video::Fill(kChartLeft, kChartBottom, kChartRight, kChartBottom, 196, kChartAttr);
  video::Fill(kChartLeft, kChartTop, kChartLeft, kChartBottom, 179, kChartAttr);
  video::Fill(kChartRight, kChartTop, kChartRight, kChartBottom, 179, kChartAttr);
  video::Put(kChartLeft, kChartTop, 218, kChartAttr);
  video::Put(kChartRight, kChartTop, 191, kChartAttr);
  video::Put(kChartLeft, kChartBottom, 192, kChartAttr);
  video::Put(kChartRight, kChartBottom, 217, kChartAttr);
  video::Write(34, kChartTop, " COLOR CHART ", kChartAttr);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) DrawSwatch(fg, bg, false);
  video::Write(20, kChartBottom - 1, "\x18\x19\x1b\x1a or click: choose    Enter or Esc: done", kChartAttr);
}

// The swatch under a cell, false when the cell holds none.
bool SwatchAt(int col, int row, int& fg, int& bg) {
  // fg and bg are set only when the cell is on a swatch. Column 22, row 9 gives (22 - 17) / 3 = 1
  // and 9 - 8 = 1.
  if (row < kSwatchRow || row > kSwatchRow + 7 || col < kSwatchCol || col >= kSwatchCol + 16 * kSwatchWidth)
    return false;
  fg = (col - kSwatchCol) / kSwatchWidth;
  bg = row - kSwatchRow;
  return true;
}

}  // namespace

std::string CombinationName(uint8_t attr) {
  return std::string(ColorName(attr & 15)) + " on " + ColorName((attr >> 4) & 7);
}

// Adding 15 modulo 16 steps down by one without a negative value. A step that lands on black over
// black goes one further in the same direction: 15 up to 0 becomes 1, and 1 down to 0 becomes 15.
uint8_t StepForeground(uint8_t fg, uint8_t bg, bool down) {
  int next = down ? (fg + 15) % 16 : (fg + 1) % 16;
  if (BlackOnBlack(static_cast<uint8_t>(next), bg)) next = down ? 15 : 1;
  return static_cast<uint8_t>(next);
}

// The same with eight colours: with a black foreground, 7 going up gives 1 and 1 going down gives
// 7.
uint8_t StepBackground(uint8_t bg, uint8_t fg, bool down) {
  int next = down ? ((bg & 7) + 7) % 8 : ((bg & 7) + 1) % 8;
  if (BlackOnBlack(fg, static_cast<uint8_t>(next))) next = down ? 7 : 1;
  return static_cast<uint8_t>(next);
}

// Border 1 gives 17h. Border 7 would give 77h, grey on grey, and so is the one exception. Borders
// 8 to 15 carry their high bit into bit 7: 9 gives 97h.
uint8_t BorderRowAttr(uint8_t border) {
  border &= 15;
  return border == 7 ? 0x70 : static_cast<uint8_t>(border << 4 | 0x07);
}

// The masked value goes to both the designer's state and the display, so the two agree. The
// reserved row takes its colour from the border and would show the old one if it were not refilled
// here.
void SetBorderColor(Designer& d, uint8_t border) {
  d.current.border = border & 15;
  zynex::Video().border = d.current.border;
  if (d.screen.size_state == 1) {
    // The reserved row: what the status line's own row holds under it.
    const int row = d.screen.status_row;
    d.screen.Fill(1, row, kScreenWidth, row, ' ', BorderRowAttr(d.current.border));
  }
}

// Both colours are read once, so after a refused choice the menu opens again on the colour still
// in force. Esc leaves the attribute alone. In step mode Shift reverses the direction.
void ForegroundColor(Designer& d) {
  const uint8_t fg = d.screen.attr & 15, bg = (d.screen.attr >> 4) & 7;
  if (!d.settings.fkey_menus()) {
    SetColors(d, StepForeground(fg, bg, d.keys.shift_held), bg);
  } else {
    for (;;) {
      const int chosen = ColorMenu("Foreground Color", 16, fg);
      if (chosen < 0) break;
      if (BlackOnBlack(static_cast<uint8_t>(chosen), bg)) {
        Notice(d, "You cannot set the attribute to Black on Black;Please choose a different Foreground color");
        continue;
      }
      SetColors(d, static_cast<uint8_t>(chosen), bg);
      break;
    }
  }
}

// The mirror of ForegroundColor: the foreground stays fixed, and the menu offers only the eight
// colours that fit in bits 4 to 6.
void BackgroundColor(Designer& d) {
  const uint8_t fg = d.screen.attr & 15, bg = (d.screen.attr >> 4) & 7;
  if (!d.settings.fkey_menus()) {
    SetColors(d, fg, StepBackground(bg, fg, d.keys.shift_held));
  } else {
    for (;;) {
      const int chosen = ColorMenu("Background Color", 8, bg);
      if (chosen < 0) break;
      if (BlackOnBlack(fg, static_cast<uint8_t>(chosen))) {
        Notice(d, "You cannot set the attribute to Black on Black;Please choose a different Backround color");
        continue;
      }
      SetColors(d, fg, static_cast<uint8_t>(chosen));
      break;
    }
  }
}

// Black is a valid border, so the steps wrap plainly through 0 and a menu choice is taken without
// a test.
void BorderColor(Designer& d) {
  const uint8_t border = d.current.border & 15;
  if (!d.settings.fkey_menus()) {
    SetBorderColor(d, static_cast<uint8_t>(d.keys.shift_held ? (border + 15) % 16 : (border + 1) % 16));
  } else {
    const int chosen = ColorMenu("Border Color", 16, border);
    if (chosen >= 0) SetBorderColor(d, static_cast<uint8_t>(chosen));
  }
}

void ForegroundBrightDim(Designer& d) {
  // Flipping bit 3 turns 1Eh, yellow on blue, into 16h, brown on blue. The result is tested before
  // it is stored, so a refusal changes nothing.
  const uint8_t next = d.screen.attr ^ kBrightFg;
  // Dimming dark grey on black would give black on black: refused with the tone.
  if (BlackOnBlack(next & 15, (next >> 4) & 7))
    zynex::Beep();
  else
    d.screen.attr = next;
}

// Changes how bit 7 is shown, not any attribute: blinking is on exactly when bright backgrounds
// are off, and the two flags must stay opposite.
void BrightOrBlinkMode(Designer& d) {
  d.current.bright_backgrounds = !d.current.bright_backgrounds;
  zynex::Video().blink = !d.current.bright_backgrounds;
}

void BrightBlinkOnOff(Designer& d) {
  d.screen.attr ^= kBlinkBit;
}

// All eight bits are taken, so the bright and blink flags come along with the colours.
void CurrentColor(Designer& d) {
  d.screen.attr = design::Attr(d.screen.cursor_col, d.screen.cursor_row);
}

void MonoEmulation(Designer& d) {
  if (!zynex::IsColorDisplay()) return;
  // A view of the view: the design rows shown as a monochrome display would
  // show them, until a key or a button.
  Compose(d);
  const uint8_t mono = d.settings.mono_color();
  const uint8_t swapped = static_cast<uint8_t>((mono << 4) | (mono >> 4));
  const int rows = ViewRows(d);
  zynex::HideMouse();
  // The pointer is hidden before this copy is taken and shown only after the cells are back, so
  // that it does not get mixed up with the saved cells.
  std::vector<uint8_t> saved(video::CellBytes(1, 1), video::CellBytes(1, 1) + rows * kRowBytes);
  for (int row = 1; row <= rows; ++row) {
    if (row == StatusViewRow(d)) continue;
    for (int col = 1; col <= d.screen.width; ++col) {
      const uint8_t a = video::Attr(col, row);
      const uint8_t base = (a == 0x70 || a == 0x78) ? swapped : mono;
      // The colours come from the mono setting, bits 3 and 7 from the cell. With a mono colour of
      // 07h, 1Eh becomes 0Fh and 70h stays 70h.
      video::PutAttr(col, row, static_cast<uint8_t>((base & 0x77) | (a & 0x88)));
    }
  }
  video::Refresh();
  WaitForKeyOrButton();
  std::copy(saved.begin(), saved.end(), video::CellBytes(1, 1));
  zynex::ShowMouse();
}

// Each selection writes the attribute at once, so closing the chart with Esc keeps the last one
// selected, just as Enter does. Only the cursor is put back.
void ColorChart(Designer& d) {
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  Compose(d);
  const PanelOpen panel(d);
  zynex::HideMouse();
  zynex::PushWindow(kChartLeft, kChartTop, kChartRight, kChartBottom);
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  video::HideCursor();
  DrawChart();
  int fg = d.screen.attr & 15, bg = (d.screen.attr >> 4) & 7;
  // Kept aside because a swatch's attribute has no bit 7; select adds it again each time.
  const uint8_t blink = d.screen.attr & kBlinkBit;
  const auto select = [&](int f, int b) {
    DrawSwatch(fg, bg, false);
    fg = f;
    bg = b;
    DrawSwatch(fg, bg, true);
    d.screen.attr = static_cast<uint8_t>(SwatchAttr(fg, bg) | blink);
    DrawName(d.screen.attr);
    DrawStatusLine(d);  // the status line shows the chosen attribute beside the chart
  };
  // Drawn without select, so opening and closing the chart leaves the attribute as it was.
  DrawSwatch(fg, bg, true);
  DrawName(d.screen.attr);
  zynex::ShowMouse();
  for (bool done = false; !done;) {
    const uint8_t code = NextCommand(d);
    switch (code) {
      case kUp: if (bg > 0) select(fg, bg - 1); break;
      case kDown: if (bg < 7) select(fg, bg + 1); break;
      case kLeft: if (fg > 0) select(fg - 1, bg); break;
      case kRight: if (fg < 15) select(fg + 1, bg); break;
      case kMonoEmulation: MonoEmulation(d); break;
      case kMouseClick: {
        // A press selects the swatch under the pointer, a double click on
        // the selected one closes the chart.
        int f = 0, b = 0;
        if (!SwatchAt(d.mouse.col, d.mouse.row, f, b)) break;
        if (zynex::LeftButtonDown()) select(f, b);
        else if (d.mouse.double_click && f == fg && b == bg) done = true;
        break;
      }
      // Commands not listed above close the chart, whereas an arrow at the edge merely has no
      // effect.
      default: done = true; break;
    }
  }
  zynex::HideMouse();
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  d.screen.cursor_col = col;
  d.screen.cursor_row = row;
  video::ShowCursor();
  zynex::ShowMouse();
}

void RegisterColorCommands(Designer& d) {
  d.commands.Register(kColorChart, ColorChart);
  d.commands.Register(kCurrentColor, CurrentColor);
  d.commands.Register(kMonoEmulation, MonoEmulation);
  d.commands.Register(kForeground, ForegroundColor);
  d.commands.Register(kBackground, BackgroundColor);
  d.commands.Register(kBorderColor, BorderColor);
  d.commands.Register(kBrightDim, ForegroundBrightDim);
  d.commands.Register(kBrightBlinkMode, BrightOrBlinkMode);
  d.commands.Register(kBrightBlinkOnOff, BrightBlinkOnOff);
}

}  // namespace tessora
