#include "tools/dbftool/text.h"

#include "runtime/ground/codepage.h"

namespace dbftool {

std::string ToUtf8(std::string_view in) { return zynex::Cp437ToUtf8(in, zynex::LowBytes::kAscii); }

std::string ForTerminal(std::string_view text) { return zynex::IsValidUtf8(text) ? std::string(text) : ToUtf8(text); }

std::string FromUtf8(std::string_view in) { return *zynex::Utf8ToCp437(in, zynex::BadText::kReplace); }

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += "\"\"";
    else out.push_back(c);
  }
  out += '"';
  return out;
}

}  // namespace dbftool
