// The designer's settings area: 121 bytes, marker first, that hold the
// start-up settings. The program holds the defaults; Customize saves the
// user's copy in the settings file, read over them at start-up. The live copy
// is the backing of every setting; the accessors below name its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tessora {

inline constexpr size_t kAreaSize = 121;
inline constexpr char kAreaMarker[] = "@Patch-Point@";

// Offsets of the settings inside the area.
enum AreaOffset : size_t {
  kOffMarker = 0, kOffReserved = 14, kOffAreaMethod = 30,
  kOffTypeAhead = 31, kOffInitialBg = 32, kOffBackup = 33, kOffBorder = 34,
  kOffLineStyle = 35, kOffDoubleClick = 36, kOffCoordSystem = 37, kOffBeginDelim = 38,
  kOffEndDelim = 39, kOffFKeyMenu = 40, kOffInitialFg = 41, kOffLeftHanded = 42,
  kOffAskFieldInfo = 43, kOffMonoColor = 44, kOffSaveFormat = 45, kOffScreenSize = 46,
  kOffShowFields = 47, kOffFillChar = 48, kOffOpeningScreen = 49, kOffStatusBg = 50,
  kOffStatusFg = 51, kOffStatusRow = 52, kOffTabWidth = 53, kOffTemplate = 54,
  kOffUseMouse = 108, kOffRealData = 109, kOffUnused = 110,
};
inline constexpr size_t kTemplateMax = 53;

using AreaBytes = std::array<uint8_t, kAreaSize>;

// The settings file belongs to this program name (see zynex::ConfigFilePath).
inline constexpr char kSettingsProgram[] = "tessora";

// The area as the program carries it (marker first, shipped defaults).
const AreaBytes& BuiltInArea();

// True when `bytes` is a settings area: 121 bytes starting with
// the marker.
bool IsArea(std::span<const uint8_t> bytes);

class Settings {
 public:
  Settings() : area_(BuiltInArea()) {}
  explicit Settings(const AreaBytes& area) : area_(area) {}

  AreaBytes& bytes() { return area_; }
  const AreaBytes& bytes() const { return area_; }
  uint8_t byte(size_t offset) const { return area_[offset]; }
  void set_byte(size_t offset, uint8_t v) { area_[offset] = v; }

  // Reads the user's settings file over the built-in area when it holds an
  // area; false (nothing changed) otherwise.
  bool LoadUserFile();
  // Writes the area to the user's settings file: "" or the error text.
  std::string SaveUserFile() const;
  uint8_t area_method() const { return area_[kOffAreaMethod]; }
  uint8_t type_ahead_ms() const { return area_[kOffTypeAhead]; }
  uint8_t initial_bg() const { return area_[kOffInitialBg] & 7; }
  uint8_t initial_fg() const { return area_[kOffInitialFg] & 15; }
  uint8_t initial_attr() const { return static_cast<uint8_t>(initial_fg() + 16 * initial_bg()); }
  bool backup() const { return area_[kOffBackup] != 0; }
  uint8_t border() const { return area_[kOffBorder] & 15; }
  uint8_t line_style() const { return area_[kOffLineStyle]; }
  uint8_t double_click_ticks() const { return area_[kOffDoubleClick]; }
  char coord_system() const { return static_cast<char>(area_[kOffCoordSystem]); }
  uint8_t begin_delimiter() const { return area_[kOffBeginDelim]; }
  uint8_t end_delimiter() const { return area_[kOffEndDelim]; }
  bool fkey_menus() const { return area_[kOffFKeyMenu] != 0; }
  bool left_handed() const { return area_[kOffLeftHanded] != 0; }
  bool ask_field_info() const { return area_[kOffAskFieldInfo] != 0; }
  uint8_t mono_color() const { return area_[kOffMonoColor]; }
  char save_format() const { return static_cast<char>(area_[kOffSaveFormat]); }
  uint8_t screen_size() const { return area_[kOffScreenSize]; }
  bool show_fields() const { return area_[kOffShowFields] != 0; }
  uint8_t fill_char() const { return area_[kOffFillChar]; }
  bool opening_screen() const { return area_[kOffOpeningScreen] != 0; }
  uint8_t status_attr() const {
    return static_cast<uint8_t>((area_[kOffStatusFg] & 15) + 16 * (area_[kOffStatusBg] & 7));
  }
  uint8_t status_row() const { return area_[kOffStatusRow]; }
  uint8_t tab_width() const { return area_[kOffTabWidth]; }
  std::string template_name() const;
  void set_template_name(const std::string& name);
  bool use_mouse() const { return area_[kOffUseMouse] != 0; }
  bool real_data() const { return area_[kOffRealData] != 0; }

 private:
  AreaBytes area_;
};

}  // namespace tessora
