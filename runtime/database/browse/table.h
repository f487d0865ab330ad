// The modern layer's DBF tables: a Table opens a DBF file (and its memo file)
// in a work area of its own through the DBF engine; records are read by
// field name, values are written in the text form dbftool append takes,
// every write under the engine's locks.
//
//   zynex::Table people("PEOPLE.DBF");
//   people.Append({{"NAME", "Ada"}, {"BORN", "12/10/1815"}});
//   for (const auto& record : people)
//     if (!record.deleted()) std::puts(record.Text("NAME").c_str());
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zynex/runtime/database/dbf.h>
#include <zynex/runtime/ground/dates.h>

namespace zynex {

// Values in the text form Table::Append and Replace take: a date in the
// country's style with a four-digit year ("" for no date), a number with the
// country's decimal point, a logical as T or F.
std::string ValueText(const Date& date);
std::string ValueText(double number);
// A number with `decimals` digits after the point, as a field of that many
// decimals holds it.
std::string ValueText(double number, int decimals);
std::string ValueText(long number);
std::string ValueText(bool logical);

class Table {
 public:
  // Field name and value pairs for Append.
  using Values = std::vector<std::pair<std::string, std::string>>;

  // A record by number; reads go to the file at each call.
  class Record {
   public:
    Record(const Table& table, long number) : table_(&table), number_(number) {}
    long number() const { return number_; }
    bool deleted() const;
    // Character text in UTF-8 without its trailing blanks (other fields:
    // their display text).
    std::string Text(std::string_view name) const;
    double Number(std::string_view name) const;
    bool Logical(std::string_view name) const;
    Date DateOf(std::string_view name) const;
    // The memo text in UTF-8, lines ended by "\n"; "" when none.
    std::string Memo(std::string_view name) const;

   private:
    const Table* table_;
    long number_;
  };

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = const Record*;
    using reference = Record;
    iterator(const Table& table, long number) : table_(&table), number_(number) {}
    Record operator*() const { return Record(*table_, number_); }
    iterator& operator++() {
      ++number_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++number_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.number_ == b.number_; }

   private:
    const Table* table_;
    long number_;
  };

  // Makes a new, empty DBF file (and its memo file when a field is M):
  //   Table::Create("PEOPLE.DBF", {{"NAME", 'C', 20}, {"QTY", 'N', 5}, {"PRICE", 'N', 8, 2}});
  // Throws Error (220) for a field list dBASE cannot hold.
  static void Create(std::string_view path, const std::vector<db::FieldSpec>& fields);
  // True when the file exists (".DBF" added when it has no extension).
  static bool Exists(std::string_view path);

  // Opens the file (".DBF" added when it has no extension); throws Error
  // when it cannot (no such file, not a DBF file, every work area in use, a
  // blank in the name).
  explicit Table(std::string_view path);
  // Closes the file with its header update.
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The number of records, deleted ones included.
  long size() const;
  iterator begin() const { return iterator(*this, 1); }
  iterator end() const { return iterator(*this, size() + 1); }
  Record operator[](long number) const { return Record(*this, number); }
  // The file's fields: name, type, length and decimals.
  std::vector<db::FieldSpec> Fields() const;

  // Appends a record with the values given (other fields blank) and returns
  // its number. Values as dbftool append takes them: UTF-8 text, numbers and
  // dates in the country's form (the date with a four-digit year), T/F/Y/N/?
  // for logicals. Throws Error (220) naming the field for a value refused.
  long Append(const Values& values);
  // Writes one field of record `number`.
  void Replace(long number, std::string_view name, std::string_view value);
  // Writes the fields given of record `number` (values as Append takes them;
  // a memo field's value is its new text) in one write under one hold of the
  // engine's lock: the record is read afresh under it, so what another
  // program wrote to the other fields stays. Throws Error (220) naming the
  // field for a value refused; the record is then not written.
  void Update(long number, const Values& values);
  // Marks record `number` deleted, or takes the mark away.
  void Delete(long number);
  void Recall(long number);

  // Runs the full-screen browse of the file from its first record (option
  // words as BROWSE takes them: "FIELDS NAME, QTY NOAPPEND") until Enter or
  // Esc; returns the
  // number of the record it ended on (0 for an empty file).
  long Browse(std::string_view options = {});
  // The same browse from record `from` (the last when beyond it); returns the
  // number of the record Enter was pressed on, 0 for Esc or an empty file.
  long Choose(long from, std::string_view options = {});
  // The first record after record `after` whose text holds `text` (UTF-8;
  // case-insensitive), going on from the first record past the last; 0 when
  // none does.
  long Find(std::string_view text, long after = 0);

 private:
  // Selects the table's work area for a scope and goes to a record.
  class Use;
  int area_ = 0;
  unsigned generation_ = 0;  // the Session the area was opened in
  std::string path_;
};

}  // namespace zynex
