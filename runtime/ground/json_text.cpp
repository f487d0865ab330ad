/*
 * Builds a quoted JSON string by copying unescaped bytes in whole runs, flushing the pending run
 * before each escape.
 */
#include "runtime/ground/json_text.h"

namespace zynex {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Start of the run not yet copied to `out`; each escape moves it past the bytes it replaced.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, since a negative char would pass for a control below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 characters (C2 80 to C2 9F) are escaped too, so that none reaches a terminal.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c1) {
      out.append(text.data() + plain, i - plain);
      const auto code = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
      plain = i + 2;
      ++i;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  // The run after the last escape, or the whole text when nothing was escaped.
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

}  // namespace zynex
