/*
 * Checks typed file names and paths against DOS rules by looking at the text alone, without
 * touching the disk. The path check strips the drive and the leading separator, then hands each
 * part to the name check.
 */
#include "designer/output/dos_names.h"

#include <string>

#include "runtime/ground/codepage.h"
#include "runtime/ground/strutil.h"

namespace tessora::output {

bool ValidDosName(std::string_view name) {
  if (name.empty() || zynex::HasControlCharacter(name)) return false;
  if (name.find_first_of("*+?><,/|[];\" ") != std::string_view::npos) return false;
  const size_t dot = name.find('.');
  // One dot may stand anywhere but first, so "A." passes while ".A" and "A.B.C" fail.
  if (dot == 0 || (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos)) return false;
  const size_t colon = name.find(':');
  if (colon != std::string_view::npos && (colon != 1 || name.find(':', colon + 1) != std::string_view::npos))
    return false;
  const std::string upper = zynex::AsciiUpper(name);
  return upper != "COM1" && upper != "COM2" && upper != "AUX" && upper != "CLOCK$";
}

bool ValidDosPath(std::string_view path) {
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  // A drive or a root alone, such as "C:" or "\", names nothing and fails.
  if (rest.empty()) return false;
  while (!rest.empty()) {
    const size_t sep = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, sep);
    if (part.find(':') != std::string_view::npos) return false;  // a drive comes first or not at all
    if (part != "." && part != ".." && !ValidDosName(part)) return false;
    if (sep == std::string_view::npos) break;
    // A separator at the end leaves nothing to check and is accepted; a doubled one gives an empty
    // part, which ValidDosName refuses.
    rest.remove_prefix(sep + 1);
  }
  return true;
}

}  // namespace tessora::output
