/*
 * Collects the designer's state and the machine's figures as label and value pairs and draws them
 * on two full-screen panels. StatusValues and MiscInfoValues gather the pairs without drawing; the
 * two Show functions take these lists first and then hand a drawing lambda to InfoScreen.
 * InfoScreen saves the screen, runs the lambda, waits for a key or button and puts window, cursor
 * and pointer back. The lambdas write at fixed positions, so the number of pairs and the lengths
 * of their texts are tied to the layout.
 */
#include "designer/core/infoscreens.h"

#include <algorithm>
#include <cstdio>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/database/datetime.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/files.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/system.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

constexpr const char* kColorNames[16] = {
    "Black",    "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Brown",  "Light Gray",
    "Dark Gray", "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "White"};

const char* MouseModeName(uint8_t code) {
  const char* name = Info(code).mode_name;
  return name ? name : "<none>";
}

std::string BaseName(const std::string& path) { return path.substr(zynex::NameStart(path)); }

// Shortens a path to `max` characters, keeping its end.
std::string Shortened(const std::string& path, size_t max) {
  // The cut keeps the last max - 3 characters behind three dots: a 25-character path with max 18
  // becomes "..." and its last 15. A path longer than max needs max to be at least 3, or the
  // subtraction wraps around.
  if (path.size() <= max) return path;
  return "..." + path.substr(path.size() - (max - 3));
}

// Saves the screen, runs `draw`, waits for a key or click, puts it all back.
template <typename F>
void InfoScreen(Designer& d, F draw) {
  const PanelOpen panel(d);
  zynex::HideMouse();
  // Remembered so that a cursor hidden before the screen opened stays hidden afterwards.
  const bool hidden = video::CursorHidden();
  video::HideCursor();
  const int rows = std::max(25, d.screen.rows);
  zynex::PushWindow(1, 1, kScreenWidth, rows);
  // Saving the screen can fail, and the panel is then drawn all the same. The result is kept
  // because a pop without its push could take a window that belongs to other code.
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  draw();
  WaitForKeyOrButton();
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
  if (!hidden) video::ShowCursor();
  zynex::ShowMouse();
}

std::string Number(uint64_t n) { return std::to_string(n); }

}  // namespace

const char* ColorName(int colour) { return kColorNames[colour & 15]; }

// Bits 0-3 are the foreground, bits 4-6 the background: 0x1E gives Yellow on Blue, and 0x9E adds
// the suffix. The longest text, Light Magenta on Light Gray, Blinking, has 37 characters and stays
// bare; 35 characters grow to 37 with the parentheses. From column 34 of the Status screen that
// ends at column 70, before the sample at 72.
std::string DescribeAttr(uint8_t attr, bool bright_backgrounds) {
  std::string s = std::string(ColorName(attr & 15)) + " on " + ColorName((attr >> 4) & 7);
  if (attr & 0x80) s += bright_backgrounds ? ", Bright" : ", Blinking";
  if (s.size() < 36) s = "(" + s + ")";
  return s;
}

// The pairs are in display order, one row each from row 5 of the Status screen. The 18 pairs end
// at row 22; row 24 is taken by the Scratch Pad note and row 25 by the key prompt.
std::vector<std::pair<std::string, std::string>> StatusValues(const Designer& d) {
  const ScreenState& s = d.screen;
  std::vector<std::pair<std::string, std::string>> v;
  const Coordinates coord = d.current.coord_system;
  v.push_back({"Coordinate System", coord == Coordinates::kBasic    ? "Basic [Row,Col (1,1)]    "
                                    : coord == Coordinates::kPascal ? "Pascal [Col,Row (1,1)]   "
                                                                    : "DBase [Row,Col (0,0)]    "});
  const uint8_t under = design::Attr(s.cursor_col, s.cursor_row);
  char ch[32];
  std::snprintf(ch, sizeof ch, "%d", design::Char(s.cursor_col, s.cursor_row));
  v.push_back({"Character under Cursor", std::string(ch)});
  v.push_back({"Attribute under Cursor", DescribeAttr(under, d.current.bright_backgrounds)});
  v.push_back({"Mouse Mode", !d.mouse.enabled ? "<disabled>" : MouseModeName(d.mouse.mode)});
  v.push_back({"Data Areas Visible", s.data_areas_visible ? "Yes" : "No"});
  v.push_back({"Data Area Fill Shown", s.data_areas_visible && d.settings.fill_char() != ' ' ? "Yes" : "No"});
  v.push_back({"Database in Use", d.current.database.empty() ? "<none>" : BaseName(d.current.database)});
  const char* format = d.current.save_format == 'T' ? "TXT" : d.current.save_format == 'R' ? "RUN" : "SQZ";
  v.push_back({"Save Format", format});
  v.push_back({"Template", d.current.save_format == 'R' ? Shortened(d.current.template_name, 18) : "NO RUN file"});
  // A sub-screen equal to the whole screen counts as none; one differing edge makes it defined.
  const bool sub = !(s.sub_screen == zynex::ImageRect{1, 1, kScreenWidth, s.rows});
  v.push_back({"Sub-Screen Defined", sub ? "Yes" : "No"});
  v.push_back({"Screen", d.on_scratch_pad() ? "Scratch Pad"
                         : d.loop.main_modified ? "Main Screen  Modified" : "Main Screen  Not Modified"});
  v.push_back({"Current File", s.file_name.empty() ? "<none>" : zynex::Cp437FromUtf8(s.file_name)});
  v.push_back({"Status Line", s.status_row == 0 ? "Hidden" : s.status_row == 1 ? "Top" : "Bottom"});
  static const char* kSizes[] = {"24 line ", "25 line ", "43 line ", "50 line ", "60 line ", "66 line "};
  // size_state counts from 1, hence the - 1. The clamp keeps the index in the table, so 0 shows 24
  // lines and 9 shows 66.
  v.push_back({"Screen Size", kSizes[std::clamp(s.size_state, 1, 6) - 1]});
  v.push_back({"Border Color", d.current.border ? ColorName(d.current.border) : "<none>"});
  v.push_back({"Blink Mode", d.current.bright_backgrounds ? "Bright" : "Blinking"});
  v.push_back({"Current Attribute", DescribeAttr(s.attr, d.current.bright_backgrounds)});
  v.push_back({"Menu Area", s.menu_defined ? "Yes  " + DescribeAttr(s.bar_attr, d.current.bright_backgrounds)
                                           : "No"});
  return v;
}

// The number with each pair is its screen row. Rows 6, 14 and 19 stay free to part the groups, and
// the rows must lie in 2..24, inside the frame ShowMiscInfo draws.
std::vector<std::pair<int, std::pair<std::string, std::string>>> MiscInfoValues(const Designer& d) {
  std::vector<std::pair<int, std::pair<std::string, std::string>>> v;
  const zynex::HardwareInfo& hw = zynex::Hardware();
  const uint64_t disk = zynex::DiskFree(".");
  v.push_back({3, {"Current Date............ ", zynex::Today()}});
  v.push_back({4, {"Current Time............ ", zynex::TimeNow()}});
  v.push_back({5, {"Dos Version............. ", hw.dos_version}});
  v.push_back({7, {"Parallel Ports.......... ", Number(static_cast<uint64_t>(hw.printers))}});
  v.push_back({8, {"Serial Ports............ ", Number(static_cast<uint64_t>(hw.serial_ports))}});
  v.push_back({9, {"Floppy Drives........... ", Number(static_cast<uint64_t>(hw.diskette_drives))}});
  v.push_back({10, {"Total Memory............ ", Number(static_cast<uint64_t>(hw.memory_kb)) + " K"}});
  v.push_back({11, {"Available Memory........ ", Number(zynex::HeapFree())}});
  v.push_back({12, {"Biggest Available Piece. ", Number(zynex::HeapLargestBlock())}});
  v.push_back({13, {"Available Disk Space.... ", Number(disk)}});
  const bool mouse = zynex::MouseInstalled();
  v.push_back({15, {"Mouse Driver Installed.. ", mouse ? "Yes" : "No"}});
  if (mouse) {
    // The terminal's mouse: reported like a PS/2 mouse on interrupt 12.
    v.push_back({16, {"      Version Number.... ", "8.0"}});
    v.push_back({17, {"      Mouse Type........ ", "PS2 Mouse"}});
    v.push_back({18, {"      Mouse Interrupt... ", "PS2 Mouse"}});
  } else {
    // Without a mouse the three labels stay and their values are empty, which ShowMiscInfo skips,
    // so the layout does not shift.
    v.push_back({16, {"      Version Number.... ", ""}});
    v.push_back({17, {"      Mouse Type........ ", ""}});
    v.push_back({18, {"      Mouse Interrupt... ", ""}});
  }
  if (d.current.database.empty()) {
    v.push_back({20, {"Database - Name......... ", "<none>"}});
    v.push_back({21, {"           Last Update.. ", ""}});
    v.push_back({22, {"           Record Count. ", ""}});
    v.push_back({23, {"           File Size.... ", ""}});
  } else {
    v.push_back({20, {"Database - Name......... ", BaseName(d.current.database)}});
    zynex::SetHaltOff();
    zynex::ClearError();
    const std::string update = zynex::db::LUpdate();
    const int32_t count = zynex::db::RecCount();
    // An error left by the two database queries must not reach later ErrorNumber checks, such as
    // the one in InfoScreen, which runs next.
    zynex::ClearError();
    zynex::FoundFile fd;
    zynex::FileFinder finder;
    uint64_t size = 0;
    // A file that is not found leaves size at 0 rather than dropping the row.
    if (finder.first(d.current.database, 0, &fd) == zynex::kDosOk) size = fd.size;
    v.push_back({21, {"           Last Update.. ", update}});
    // A negative count becomes 0 first; cast directly, -1 would print as 18446744073709551615.
    v.push_back({22, {"           Record Count. ", Number(static_cast<uint64_t>(std::max(count, 0)))}});
    v.push_back({23, {"           File Size.... ", Number(size)}});
  }
  return v;
}

void ShowStatusScreen(Designer& d) {
  const std::vector<std::pair<std::string, std::string>> values = StatusValues(d);
  const bool scratch = d.on_scratch_pad();
  const std::string pending = d.pending.name;
  const uint8_t under = design::Attr(d.screen.cursor_col, d.screen.cursor_row);
  const uint8_t attr = d.screen.attr;
  InfoScreen(d, [&] {
    constexpr uint8_t kForm = 0x0E;
    const int rows = std::max(25, d.screen.rows);
    video::Fill(1, 1, kScreenWidth, rows, ' ', kForm);
    if (scratch) {
      // Half blocks on rows 1 and 2 mark the Scratch Pad, which is why the title moves from row 1
      // to row 4.
      for (int c = 1; c <= kScreenWidth; ++c) {
        video::Put(c, 1, 223, kForm);
        video::Put(c, 2, 220, kForm);
      }
    }
    video::Write(30, scratch ? 4 : 1, "TESSORA STATUS", 0x0F);
    const std::string action = pending.empty() ? "NO ACTION PENDING...AWAITING COMMAND" : pending;
    video::Write(1 + (kScreenWidth - static_cast<int>(action.size())) / 2, 3, action, 0x0F);
    int row = 5;
    for (const auto& [label, value] : values) {
      std::string l = label;
      // Dots fill the label to 26 characters; with the space after it, it ends at column 32,
      // before the value at 34. A longer label would be cut.
      l.resize(26, '.');
      video::Write(6, row, l + " ", kForm);
      video::Write(34, row, value, 0x0F);
      // The sample rows are found by label text, so these strings must match the ones in
      // StatusValues.
      if (label == "Attribute under Cursor") video::Write(72, row, " Sample ", under);
      if (label == "Current Attribute") video::Write(72, row, " Sample ", attr);
      ++row;
    }
    if (scratch) video::Write(6, 24, "NOTE: The Scratch Pad screen cannot be saved.", 0x0F);
    video::Write(32, 25, "Press any key", 0x0B);
  });
}

void ShowMiscInfo(Designer& d) {
  const auto values = MiscInfoValues(d);
  InfoScreen(d, [&] {
    constexpr uint8_t kGreen = 0x02, kYellow = 0x0E, kCyan = 0x03;
    video::Fill(1, 1, kScreenWidth, std::max(25, d.screen.rows), ' ', kGreen);
    for (int c = 2; c < kScreenWidth; ++c) {
      video::Put(c, 1, 205, kGreen);
      video::Put(c, 25, 205, kGreen);
    }
    for (int r = 2; r < 25; ++r) {
      video::Put(1, r, 186, kGreen);
      video::Put(kScreenWidth, r, 186, kGreen);
    }
    video::Put(1, 1, 201, kGreen);
    video::Put(kScreenWidth, 1, 187, kGreen);
    video::Put(1, 25, 200, kGreen);
    video::Put(kScreenWidth, 25, 188, kGreen);
    const std::string heading = " MISCELLANEOUS INFORMATION ";
    video::Write(1 + (kScreenWidth - static_cast<int>(heading.size())) / 2, 1, heading, kGreen);
    // The shading stays inside the frame, and must come before the values or it would cover them.
    video::Fill(2, 2, kScreenWidth - 1, 24, 176, kGreen);
    for (const auto& [row, lv] : values) {
      // The labels are 25 characters long, so a label from column 15 ends right before the value
      // at 40.
      video::Write(15, row, lv.first, kYellow);
      if (!lv.second.empty()) video::Write(40, row, lv.second, kYellow);
    }
    video::Write(34, 25, " press any key ", kCyan);
  });
}

}  // namespace tessora
