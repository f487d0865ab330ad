/*
 * Gives record-level access to DBF files on top of an engine that works on one selected work area,
 * one current record and one record buffer. An operation on an open Table first builds a Use,
 * which selects that table's area, and its calls.Check() turns a pending engine error into an
 * exception. Reads go to the record and then fetch a field. Writes put text values into the
 * buffer, hand the buffer to db::Append or db::Replace, and set the unknown-logical marks last.
 */
#include "runtime/database/browse/table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/machine.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/browse/session.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/field_value.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"

namespace zynex {

// The table's work area selected for its lifetime (the one selected before
// comes back afterwards), library errors thrown through Calls. Dates go in
// and out with four-digit years, as dbftool takes them, whatever the
// program's own setting.
class Table::Use {
 public:
  explicit Use(const Table& table)
      : table_(table), before_(db::SelectedArea()), four_digit_years_(db::Settings().four_digit_years) {
    db::Settings().four_digit_years = true;
    db::Select(table.area_);
  }
  ~Use() {
    // Runs on exceptions too, so a refused value or an engine error still gives the caller back
    // its area and date setting.
    db::Select(before_);
    db::Settings().four_digit_years = four_digit_years_;
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  // Makes record `number` the current one.
  void Go(long number) {
    if (number < 1 || number > db::RecCount())
      modern_detail::Fail(212, "[Table] record " + std::to_string(number) + " of " + table_.path_ + ", which has " +
                                   std::to_string(db::RecCount()));
    // The GO is skipped when the record is already current, so the buffer is not read again then.
    // The dEOF test is needed because the record number alone does not prove the position is on a
    // record.
    if (db::RecNo() != number || db::dEOF()) db::GO(static_cast<int32_t>(number));
    calls.Check();
  }
  int Field(std::string_view name) {
    const int n = db::FieldNo(name);
    if (n == 0) modern_detail::Fail(220, "[Table] " + table_.path_ + " has no field " + std::string(name));
    return n;
  }
  // Puts a value typed as text into the buffer; the unknown logicals it left
  // go into `unknown`.
  void Put(int n, std::string_view value, std::vector<int>& unknown, const char* routine) {
    std::string why;
    bool is_unknown = false;
    if (!db::PutFieldValue(n, value, why, &is_unknown)) {
      // A pending engine error is thrown with its own number; only a plain refusal of the value
      // becomes 220 with the reason in `why`.
      calls.Check();
      modern_detail::Fail(220, std::string("[Table::") + routine + "] " + why);
    }
    if (is_unknown) unknown.push_back(n);
  }

  // A write refused half-way left values in the record buffer: the current
  // record is read again, so that reads see what the file holds.
  void Reread() {
    const int32_t at = db::RecNo();
    // An empty file or a position past the last record has nothing to read again.
    if (at >= 1 && at <= db::RecCount()) db::GO(at);
  }
  template <class F>
  void Write(F write) {
    try {
      write();
    } catch (...) {
      HaltOff off;
      // Remembers whether an error was already pending. If none was, one raised by Reread is
      // cleared, and the caller gets the first exception either way.
      const bool clear = ErrorNumber() == 0;
      Reread();
      if (clear) ClearError();
      throw;
    }
  }

  // Declared first, so it exists before the constructor touches the engine and is destroyed after
  // the old area is selected again.
  modern_detail::Calls calls;

 private:
  const Table& table_;
  int before_;
  bool four_digit_years_;
};

std::string ValueText(const Date& date) {
  if (date.empty()) return "";
  return FormatDate(date.year, date.month, date.day, db::Settings().date_format, true);
}

std::string ValueText(double number) {
  char text[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same double: 0.1
  // gives "0.1". With a comma as decimal point, 2.5 becomes "2,5".
  const auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  std::string out(text, result.ptr);
  if (const size_t point = out.find('.'); point != std::string::npos) out[point] = db::Settings().decimal_point;
  return out;
}

std::string ValueText(double number, int decimals) {
  char text[400];
  // Decimals are held to 0 to 15, so a request for 20 gives 15. The largest double has 309 digits
  // before the point, so the text always fits in 400 characters.
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 15), number);
  std::string out(text);
  if (const size_t point = out.find('.'); point != std::string::npos) out[point] = db::Settings().decimal_point;
  return out;
}

std::string ValueText(long number) { return std::to_string(number); }

std::string ValueText(bool logical) { return logical ? "T" : "F"; }

void Table::Create(std::string_view path, const std::vector<db::FieldSpec>& fields) {
  modern_detail::Calls calls;
  if (path.find_first_of(" \t") != std::string_view::npos)
    modern_detail::Fail(220, "[Table::Create] " + std::string(path) + ": a dBASE file name cannot hold a blank");
  db::CreateDbf(path, fields);
  calls.Check();
}

bool Table::Exists(std::string_view path) {
  modern_detail::Calls calls;
  const bool exists = db::FileExists(path);
  calls.Check();
  return exists;
}

std::vector<db::FieldSpec> Table::Fields() const {
  Use use(*this);
  std::vector<db::FieldSpec> fields;
  for (int n = 1; n <= db::FieldCount(); ++n)
    fields.push_back({db::Field(n), db::FieldType(n), db::FieldLen(n), db::FieldDec(n)});
  use.calls.Check();
  return fields;
}

long Table::Choose(long from, std::string_view options) {
  Use use(*this);
  if (db::RecCount() == 0) return 0;
  // A start outside the file is moved to its nearest end: with 10 records, 50 becomes 10 and 0
  // becomes 1.
  use.Go(std::clamp<long>(from, 1, db::RecCount()));
  db::BROWSE(options);
  use.calls.Check();
  // 13 is the Enter key; after any other last key the position counts as no choice.
  return LastChar() == 13 ? db::RecNo() : 0;
}

long Table::Find(std::string_view text, long after) {
  Use use(*this);
  const long count = db::RecCount();
  if (count == 0) return 0;
  std::string file_text, why;
  if (!db::FileTextFromUtf8(text, file_text, why)) return 0;  // no record can hold it
  int field = 0;
  bool found = false;
  // Only a record with another one after it can start a forward search. With 10 records, `after` =
  // 10 goes straight to the search from the top.
  if (after >= 1 && after < count) {
    use.Go(after);
    found = db::Search(file_text, false, field);
  }
  // The second pass starts at the first record, so it also reaches the records up to and including
  // `after`. `field` is 0 again after a miss, which keeps the search open to any field.
  if (!found) found = db::Search(file_text, true, field);
  use.calls.Check();
  return found ? db::RecNo() : 0;
}

long Table::Browse(std::string_view options) {
  Use use(*this);
  db::GoTop();
  db::BROWSE(options);
  use.calls.Check();
  return db::RecCount() == 0 ? 0 : db::RecNo();
}

Table::Table(std::string_view path) : generation_(modern_detail::SessionGeneration()), path_(path) {
  modern_detail::Calls calls;
  // USE takes option words such as ALIAS after a blank, so a blank in the path would split the
  // name.
  if (path.find_first_of(" \t") != std::string_view::npos)
    modern_detail::Fail(220, "[Table] " + path_ + ": a dBASE file name cannot hold a blank");
  const int before = db::SelectedArea();
  db::Select(0);
  calls.Check();
  // Select(0) picks the area, so its number is known only by asking afterwards.
  area_ = db::SelectedArea();
  db::USE(path);
  const int number = ErrorNumber();
  // Number and context are copied before the old area is selected and the error cleared, so that
  // Fail can still report them.
  std::string context = Errors().context;
  db::Select(before);
  if (number != 0) {
    ClearError();
    area_ = 0;
    modern_detail::Fail(number, std::move(context));
  }
}

Table::~Table() {
  // A Session that ended closed the area already; it may hold another file now.
  if (area_ == 0 || !platform::has_machine() || generation_ != modern_detail::SessionGeneration()) return;
  HaltOff off;
  // An error pending before the close is left for its owner; one that the close itself raises is
  // dropped, since a destructor should not throw.
  const bool clear = ErrorNumber() == 0;
  const int before = db::SelectedArea();
  db::Select(area_);
  db::USE("");
  db::Select(before);
  if (clear) ClearError();
}

long Table::size() const {
  Use use(*this);
  // A range-for calls end() once, so records appended inside the loop are not visited by it.
  return db::RecCount();
}

long Table::Append(const Values& values) {
  Use use(*this);
  // The memo texts and the record that points at them are one change.
  if (!db::BeginUpdate()) {
    use.calls.Check();
    return 0;
  }
  // Declared after `use`, so it is destroyed first: EndUpdate runs while the table's area is still
  // selected, also when a value is refused.
  struct End {
    ~End() { db::EndUpdate(); }
  } end;
  std::vector<int> unknown;
  use.Write([&] {
    db::ClearRecord();
    for (const auto& [name, value] : values) use.Put(use.Field(name), value, unknown, "Append");
  });
  // Reached only when every value was accepted, so a refused one adds no record.
  db::Append();
  use.calls.Check();
  db::MarkUnknownLogicals(unknown);
  use.calls.Check();
  return db::RecNo();
}

void Table::Replace(long number, std::string_view name, std::string_view value) {
  Use use(*this);
  use.Go(number);
  const int n = use.Field(name);
  // Taken before the write and handed to MarkUnknownLogicals after it; Put adds field n if the new
  // value is unknown.
  std::vector<int> unknown = db::UnknownLogicals(n);
  use.Write([&] { use.Put(n, value, unknown, "Replace"); });
  db::Replace();
  use.calls.Check();
  db::MarkUnknownLogicals(unknown);
  use.calls.Check();
}

void Table::Update(long number, const Values& values) {
  Use use(*this);
  if (!db::BeginUpdate()) {
    use.calls.Check();
    return;
  }
  struct End {
    ~End() { db::EndUpdate(); }
  } end;
  // Go alone would keep a buffer filled before the lock if the record was already current. A
  // number out of range is passed over here and refused by Go.
  if (number >= 1 && number <= db::RecCount()) db::GO(static_cast<int32_t>(number));  // afresh, under the lock
  use.Go(number);
  std::vector<int> fields;
  // Names are resolved before any value enters the buffer, so a wrong name fails with the buffer
  // untouched. fields[i] belongs to values[i].
  for (const auto& [name, value] : values) fields.push_back(use.Field(name));
  std::vector<int> unknown;
  // Carries over the unknown logicals that are not being rewritten. If fields 2 and 5 are unknown
  // and 5 is set to "T", only 2 stays in the list.
  for (const int n : db::UnknownLogicals())
    if (std::find(fields.begin(), fields.end(), n) == fields.end()) unknown.push_back(n);
  use.Write([&] {
    for (size_t i = 0; i < values.size(); ++i) use.Put(fields[i], values[i].second, unknown, "Update");
  });
  db::Replace();
  use.calls.Check();
  db::MarkUnknownLogicals(unknown);
  use.calls.Check();
}

void Table::Delete(long number) {
  Use use(*this);
  use.Go(number);
  db::DeleteRec();
  use.calls.Check();
}

void Table::Recall(long number) {
  Use use(*this);
  use.Go(number);
  db::RecallRec();
  use.calls.Check();
}

bool Table::Record::deleted() const {
  // A Record holds just a table pointer and a number, so the Table must outlive it, and reading it
  // moves the area's current record.
  Use use(*table_);
  use.Go(number_);
  return db::Deleted();
}

std::string Table::Record::Text(std::string_view name) const {
  Use use(*table_);
  use.Go(number_);
  const int n = use.Field(name);
  std::string text = db::FieldType(n) == 'C' ? db::GetFieldStr(n) : db::FieldText(n);
  use.calls.Check();
  // Blanks are trimmed in the file's own encoding, before the conversion to UTF-8.
  return db::FileTextToUtf8(TrimRightView(text));
}

double Table::Record::Number(std::string_view name) const {
  Use use(*table_);
  use.Go(number_);
  const double v = db::GetFieldReal(use.Field(name));
  use.calls.Check();
  return v;
}

bool Table::Record::Logical(std::string_view name) const {
  Use use(*table_);
  use.Go(number_);
  const bool v = db::GetFieldBool(use.Field(name));
  use.calls.Check();
  return v;
}

Date Table::Record::DateOf(std::string_view name) const {
  Use use(*table_);
  use.Go(number_);
  const int n = use.Field(name);
  if (db::FieldType(n) != 'D') modern_detail::Fail(220, "[Table::DateOf] " + std::string(name) + " is not a date field");
  // Peek returns the stored bytes rather than display text, so the result does not depend on the
  // country's date format.
  const Date d = DateOfStored(db::Peek(n, static_cast<int32_t>(number_)));
  use.calls.Check();
  return d;
}

std::string Table::Record::Memo(std::string_view name) const {
  Use use(*table_);
  use.Go(number_);
  const int n = use.Field(name);
  if (db::FieldType(n) != 'M') modern_detail::Fail(220, "[Table::Memo] " + std::string(name) + " is not a memo field");
  std::string text;
  // The field itself holds a number that leads ReadMemo to the text. Every line gets a "\n", the
  // last one too: lines a and b give "a\nb\n".
  for (const std::string& line : db::ReadMemo(db::GetFieldLong(n))) text += line + "\n";
  use.calls.Check();
  return db::FileTextToUtf8(text);
}

}  // namespace zynex
