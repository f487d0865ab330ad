// Compiled terminfo entries: whatever the bytes, the reader stays inside
// them, and what follows the standard section (the extended one) changes
// nothing it reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/term_info.h"

using zynex::platform::TermInfo;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Same(const TermInfo& a, const TermInfo& b) {
  return a.found == b.found && a.colours == b.colours && a.backspace == b.backspace && a.shift_tab == b.shift_tab &&
         a.acsc == b.acsc && a.smacs == b.smacs && a.rmacs == b.rmacs && a.enacs == b.enacs &&
         a.has_ech == b.has_ech && a.has_rep == b.has_rep && a.has_bce == b.has_bce;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TermInfo info = zynex::platform::parse_terminfo(bytes);
  if (!info.found) {
    Check(info.colours == -1 && info.backspace.empty() && !info.has_bce);
    return 0;
  }
  Check(info.colours >= -1);
  // Strings end at their NUL, and hold no padding.
  for (const std::string* s : {&info.backspace, &info.shift_tab, &info.acsc, &info.smacs, &info.rmacs, &info.enacs}) {
    Check(s->find('\0') == std::string::npos);
    const size_t pad = s->find("$<");
    Check(pad == std::string::npos || s->find('>', pad) == std::string::npos);
  }
  Check(Same(info, zynex::platform::parse_terminfo(bytes + std::string("\x01\x02\x00", 3))));
  return 0;
}
