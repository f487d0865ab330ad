/*
 * Turns one country code into a date style and a pair of number separators, all held in a single
 * file-wide state that the small getters read. InitCountry picks the code and hands it to
 * ApplyCountryCode, which derives the rest; before that the getters return the defaults of
 * CountryState. Hardware facts live in the same state but fill on their own schedule, on the first
 * request after start, reset or InitCountry.
 */
#include "runtime/ground/country.h"

#include <cstdlib>

#include "platform/machine.h"
#include "platform/services.h"

namespace zynex {

namespace {
CountryState g_country;
}  // namespace

CountryState& Country() { return g_country; }
void ResetCountryState() { g_country = CountryState{}; }

// The prefix has no blanks and is 8 characters long, so the cut at 8 stays in range even for an
// empty value. " 0 49" packs to "COUNTRY=049", is cut to "049", loses its zero and gives 49.
int ParseCountryValue(std::string_view value) {
  std::string text = "COUNTRY=";
  text.append(value);
  std::string packed;
  for (char c : text)
    if (c != ' ') packed.push_back(c);
  std::string digits = packed.substr(8, 3);
  const size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string() : digits.substr(first);
  // Blanks alone or "000" end here as 0.
  if (digits.empty()) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    // At most three digits get this far, so n cannot pass 999.
    n = n * 10 + (c - '0');
  }
  return n;
}

uint8_t DateStyleForCountry(int code) {
  switch (code) {
    case 7: return 8;
    case 33: return 4;
    case 34: return 6;
    case 39: return 3;
    case 44: return 2;
    case 49: return 5;
    default: return 0;
  }
}

void ApplyCountryCode(int code) {
  g_country.code = code;
  g_country.date_style = DateStyleForCountry(code);
  const uint8_t s = g_country.date_style;
  // Styles 3 to 6 write 1.234,56 and style 8 writes 1 234.56; the rest, style 2 included, write
  // 1,234.56.
  if (s >= 3 && s <= 6) {
    g_country.decimal_separator = ',';
    g_country.thousands_separator = '.';
  } else if (s == 8) {
    g_country.decimal_separator = '.';
    g_country.thousands_separator = ' ';
  } else {
    g_country.decimal_separator = '.';
    g_country.thousands_separator = ',';
  }
}

void InitCountry() {
  int code = platform::dos_country_code();
  // DOS has no empty variables (SET COUNTRY= removes it), so an empty value
  // counts as unset.
  const char* v = std::getenv("COUNTRY");
  if (v && *v) code = ParseCountryValue(v);
  ApplyCountryCode(code);
  g_country.hardware_known = false;
}

const HardwareInfo& Hardware() {
  // Gathered when first asked for: it means looking at the devices and the
  // free memory, which a program that never shows them need not pay for.
  if (g_country.hardware_known) return g_country.hardware;
  // Clearing this flag is enough to have the facts gathered again; callers hold a reference to the
  // same object, so they see the new values.
  g_country.hardware_known = true;
  const platform::HardwareFacts f = platform::hardware_facts();
  HardwareInfo& h = g_country.hardware;
  h.printers = f.printers;
  h.serial_ports = f.serial_ports;
  h.diskette_drives = f.diskette_drives;
  h.memory_kb = f.memory_kb;
  h.program_memory = f.program_memory;
  h.dos_version = std::to_string(platform::kDosMajor) + "." + std::to_string(platform::kDosMinor);
  if (h.dos_version.size() > 7) h.dos_version.resize(7);
  return h;
}

uint8_t DateStyle() { return g_country.date_style; }
char DecimalSeparator() { return g_country.decimal_separator; }
char ThousandsSeparator() { return g_country.thousands_separator; }

int ScreenRows() {
  // The BIOS keeps rows - 1 at 0040:0084.
  const int row_byte = platform::machine().display.rows - 1;
  return row_byte > 25 ? row_byte + 1 : 25;
}

}  // namespace zynex
