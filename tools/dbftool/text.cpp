#include "tools/dbftool/text.h"

#include <cstdio>

#include "runtime/ground/codepage.h"
#include "runtime/ground/codepage_tables.h"

namespace dbftool {

namespace {
uint8_t g_driver = 0;
int g_code_page = 437;
}  // namespace

void UseCodePageOf(uint8_t driver) {
  g_driver = driver;
  g_code_page = zynex::CodePageOfDriver(driver);
}

int CodePage() { return g_code_page; }

std::string ToUtf8(std::string_view in) { return zynex::CodePageToUtf8(g_code_page ? g_code_page : 437, in); }

bool FromUtf8(std::string_view in, std::string& out, std::string& why) {
  if (g_code_page == 0) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "%02Xh", g_driver);
    why = std::string("the file's code page (language driver byte ") + byte + ") is not one dbftool knows";
    return false;
  }
  size_t bad = 0;
  if (zynex::Utf8ToCodePage(g_code_page, in, out, &bad)) return true;
  if (!zynex::IsValidUtf8(in)) {
    why = "the text is not valid UTF-8";
  } else {
    const auto lead = static_cast<uint8_t>(in[bad]);
    const size_t len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    why = "code page " + std::to_string(g_code_page) + " (the file's) has no '" + std::string(in.substr(bad, len)) + "'";
  }
  return false;
}

std::string ForTerminal(std::string_view text) {
  return zynex::TerminalText(2, zynex::IsValidUtf8(text) ? std::string(text) : ToUtf8(text));
}

std::string ForStdout(std::string_view text, zynex::TextLayout layout) { return zynex::TerminalText(1, text, layout); }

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
