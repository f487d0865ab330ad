#include "tools/dbftool/text.h"

#include "platform/cp437.h"

namespace dbftool {

namespace cp = zynex::platform;

std::string ToUtf8(std::string_view in) {
  std::string out;
  for (char ch : in) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) out.push_back(ch);
    else cp::append_cp437_as_utf8(out, c);
  }
  return out;
}

namespace {

bool IsUtf8(std::string_view in) {
  for (size_t i = 0; i < in.size();) {
    auto c = static_cast<uint8_t>(in[i]);
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > in.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<uint8_t>(in[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

std::string ForTerminal(std::string_view text) { return IsUtf8(text) ? std::string(text) : ToUtf8(text); }

std::string FromUtf8(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    auto c = static_cast<uint8_t>(in[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
    bool ok = len > 1 && i + len <= in.size();
    for (int k = 1; ok && k < len; ++k) {
      auto b = static_cast<uint8_t>(in[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    int mapped = ok ? cp::unicode_to_cp437(cp) : -1;
    out.push_back(mapped > 0 ? static_cast<char>(mapped) : '?');
    i += ok ? len : 1;
  }
  return out;
}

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

std::string TrimRight(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : TrimRight(s.substr(b));
}

}  // namespace dbftool
