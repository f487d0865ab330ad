// dbftool import: loads a CSV file with a header row into a DBF. Every value
// goes through append's checks into a scratch copy of the file's structure;
// only when all have passed are the records appended to the file, with the
// engine's AppendFrom, which takes the file's write lock and either appends
// them all or leaves the file as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "tools/dbftool/commands.h"
#include "tools/dbftool/csv.h"
#include "tools/dbftool/progress.h"
#include "tools/dbftool/text.h"

namespace dbftool {

namespace {

namespace db = zynex::db;

// Engine calls leave an error pending instead of returning it. Import returns 0 while one is
// pending, and 1 when the reason has already been printed.
bool failed() { return zynex::ErrorNumber() != 0; }

// The whole of FILE ("-": standard input); false after saying why not.
bool ReadInput(const std::string& file, std::string& text) {
  FILE* f = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
  if (!f) {
    Fail(file + ": " + std::strerror(errno));
    return false;
  }
  char buf[1 << 16];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  // The flag is read before fclose, after which the stream may not be touched. fread returns 0
  // both at the end and on an error, so only ferror tells them apart.
  const bool bad = std::ferror(f);
  if (f != stdin) std::fclose(f);
  if (bad) Fail(file + ": cannot be read");
  return !bad;
}

// Parses NAME:TYPE[:LEN[:DEC]] as create takes it; false after saying why.
bool ParseSpec(const std::string& s, db::FieldSpec& f) {
  // Empty parts are kept: PRICE:N:8:2 gives four parts, and NAME:C: gives three with an empty last
  // one, which number refuses.
  std::vector<std::string> part;
  for (size_t start = 0;;) {
    const size_t colon = s.find(':', start);
    part.push_back(s.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  long len = 0, dec = 0;
  // The whole part has to be a number: for "8x" strtol stops at the x, so *end is not 0. Empty
  // text is tested apart because strtol would read it as 0.
  auto number = [](const std::string& t, long& v) {
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == 0;
  };
  // A length left out stays 0, which the cases for C, N and F refuse below; D, L and M set their
  // own whatever was given.
  if (part.size() < 2 || part.size() > 4 || part[1].size() != 1 || (part.size() >= 3 && !number(part[2], len)) ||
      (part.size() == 4 && !number(part[3], dec))) {
    Fail("bad field " + s + " (NAME:TYPE[:LEN[:DEC]])");
    return false;
  }
  f.name = part[0];
  f.type = zynex::AsciiUpper(part[1])[0];
  switch (f.type) {
    case 'D': len = 8, dec = 0; break;
    case 'L': len = 1, dec = 0; break;
    case 'M': len = 10, dec = 0; break;
    case 'C':
      // Fail returns 1, which would convert to true, so the comma operator makes the result false.
      if (len < 1 || len > 254) return Fail("field " + f.name + " needs a length of 1 to 254"), false;
      dec = 0;
      break;
    case 'N':
    case 'F':
      // Decimals need room for the point and one digit before it: length 5 allows at most 3
      // decimals, as in 9.999.
      if (len < 1 || len > 20 || dec < 0 || (dec > 0 && dec > len - 2))
        return Fail("field " + f.name + " needs a length of 1 to 20 and fewer decimals than that"), false;
      break;
    default: return Fail("bad type in " + s + " (C, N, F, D, L or M)"), false;
  }
  f.length = static_cast<int>(len);
  f.decimals = static_cast<int>(dec);
  return true;
}

// What the values of one column have in common, for a field type to hold
// them: the narrowest of L, D, N, C and M that takes every value.
struct ColumnGuess {
  // The first three flags start true and a value can only clear them; memo goes the other way. A
  // column of blanks leaves them true, so any records that a value was seen at all.
  bool logical = true, date = true, number = true, memo = false, any = false;
  size_t text_length = 0, whole_digits = 0, decimals = 0;

  void Add(const std::string& value) {
    const std::string t = zynex::Trim(value);
    size_t chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter adds
    // one to the length. The untrimmed value is measured.
    for (const char c : value) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    text_length = std::max(text_length, chars);
    memo = memo || value.find_first_of("\r\n") != std::string::npos;
    // A blank value has counted towards the text length but says nothing against any type.
    if (t.empty()) return;
    any = true;
    const std::string upper = zynex::AsciiUpper(t);
    logical = logical && upper.size() == 1 && std::strchr("TFYN?", upper[0]);
    std::string stored;
    // Only a value of exactly ten characters that the current date format accepts keeps the column
    // a date.
    date = date && t.size() == 10 && zynex::InputDateToStored(t, db::Settings().date_format, -1, stored);
    // Once one value is no number the widths are no longer gathered, as Choose does not use them
    // then.
    if (number) {
      // An optional minus, digits without a leading zero (a code such as
      // 007 stays text), an optional point and decimals.
      size_t i = t[0] == '-' ? 1 : 0;
      const size_t start = i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      const size_t whole = i - start;
      size_t frac = 0;
      if (i < t.size() && t[i] == db::Settings().decimal_point) {
        const size_t point = i++;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        frac = i - point - 1;
        // A point without decimals, as in "5.", is refused: i at 0 cannot equal the size of a text
        // that is not empty.
        if (frac == 0) i = 0;
      }
      number = whole > 0 && i == t.size() && !(whole > 1 && t[start] == '0');
      // start is 1 after a minus, so the sign gets a place of its own. The two maxima may come
      // from different values: -12.5 and 3.75 give 3 and 2, hence N with length 6 and 2 decimals,
      // which holds -12.50.
      whole_digits = std::max(whole_digits, whole + start);
      decimals = std::max(decimals, frac);
    }
  }

  db::FieldSpec Choose(const std::string& name) const {
    db::FieldSpec f;
    f.name = name;
    // The extra place is for the decimal point, needed only when some value has decimals.
    const size_t number_len = whole_digits + (decimals ? decimals + 1 : 0);
    // Without any, a column of blanks would become a logical; it falls through to text instead.
    if (any && logical) {
      f.type = 'L', f.length = 1;
    } else if (any && date) {
      f.type = 'D', f.length = 8;
    } else if (any && number && number_len <= 18 && whole_digits <= 9 + (decimals ? 9 : 0)) {
      // Reached with at most 9 places when there are no decimals, a minus included, and at most 18
      // in all otherwise. A column holding 1234567890 therefore becomes C with length 10.
      f.type = 'N', f.length = static_cast<int>(number_len), f.decimals = static_cast<int>(decimals);
    } else if (memo || text_length > 254) {
      f.type = 'M', f.length = 10;
    } else {
      // A column with nothing in it still gets length 1, the least that ParseSpec takes for C too.
      f.type = 'C', f.length = static_cast<int>(std::max<size_t>(1, text_length));
    }
    return f;
  }
};

// Writes the notation ParseSpec reads, leaving out the length where the type fixes it:
// AMOUNT:N:8:2, but PAID:L.
std::string SpecText(const db::FieldSpec& f) {
  std::string s = f.name + ":" + f.type;
  if (f.type == 'C' || f.type == 'N' || f.type == 'F') s += ":" + std::to_string(f.length);
  if (f.decimals > 0) s += ":" + std::to_string(f.decimals);
  return s;
}

// The scratch copy: a folder of its own under TMPDIR, removed with what it
// holds when the import ends.
struct Scratch {
  std::string dir, dbf;
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dbftool-import-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself. On failure dir stays empty, which is how
    // Import learns of it.
    if (::mkdtemp(pattern.data())) dir = pattern, dbf = dir + "/import.dbf";
  }
  ~Scratch() {
    // With no folder made there is nothing to remove. Otherwise the files go first, since rmdir
    // removes only an empty folder; a memo file that was never made just lets its unlink fail.
    if (dir.empty()) return;
    ::unlink(dbf.c_str());
    ::unlink(zynex::ForceExtension(dbf, "dbt").c_str());
    ::rmdir(dir.c_str());
  }
};

struct Options {
  bool ignore_extra = false, create = false;
  std::vector<std::string> specs;
  std::string dest, csv;
};

// A field spec counts only after --create and before the first file name; later arguments with a
// colon are file names. A lone "-" is a name too, while any other unknown argument starting with a
// dash fails the parse.
bool ParseOptions(const std::vector<std::string>& a, Options& o) {
  std::vector<std::string> positional;
  for (const std::string& arg : a) {
    if (arg == "--ignore-extra") o.ignore_extra = true;
    else if (arg == "--create") o.create = true;
    else if (o.create && positional.empty() && arg.find(':') != std::string::npos) o.specs.push_back(arg);
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-") return false;
    else positional.push_back(arg);
  }
  if (positional.size() != 2) return false;
  o.dest = positional[0];
  o.csv = positional[1];
  return true;
}

}  // namespace

// Runs in stages: work out the fields, match the columns to them, load every row into the scratch
// copy, then append that copy to the destination. The early returns before the last stage are what
// let the messages say "nothing imported", so a new check on the data belongs above it.
int Import(const std::vector<std::string>& args) {
  Options o;
  if (!ParseOptions(args, o)) return kUsage;
  if (!NameFitsUse(o.dest)) return 1;
  // The input is held whole because up to three readers go over it (header, guessing, loading),
  // and standard input can be read only once.
  std::string text;
  if (!ReadInput(o.csv, text)) return 1;
  const std::string where = o.csv == "-" ? "standard input" : o.csv;
  CsvReader header_reader(text);
  std::vector<std::string> header;
  if (!header_reader.Next(header))
    return Fail(where + ": " + (header_reader.error().empty() ? "no header row" : header_reader.error()));
  for (std::string& name : header) name = zynex::Trim(name);

  // The DELETED column of list --csv carries the deletion marks, unless the
  // file has a field of that name.
  std::vector<db::FieldSpec> fields;
  // Stays 0 for a new file. For an existing one it takes the file's value, so that the scratch
  // copy is created with the same driver.
  uint8_t driver = 0;
  if (o.create) {
    const std::string dbf = zynex::AddExtension(o.dest, "DBF");
    if (db::FileExists(dbf)) return Fail(dbf + " exists (import --create makes a new file)");
    std::vector<bool> given(o.specs.size(), false);
    std::vector<int> guess_columns;
    for (size_t c = 0; c < header.size(); ++c) {
      const std::string upper = zynex::AsciiUpper(header[c]);
      // Makes no field, so the matching below finds none and takes the column as the deletion
      // mark.
      if (upper == "DELETED") continue;
      db::FieldSpec f;
      bool found = false;
      for (size_t k = 0; k < o.specs.size() && !found; ++k) {
        if (zynex::AsciiUpper(o.specs[k].substr(0, o.specs[k].find(':'))) != upper) continue;
        if (!ParseSpec(o.specs[k], f)) return 1;
        given[k] = found = true;
      }
      if (!db::ValidFieldName(header[c]))
        return Fail(where + ": column '" + header[c] + "' is not a field name (a letter, then letters, digits or _; 10 at most)");
      for (const db::FieldSpec& other : fields)
        if (zynex::AsciiUpper(other.name) == upper) return Fail(where + ": column " + header[c] + " given twice");
      // The size before push_back is the index this field is about to get.
      if (!found) guess_columns.push_back(static_cast<int>(fields.size()));
      f.name = upper;  // as the file holds it
      fields.push_back(f);
    }
    for (size_t k = 0; k < o.specs.size(); ++k)
      if (!given[k]) return Fail("--create " + o.specs[k] + ": no such column in " + where);
    if (fields.empty()) return Fail(where + ": no columns to make fields of");
    if (!guess_columns.empty()) {
      std::vector<ColumnGuess> guess(fields.size());
      // Skipping DELETED shifts the indexes: the header A, DELETED, B maps to 0, -1, 1.
      std::vector<int> field_of(header.size(), -1);
      for (size_t c = 0, f = 0; c < header.size(); ++c)
        if (zynex::AsciiUpper(header[c]) != "DELETED") field_of[c] = static_cast<int>(f++);
      CsvReader reader(text);
      std::vector<std::string> row;
      reader.Next(row);
      // Malformed input just ends this pass; the loading pass runs over the same text and reports
      // it before the destination is made.
      while (reader.Next(row))
        for (size_t c = 0; c < row.size() && c < header.size(); ++c)
          if (field_of[c] >= 0) guess[static_cast<size_t>(field_of[c])].Add(row[c]);
      for (const int f : guess_columns) fields[static_cast<size_t>(f)] = guess[static_cast<size_t>(f)].Choose(fields[static_cast<size_t>(f)].name);
    }
  } else {
    if (!OpenFile(o.dest)) return failed() ? 0 : 1;
    for (int n = 1; n <= db::FieldCount(); ++n)
      fields.push_back({db::Field(n), db::FieldType(n), db::FieldType(n) == 'D' ? 8 : db::FieldLen(n), db::FieldDec(n)});
    driver = db::LanguageDriver();
  }

  // Which field each column fills (0: none; -1: the deletion mark).
  std::vector<int> target(header.size(), 0);
  std::string unknown;
  for (size_t c = 0; c < header.size(); ++c) {
    const std::string upper = zynex::AsciiUpper(header[c]);
    for (size_t f = 0; f < fields.size() && !target[c]; ++f)
      if (zynex::AsciiUpper(fields[f].name) == upper) target[c] = static_cast<int>(f) + 1;
    if (!target[c] && upper == "DELETED") target[c] = -1;
    // Two columns filling one field would overwrite each other. Columns without a field may
    // repeat, since their values are not used.
    for (size_t k = 0; k < c; ++k)
      if (target[c] != 0 && target[k] == target[c]) return Fail(where + ": column " + header[c] + " given twice");
    // Unknown names are gathered so that one message can list them all.
    if (!target[c]) unknown += (unknown.empty() ? "" : ", ") + header[c];
  }
  if (!unknown.empty() && !o.ignore_extra)
    return Fail(where + ": no field " + unknown + " in " + o.dest + " (--ignore-extra skips such columns)");

  // Declared before update, so on an early return the update ends first and the folder is removed
  // after it.
  Scratch scratch;
  if (scratch.dir.empty()) return Fail(std::string("cannot make a scratch folder: ") + std::strerror(errno));
  // The scratch copy gets another work area; this number is the way back to the destination's.
  const int dest_area = db::SelectedArea();
  db::Select(0);
  // PutTypedValue checks against the selected area, so the copy needs the destination's very
  // fields for its verdicts to hold there.
  db::CreateDbf(scratch.dbf, fields, driver);
  if (failed() || !OpenFile(scratch.dbf)) return failed() ? 0 : 1;

  // Every record into the scratch copy, each value checked as append
  // checks it; the logicals given "?" are noted to be written afterwards.
  std::vector<std::pair<int32_t, std::vector<int>>> unknown_logicals;
  CsvReader reader(text);
  std::vector<std::string> row;
  reader.Next(row);
  Progress progress("import");
  int32_t count = 0;
  // The scratch copy is written under one hold of its lock, not one a record.
  struct Update {
    // A guard object, because the loop below has many early returns and each has to end the
    // update.
    bool held = db::BeginUpdate();
    ~Update() {
      if (held) db::EndUpdate();
    }
  } update;
  if (!update.held) return 0;
  while (reader.Next(row)) {
    // With a single column an empty line is a real record holding a blank value, so it is kept.
    if (row.size() == 1 && row[0].empty() && header.size() > 1) continue;  // an empty line
    const std::string line = where + " line " + std::to_string(reader.Line());
    if (row.size() != header.size())
      return Fail(line + ": " + std::to_string(row.size()) + " values, the header names " +
                  std::to_string(header.size()) + "; nothing imported");
    // Each row starts from a cleared buffer, so fields that no column fills do not carry values
    // over from the row before.
    db::ClearRecord();
    for (size_t c = 0; c < row.size(); ++c) {
      if (target[c] > 0) {
        if (!PutTypedValue(target[c], row[c])) {
          // When no engine error is pending, PutTypedValue has already printed its reason; this
          // adds the line it happened on.
          if (!failed()) Fail(line + ": nothing imported");
          return failed() ? 0 : 1;
        }
      } else if (target[c] < 0) {
        const std::string mark = zynex::Trim(row[c]);
        if (mark != "" && mark != "*")
          return Fail(line + ": DELETED: '" + row[c] + "' is not a deletion mark (* or nothing); nothing imported");
        *static_cast<uint8_t*>(db::FieldAddress(0)) = mark == "*";
      }
    }
    db::Append();
    if (failed()) return 0;
    // The copy started empty, so count is also the number of the record just appended, as used in
    // the next line.
    ++count;
    // Taken after every row, since the call returns what has gathered since the last one; a
    // skipped call would credit the fields to a later record.
    if (std::vector<int> u = TakeUnknownLogicals(); !u.empty()) unknown_logicals.emplace_back(count, std::move(u));
    progress.Step(count, reader.Position(), text.size());
  }
  // Next returns false at the end of the text and on an error alike, so this test has to come
  // before the destination is touched.
  if (!reader.error().empty()) return Fail(where + ": " + reader.error() + "; nothing imported");
  db::EndUpdate();
  // Keeps the destructor from ending the same update twice.
  update.held = false;
  db::USE("");
  if (failed()) return 0;

  // Only now the destination: made (with --create), then the records
  // appended to it as one step.
  db::Select(dest_area);
  if (o.create) {
    db::CreateDbf(o.dest, fields, driver);
    if (failed() || !OpenFile(o.dest)) return failed() ? 0 : 1;
    // The message shows the types settled on, guessed ones included, in the form --create accepts.
    std::string chose;
    for (const db::FieldSpec& f : fields) chose += " " + SpecText(f);
    std::printf("dbftool: created %s with%s\n", ForStdout(zynex::AddExtension(o.dest, "DBF")).c_str(), chose.c_str());
  }
  bool& skip_deleted = db::Settings().skip_deleted;
  // With skipping on, rows marked deleted would be left out of the append and the record numbers
  // worked out below would shift.
  const bool was_skipping = std::exchange(skip_deleted, false);
  const int32_t before = db::RecCount();
  progress.Follow();
  db::AppendFrom(scratch.dbf);
  progress.Done();
  // Restored before the error test, so a failed append does not leave the setting changed.
  skip_deleted = was_skipping;
  if (failed()) return 0;
  // The buffer could hold these only as false, so the "?" is written into the appended records.
  // With 100 records before the import, scratch record 3 maps to record 103.
  for (const auto& [recno, fields_unknown] : unknown_logicals)
    for (const int f : fields_unknown) db::Poke("?", f, before + recno);
  return 0;
}

}  // namespace dbftool
