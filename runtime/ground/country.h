// Country settings (date style, decimal and thousands separators), the
// hardware facts the information screen shows, and the screen row count.
// Read once at start by InitKeyboardLayer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zynex {

struct HardwareInfo {
  int printers = 0;
  int serial_ports = 0;
  int diskette_drives = 0;
  int memory_kb = 0;            // conventional memory size
  std::string dos_version;      // "major.minor", at most 7 characters
  uint32_t program_memory = 0;  // bytes
};

struct CountryState {
  int code = 1;                 // the country code in effect
  uint8_t date_style = 0;       // 0, 2, 3, 4, 5, 6 or 8
  char decimal_separator = '.';
  char thousands_separator = ',';
  HardwareInfo hardware;         // valid once `hardware_known`
  bool hardware_known = false;
};

CountryState& Country();
void ResetCountryState();

// Reads the DOS country code, lets a non-empty COUNTRY variable override it, and
// sets the date style and separators. The hardware facts are gathered when
// Hardware() is first called.
void InitCountry();

// The COUNTRY variable's value as a country code: blanks removed, the first
// three characters taken, leading zeros dropped, then read as a number; a
// value that is not a number gives 0.
int ParseCountryValue(std::string_view value);
// Date style of a country code: 7 -> 8, 33 -> 4, 34 -> 6, 39 -> 3, 44 -> 2,
// 49 -> 5, any other -> 0.
uint8_t DateStyleForCountry(int code);
// Sets the date style and both separators from a country code.
void ApplyCountryCode(int code);

uint8_t DateStyle();
char DecimalSeparator();
char ThousandsSeparator();
const HardwareInfo& Hardware();

// Number of screen rows as the BIOS row byte gives it: rows in use when more
// than 25, else 25.
int ScreenRows();

}  // namespace zynex
