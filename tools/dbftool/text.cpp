/*
 * Converts text between a DBF file's code page and UTF-8, and prepares it for terminals and CSV.
 * ToUtf8, and ForTerminal through it, read one code page shared by the whole program, so
 * UseCodePageOf must run for a file before its text is shown.
 */
#include "tools/dbftool/text.h"


#include "runtime/database/field_value.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/codepage_tables.h"

namespace dbftool {

namespace {
int g_code_page = 437;
}  // namespace

void UseCodePageOf(uint8_t driver) {
  g_code_page = zynex::CodePageOfDriver(driver);
}

int CodePage() { return g_code_page; }

std::string ToUtf8(std::string_view in) { return zynex::CodePageToUtf8(g_code_page ? g_code_page : 437, in); }

bool FromUtf8(std::string_view in, std::string& out, std::string& why) { return zynex::db::FileTextFromUtf8(in, out, why); }

std::string ForTerminal(std::string_view text) {
  return zynex::TerminalText(2, zynex::IsValidUtf8(text) ? std::string(text) : ToUtf8(text));
}

std::string ForStdout(std::string_view text, zynex::TextLayout layout) { return zynex::TerminalText(1, text, layout); }

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A quote inside is doubled: a"b comes out as "a""b".
    if (c == '"') out += "\"\"";
    else out.push_back(c);
  }
  out += '"';
  return out;
}

}  // namespace dbftool
