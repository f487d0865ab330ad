// The rules of a structure: widths, types, the checks of each entry, and
// loading the structure of an existing file.
#include <string>
#include <vector>

#include "runtime/database/browse/structure.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"

namespace zynex::db {

// Holds the limits a field table must meet and fills such a table from a file on disk. The width
// rules build on each other: a nonzero fixed width is also the type's maximum, and both feed the
// width check. Each check returns an empty string for a good value or the message to show, and
// FirstBadField runs them over a whole table.
int FixedWidth(char type) {
  switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': return 10;
    default: return 0;
  }
}

int MaxWidth(char type) {
  if (int fixed = FixedWidth(type)) return fixed;
  return type == 'N' || type == 'F' ? 19 : 254;
}

int RecordData(const std::vector<StructField>& table) {
  int sum = 0;
  for (const StructField& f : table) sum += f.width;
  return sum;
}

// Every name is padded to nine characters, so a shorter one overwrites a longer one fully.
std::string TypeName(char type) {
  switch (type) {
    case 'N': return "Numeric  ";
    case 'F': return "Float    ";
    case 'D': return "Date     ";
    case 'L': return "Logical  ";
    case 'M': return "Memo     ";
    default: return "Character";
  }
}

char NextType(char type) {
  switch (type) {
    case 'C': return 'D';
    case 'D': return 'L';
    case 'L': return 'N';
    case 'N': return 'F';
    case 'F': return 'M';
    default: return 'C';
  }
}

// The entry at `index` is skipped so that a field does not clash with itself; an index past the
// end compares against every entry.
std::string CheckName(const std::vector<StructField>& table, size_t index, const std::string& name) {
  if (!ValidFieldName(name)) return "Illegal field name.";
  for (size_t i = 0; i < table.size(); ++i)
    if (i != index && table[i].name == name) return "Field name is already in use.";
  return "";
}

// An index past the end is checked as a new character field.
std::string CheckWidth(const std::vector<StructField>& table, size_t index, int width) {
  const char type = index < table.size() ? table[index].type : 'C';
  if (width < 1 || width > MaxWidth(type) || (FixedWidth(type) && width != FixedWidth(type)))
    return type == 'N' || type == 'F' ? "Illegal Numeric data length." : "Illegal data length.";
  // The field's old width is taken out first: in a 100-byte table, widening a field from 10 to 20
  // tests 90 + 20 = 110.
  const int others = RecordData(table) - (index < table.size() ? table[index].width : 0);
  if (others + width > kMaxRecordData) return "Maximum record length exceeded";
  return "";
}

std::string CheckDecimals(char type, int width, int decimals) {
  if (type != 'N' && type != 'F') return decimals == 0 ? "" : "Illegal number of decimal places.";
  // Two places stay free for the point and a leading digit: width 5 allows up to 3 decimals, width
  // 2 only 0.
  if (decimals == 0 || (decimals >= 1 && decimals <= 15 && decimals <= width - 2)) return "";
  return "Illegal number of decimal places.";
}

// Returns the index of the first failing entry, or -1 with `message` left untouched.
int FirstBadField(const std::vector<StructField>& table, std::string* message) {
  for (size_t i = 0; i < table.size(); ++i) {
    const StructField& f = table[i];
    std::string m = CheckName(table, i, f.name);
    if (m.empty()) m = CheckWidth(table, i, f.width);
    if (m.empty()) m = CheckDecimals(f.type, f.width, f.decimals);
    if (!m.empty()) {
      if (message) *message = m;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// On failure the table is left empty and the previously selected area is selected again.
bool LoadStructure(const std::string& name, std::vector<StructField>* table) {
  table->clear();
  const int area = SelectedArea();
  bool ok = false;
  ErrorState pending;
  {
    QuietErrors quiet;
    Select(0);
    if (ErrorNumber() == 0) {
      USE(name);
      ok = ErrorNumber() == 0;
      for (int n = 1; ok && n <= FieldCount(); ++n) {
        StructField f;
        f.name = Field(n);
        f.type = FieldType(n);
        f.width = FixedWidth(f.type) ? FixedWidth(f.type) : FieldLen(n);
        f.decimals = FieldDec(n);
        table->push_back(f);
      }
      // Taken before the closing USE, which could replace the error of the open.
      pending = Errors();
      USE("");
    } else {
      pending = Errors();
    }
    Select(area);
  }
  // Keeps the current halt flag, so restoring the saved error does not overwrite it.
  pending.halt = Errors().halt;
  if (!ok) Errors() = pending;
  return ok;
}

// Compares by position, so an unchanged table also gives true.
bool OnlyNamesChanged(const std::vector<StructField>& before, const std::vector<StructField>& after) {
  if (before.size() != after.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    const StructField &a = before[i], &b = after[i];
    if (a.type != b.type || a.width != b.width || a.decimals != b.decimals) return false;
  }
  return true;
}

}  // namespace zynex::db
