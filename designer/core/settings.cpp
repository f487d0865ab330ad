/*
 * Builds the default settings area at compile time and moves a Settings object's bytes to and from
 * the user's settings file. Loading is all or nothing: the live area is overwritten only once the
 * bytes read have passed IsArea.
 */
#include "designer/core/settings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/ground/bytes.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/config.h"
#include "runtime/ground/files.h"

namespace tessora {

namespace {

// Stores a length byte and then the characters, with no terminator: "LISTGETS.TQT" at offset 54
// puts 12 there and the text in 55 to 66.
constexpr void PutText(AreaBytes& a, size_t at, const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  a[at] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) a[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

// The area starts zero-filled, so bytes not set here, such as those from kOffUnused on, stay 0.
constexpr AreaBytes MakeBuiltIn() {
  AreaBytes a{};
  PutText(a, kOffMarker, kAreaMarker);
  // Reserved: a zero byte, then a length-prefixed text of ten characters.
  PutText(a, kOffReserved + 1, "ZYNEX KIT ");
  a[kOffAreaMethod] = 1;
  a[kOffTypeAhead] = 0;
  a[kOffInitialBg] = 0;
  a[kOffBackup] = 1;
  a[kOffBorder] = 0;
  a[kOffLineStyle] = 1;
  a[kOffDoubleClick] = 5;
  a[kOffCoordSystem] = 'D';
  a[kOffBeginDelim] = 174;
  a[kOffEndDelim] = 175;
  a[kOffFKeyMenu] = 1;
  a[kOffInitialFg] = 7;
  a[kOffLeftHanded] = 0;
  a[kOffAskFieldInfo] = 1;
  a[kOffMonoColor] = 2;
  a[kOffSaveFormat] = 'S';
  a[kOffScreenSize] = 2;
  a[kOffShowFields] = 1;
  a[kOffFillChar] = 176;
  a[kOffOpeningScreen] = 1;
  a[kOffStatusBg] = 0;
  a[kOffStatusFg] = 7;
  a[kOffStatusRow] = 1;
  a[kOffTabWidth] = 8;
  PutText(a, kOffTemplate, "LISTGETS.TQT");
  a[kOffUseMouse] = 1;
  a[kOffRealData] = 1;
  return a;
}

// Being initialised at compile time, it is ready even for a Settings object built during static
// initialisation.
constinit const AreaBytes kBuiltIn = MakeBuiltIn();

}  // namespace

const AreaBytes& BuiltInArea() { return kBuiltIn; }

// The 13 is the marker's length byte. The size is tested first, so an empty span is never indexed.
bool IsArea(std::span<const uint8_t> bytes) {
  if (bytes.size() != kAreaSize || bytes[0] != 13) return false;
  return std::equal(kAreaMarker, kAreaMarker + 13, bytes.begin() + 1);
}

bool Settings::LoadUserFile() {
  std::vector<uint8_t> bytes;
  if (!zynex::ReadConfigFile(kSettingsProgram, &bytes, kAreaSize + 1)) {
    // Refused at once rather than waited on: said, as the settings are not the user's.
    const std::string path = zynex::ConfigFilePath(kSettingsProgram);
    // Only this case is reported; other failures return false silently.
    if (zynex::NotARegularFile(path))
      std::fprintf(stderr, "tessora: %s: %s; the built-in settings are used\n", zynex::TerminalText(2, path).c_str(),
                   zynex::kNotARegularFileText);
    return false;
  }
  if (!IsArea(bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), area_.begin());
  return true;
}

std::string Settings::SaveUserFile() const {
  return zynex::WriteConfigFile(kSettingsProgram, area_.data(), area_.size());
}

// The length byte at 54 and up to 53 characters end at 107, just before kOffUseMouse.
std::string Settings::template_name() const { return zynex::bytes::get_pstring(area_, kOffTemplate, kTemplateMax); }

void Settings::set_template_name(const std::string& name) {
  zynex::bytes::put_pstring(area_, kOffTemplate, kTemplateMax, name);
}

}  // namespace tessora
