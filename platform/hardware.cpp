// Facts about the machine: the DOS country code from the locale and the
// hardware the information screen shows.
#include "platform/services.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace zynex::platform {

// ---- Country ----------------------------------------------------------------

int dos_country_code() {
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  if (!locale) return 1;
  // language[_TERRITORY][.codeset][@modifier]
  std::string_view s(locale);
  size_t us = s.find('_');
  if (us == std::string_view::npos) return 1;
  std::string_view territory = s.substr(us + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  struct Entry { std::string_view territory; int code; };
  static constexpr Entry kCodes[] = {{"US", 1}, {"FR", 33}, {"ES", 34}, {"IT", 39},
                                     {"GB", 44}, {"DE", 49}, {"RU", 7}};
  for (const Entry& e : kCodes)
    if (e.territory == territory) return e.code;
  return 1;
}

// ---- Hardware facts ---------------------------------------------------------

namespace {

int count_entries(const char* dir, std::string_view prefix) {
  DIR* d = opendir(dir);
  if (!d) return 0;
  int n = 0;
  while (dirent* e = readdir(d))
    if (std::string_view(e->d_name).substr(0, prefix.size()) == prefix) ++n;
  closedir(d);
  return n;
}

}  // namespace

HardwareFacts hardware_facts() {
  HardwareFacts f;
  // The equipment word has two bits for printers, three for serial ports and
  // two for diskette drives; keep the counts within them.
  f.serial_ports = count_entries("/sys/class/tty", "ttyS");
  if (f.serial_ports > 7) f.serial_ports = 7;
  f.diskette_drives = count_entries("/sys/block", "fd");
  if (f.diskette_drives > 4) f.diskette_drives = 4;
  f.printers = 1;  // the print command stands in for LPT1
  f.memory_kb = 640;
  size_t free = HeapBudget::instance().free_bytes();
  f.program_memory = free > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                 : static_cast<uint32_t>(free);
  return f;
}

}  // namespace zynex::platform
