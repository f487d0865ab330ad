// dbftool's CSV reader on arbitrary text: it must end, and what it reads
// written back with CSV quoting must read the same again.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dbftool/csv.h"
#include "tools/dbftool/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dbftool::CsvReader reader(text);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    if (fields.empty() || reader.Position() > size) abort();
    records.push_back(fields);
  }
  std::string again;
  for (const auto& r : records) {
    for (size_t i = 0; i < r.size(); ++i) again += (i ? "," : "") + dbftool::CsvField(r[i]);
    again += "\r\n";
  }
  // A byte order mark at the start is skipped: text that begins with one
  // keeps it behind a second.
  if (again.rfind("\xEF\xBB\xBF", 0) == 0) again.insert(0, "\xEF\xBB\xBF");
  dbftool::CsvReader back(again);
  for (const auto& r : records)
    if (!back.Next(fields) || fields != r) abort();
  return 0;
}
