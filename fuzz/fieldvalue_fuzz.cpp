// Puts fuzzed text into each type of field through the value rules dbftool
// append and zynex::Table::Append share: a value is either refused with a
// reason or written, and a written record reads back (a C value as the text
// given, a D value as a real date or none, an N value within the field).
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_workdir.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/field_value.h"
#include "runtime/database/memo.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

const std::string& File() {
  static const std::string path = [] {
    const std::string p = fuzzing::WorkDir("fieldvalue-fuzz") + "/V.DBF";
    zynex::db::CreateDbf(p, {{"NAME", 'C', 12, 0},
                             {"QTY", 'N', 6, 0},
                             {"PRICE", 'N', 9, 2},
                             {"PAID", 'L', 1, 0},
                             {"DUE", 'D', 8, 0},
                             {"NOTE", 'M', 10, 0}});
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zynex::db;
  if (size < 1 || size > 4096) return 0;
  static bool opened = false;
  zynex::SetHaltOff();
  if (!opened) {
    InitMemo();
    USE(File());
    Check(zynex::ErrorNumber() == 0);
    opened = true;
  }
  zynex::ClearError();
  const int field = 1 + data[0] % FieldCount();
  const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
  ClearRecord();
  std::string why;
  bool unknown = false;
  if (!PutFieldValue(field, value, why, &unknown)) {
    Check(!why.empty() || zynex::ErrorNumber() != 0);
    return 0;
  }
  Append();
  if (zynex::ErrorNumber() != 0) return 0;
  GO(RecNo());
  switch (FieldType(field)) {
    case 'C': {
      std::string text;
      Check(FileTextFromUtf8(value, text, why));
      Check(zynex::RTrim(GetFieldStr(field)) == zynex::RTrim(text));
      break;
    }
    case 'N':
      Check(FieldText(field).size() == static_cast<size_t>(FieldLen(field)));
      Check(FieldText(field).find('*') == std::string::npos);
      break;
    case 'D': {
      const std::string raw = Peek(field, RecNo());
      const zynex::Date d = zynex::DateOfStored(raw);
      Check(raw == "        " ||
            (d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= zynex::DaysInMonth(d.year, d.month)));
      break;
    }
    default: break;
  }
  // Keep the file small: the record is taken away again.
  DeleteRec();
  return 0;
}
