// Screen images: cells, attributes, the six full-screen sizes and their type
// codes, the display layer's switches (status line on top, colour map table,
// force monochrome) and the adapter queries.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zynex {

// Screen type codes. 0 is a sub-screen; 1..6 are full screens of 24, 25, 43,
// 50, 60 and 66 lines, always 80 columns wide.
enum ScreenType : uint8_t {
  kSubScreen = 0, kFull24 = 1, kFull25 = 2, kFull43 = 3, kFull50 = 4, kFull60 = 5, kFull66 = 6,
};

inline constexpr int kScreenCols = 80;
inline constexpr int kMaxScreenRows = 66;

// A rectangle of cells, 1-based and inclusive.
struct ImageRect {
  int left = 1, top = 1, right = 80, bottom = 25;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  int cells() const { return width() * height(); }
  bool operator==(const ImageRect&) const = default;
};

// Lines of a full-screen type (24, 25, 43, 50, 60, 66), 0 for anything else.
int ScreenTypeLines(int type);
// Cells of a full-screen type (lines x 80), 0 for anything else.
int ScreenTypeCells(int type);
// The type of a rows x cols image taken from a working screen of size type
// `working_type` (1..6): that type when the image is the whole working
// screen, otherwise 0. A 1920-cell image from a 25-line screen is a sub-screen.
int ScreenTypeFromSize(int rows, int cols, int working_type);
// The line byte stored in files for a working size type: 25 for types 1 and
// 2, else its lines.
int LineByteForType(int size_type);

// "24 line Full Screen" or "Sub-Screen (5 Rows by 10 Cols)", with " with Menu"
// appended when the image carries a moving-bar menu.
std::string DescribeImage(int type, int rows, int cols, bool with_menu = false);

// Switches of the display layer. One state object; ResetImageState gives the
// start-up values.
struct ImageState {
  bool status_line_on_top = true;     // 24-line full screens drawn from row 2
  bool color_map_set = false;
  std::array<uint8_t, 128> color_map{};
  bool force_mono = false;
  // Attribute reduction for every attribute value, valid when `reducing`.
  bool reducing = false;
  std::array<uint8_t, 256> reduce{};
};
const ImageState& ImageSwitches();
void ResetImageState();

void SetStatusLineOnTop();
void ClearStatusLineOnTop();
bool StatusLineOnTop();
// Rows a full screen of `type` is drawn below its stored position: 1 for a
// 24-line full screen with the status line on top, else 0.
int FullScreenRowOffset(int type);

// Colour map table: an attribute becomes table[attr & 7Fh] with the incoming
// blink bit put back. Wins over the monochrome rule.
void InstallColorMap(const std::array<uint8_t, 128>& table);
void RemoveColorMap();
// The table the popper installs for monochrome output: 00h where foreground
// equals background, else 0Fh with intensity, else 07h; 70h for 112..127.
std::array<uint8_t, 128> MonochromeColorMap();
void SetForceMonochrome(bool on);
bool ForceMonochrome();

// The monochrome rule alone: keep bit 7; any background bit gives 70h,
// otherwise 0Fh with intensity, else 07h.
uint8_t MonochromeAttribute(uint8_t attr);
// The attribute as it reaches video memory (colour map table, else the
// monochrome rule when forced, else unchanged).
uint8_t ReduceAttribute(uint8_t attr);
// Through the colour map table only (light-bar attributes of menus).
uint8_t MapColor(uint8_t attr);
// The 256-entry reduction table, or null when attributes pass unchanged.
const uint8_t* ReductionTable();

// Adapter and display queries.
uint16_t AdapterClass();
// Lines in use: the BIOS row count byte plus one when above 25, else 25.
int CurrentLines();
// Most lines the adapter can show: 25 for MDA, Hercules and CGA, 43 for EGA,
// 50 for VGA and MCGA (never more than the console can show).
int AdapterMaxLines();
// False in video mode 7; true for adapter classes 300h..400h, 403h, 500h, 600h.
bool IsColorDisplay();

}  // namespace zynex
