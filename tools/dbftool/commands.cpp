#include "tools/dbftool/commands.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/datetime.h"
#include "runtime/database/dbf.h"
#include "runtime/database/field_value.h"
#include "runtime/database/memo.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/codepage_tables.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "tools/dbftool/listing.h"
#include "tools/dbftool/progress.h"
#include "tools/dbftool/text.h"

namespace dbftool {

namespace {

namespace db = zynex::db;

bool failed() { return zynex::ErrorNumber() != 0; }

bool ParseInt(const std::string& s, long* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return !s.empty() && ec == std::errc() && p == end;
}

}  // namespace

int Fail(const std::string& message) {
  std::fprintf(stderr, "dbftool: %s\n", ForTerminal(message).c_str());
  return 1;
}

bool NameFitsUse(const std::string& file) {
  // USE takes the name up to the first blank, so such a file could be made
  // but never opened again.
  if (file.find_first_of(" \t") == std::string::npos) return true;
  Fail(file + ": a dBASE file name cannot hold a blank (rename the file)");
  return false;
}

namespace {

// Opens FILE in work area 1; false after reporting the error.
bool Open(const std::string& file) {
  if (!NameFitsUse(file)) return false;
  db::USE(file);
  if (failed()) return false;
  UseCodePageOf(db::LanguageDriver());
  return true;
}

// Holds the file's write lock for a whole command, so that the record it
// changes is read, and its memo texts written, under the same hold as the
// record itself: another process's pack cannot come in between.
class Update {
 public:
  Update() : ok_(db::BeginUpdate()) {}
  ~Update() {
    if (ok_) db::EndUpdate();
  }
  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Field number for a name or a number; 0 after reporting that there is none.
int FieldArg(const std::string& arg) {
  long n = 0;
  if (ParseInt(arg, &n)) {
    if (n >= 1 && n <= db::FieldCount()) return static_cast<int>(n);
  } else if (int f = db::FieldNo(arg)) {
    return f;
  }
  Fail("no field " + arg + " in " + db::DbfName());
  return 0;
}

// Moves to record RECNO; false after reporting a bad number.
bool GoArg(const std::string& arg) {
  long n = 0;
  if (!ParseInt(arg, &n) || n < 1 || n > db::RecCount()) {
    Fail("no record " + arg + " in " + db::DbfName() + " (" + std::to_string(db::RecCount()) + " records)");
    return false;
  }
  db::GO(static_cast<int32_t>(n));
  return !failed();
}

// Logical fields given "?" (unknown), written after the record itself.
std::vector<int> g_unknown_logicals;

// Puts a typed value into field n of the buffer; false after reporting.
bool PutValue(int n, const std::string& value) {
  std::string why;
  bool unknown = false;
  if (!db::PutFieldValue(n, value, why, &unknown)) {
    if (!why.empty()) Fail(why);
    return false;
  }
  if (unknown) g_unknown_logicals.push_back(n);
  return true;
}

// Writes "?" into the logical fields given as unknown, in the record just
// written.
void WriteUnknownLogicals() {
  db::MarkUnknownLogicals(g_unknown_logicals);
  g_unknown_logicals.clear();
}

// The field as shown: a number that did not fit its field reads back as 0,
// so the stars the file holds are shown instead; a logical not yet known
// ("?" or blank in the file) reads back as false and is shown as "?".
std::string ShownText(int n, int32_t recno) {
  const char type = db::FieldType(n);
  if (type == 'L' && !db::GetFieldBool(n)) {
    const std::string raw = db::Peek(n, recno);
    if (raw == "?" || raw == " ") return "?";
  }
  if ((type == 'N' || type == 'F') && db::GetFieldReal(n) == 0) {
    const std::string raw = db::Peek(n, recno);
    if (!raw.empty() && raw.find_first_not_of('*') == std::string::npos) return raw;
  }
  return db::FieldText(n);
}

// A memo text, each line ended by a line end. A text without its 1Ah end
// byte reads on through the NUL padding of its last block: it ends at its
// first NUL.
std::string MemoText(int n) {
  std::string text;
  for (const std::string& line : db::ReadMemo(db::GetFieldLong(n))) {
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) return text + line.substr(0, nul) + (nul > 0 ? "\n" : "");
    text += line + "\n";
  }
  return text;
}

int Struct(const std::vector<std::string>& a) {
  if (a.size() != 1) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  std::printf("File:        %s\n", ForStdout(db::DbfName()).c_str());  // a host name
  std::printf("Records:     %d\n", db::RecCount());
  if (db::HeaderRecCount() != static_cast<uint32_t>(db::RecCount()))
    std::printf("Warning:     the header counts %u records, the file holds %d: it is read as it is and\n"
                "             written only once it is packed\n",
                db::HeaderRecCount(), db::RecCount());
  std::printf("Last update: %s\n", db::LUpdate().c_str());
  if (CodePage() != 0) std::printf("Code page:   %d (language driver %02Xh)\n", CodePage(), db::LanguageDriver());
  else std::printf("Code page:   unknown (language driver %02Xh; text is shown as code page 437)\n", db::LanguageDriver());
  std::printf("Fields:      %d\n", db::FieldCount());
  std::printf("    #  Name        Type  Len  Dec\n");
  for (int n = 1; n <= db::FieldCount(); ++n)
    std::printf("  %3d  %-10s  %c    %4d  %3d\n", n, ForStdout(ToUtf8(db::Field(n))).c_str(), db::FieldType(n),
                db::FieldType(n) == 'D' ? 8 : db::FieldLen(n), db::FieldDec(n));  // as stored
  return 0;
}

// One field of the CSV listing: where it lies in the record text.
struct Column {
  char type;
  size_t offset, length;
  int decimals;
};

// True when `text` stands in a CSV as it is: no byte of 80h or above (those
// become UTF-8), no comma, quote or line end. Eight bytes at a time.
bool PlainCsvWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  // A byte equal to `c` is a zero byte of w ^ c; where some byte is zero,
  // (t - 1) & ~t has a top bit set (exact for bytes below 80h).
  auto has = [&](char c) {
    const uint64_t t = w ^ (kOnes * static_cast<uint8_t>(c));
    return (t - kOnes) & ~t;
  };
  return ((w | has(',') | has('"') | has('\r') | has('\n')) & kHigh) == 0;
}

[[gnu::always_inline]] inline bool PlainCsv(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  if (std::endian::native == std::endian::little && n >= 8) {
    for (size_t i = 0;; i += 8) {
      if (i + 8 > n) i = n - 8;  // the last word overlaps the one before
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (!PlainCsvWord(w)) return false;
      if (i + 8 == n) return true;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (static_cast<unsigned char>(c) >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

// The CSV listing's output; the text of a field that is not plain makes
// its own room.
class CsvOutput : public ListingOutput {
 public:
  // `record` bytes hold any record whose fields are all plain.
  explicit CsvOutput(size_t record) : ListingOutput(record) {}
  // Appends `cp437` as a CSV field in UTF-8; on a terminal with its
  // control characters shown (a memo keeps its tabs and line ends).
  void put_field(std::string_view cp437, zynex::TextLayout layout = zynex::TextLayout::kLine) {
    if (!terminal_ && PlainCsv(cp437)) put_more(cp437);
    else if (!terminal_) put_more(CsvField(ToUtf8(cp437)));
    else put_more(CsvField(zynex::VisibleControls(ToUtf8(cp437), layout)));
  }
  bool terminal() const { return terminal_; }

 private:
  const bool terminal_ = zynex::IsTerminal(1);
};

// A number field as the engine shows it, taken from the file's text when
// that is already the engine's form: right-aligned digits with exactly the
// field's decimals (stars when the number did not fit). Empty otherwise.
std::string_view CanonicalNumber(std::string_view raw, int decimals) {
  const std::string_view t = zynex::TrimView(raw);
  if (t.empty()) return {};
  if (t[0] == '*' && t.find_first_not_of('*') == std::string_view::npos)
    return t.size() == raw.size() ? t : std::string_view();
  size_t i = t[0] == '-' ? 1 : 0;
  const size_t int_start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t int_digits = i - int_start;
  if (int_digits == 0 || (int_digits > 1 && t[int_start] == '0')) return {};
  if (decimals > 0) {
    if (i >= t.size() || t[i] != '.') return {};
    const size_t frac = t.size() - i - 1;
    if (frac != static_cast<size_t>(decimals)) return {};
    for (size_t k = i + 1; k < t.size(); ++k)
      if (t[k] < '0' || t[k] > '9') return {};
  } else if (i != t.size()) {
    return {};
  }
  if (t.substr(0, 2) == "-0") return {};  // the engine's own form decides
  return t;
}

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The CSV listing: one pass over the records, each field taken from the
// record text where that gives what the engine shows, with no allocation
// per field; output in large blocks.
int ListCsv(int fields, bool iso) {
  std::vector<Column> cols;
  size_t offset = 1;
  for (int n = 1; n <= fields; ++n) {
    const char type = db::FieldType(n);
    const size_t len = type == 'D' ? 8 : static_cast<size_t>(db::FieldLen(n));
    cols.push_back({type, offset, len, db::FieldDec(n)});
    offset += len;
  }
  const db::DbfSettings& s = db::Settings();
  // A plain record: the deletion mark, each field's text (a date's as long
  // as the engine makes it) after its comma, the line end.
  size_t record = 3;
  for (const Column& c : cols) record += 1 + (c.type == 'D' ? 16 : c.length);
  CsvOutput out(record);
  out.put_more("DELETED");
  for (int n = 1; n <= fields; ++n) {
    out.put_more(",");
    out.put_field(db::Field(n));
  }
  out.put_more("\r\n");
  const int32_t count = db::RecCount();
  for (int32_t r = 1; r <= count; ++r) {
    const std::string_view rec = ListedRecord(r, offset);
    if (rec.empty()) return 0;
    out.start_record();
    if (rec[0] == '*') out.put('*');
    for (size_t k = 0; k < cols.size(); ++k) {
      const Column& c = cols[k];
      const int n = static_cast<int>(k + 1);
      const std::string_view raw = rec.substr(c.offset, c.length);
      out.put(',');
      switch (c.type) {
        case 'C': {
          const std::string_view t = zynex::TrimView(raw);
          // The bytes around the text are blanks, which are plain: eight
          // of them and the text are one word to check.
          std::string_view around = t;
          if (t.size() < 8 && raw.size() >= 8)
            around = raw.substr(std::min<size_t>(static_cast<size_t>(t.data() - raw.data()), raw.size() - 8), 8);
          if (!out.terminal() && PlainCsv(around)) out.put(t);
          else out.put_field(t);
          break;
        }
        case 'L': {
          // A logical not yet known lists as "?", as in the plain listing.
          const char v = raw.empty() ? 'F' : raw[0];
          out.put(v == 'T' || v == 't' || v == 'Y' || v == 'y' ? s.answer_yes
                  : v == '?' || v == ' '                       ? '?'
                                                               : s.answer_no);
          break;
        }
        case 'D': {
          if (iso) {
            out.put(zynex::IsoDateFromStored(raw));
            break;
          }
          uint8_t date[32];  // 10 are written; the room past them spares put() a false bounds warning of g++
          const size_t len = zynex::DateFromStoredTo(raw, s.date_format, s.four_digit_years, date);
          const std::string_view text(reinterpret_cast<const char*>(date), len);
          // At most 10 characters: the bound shows the compiler (g++ -O3)
          // that put()'s copy of long text never reads past the buffer.
          const std::string_view shown = zynex::TrimView(text);
          if (HasDigit(text) && shown.size() <= sizeof date) out.put(shown);
          break;
        }
        case 'M': {
          std::string value = MemoText(n);
          if (failed()) return 0;
          if (!value.empty() && value.back() == '\n') value.pop_back();
          out.put_field(value, zynex::TextLayout::kLines);
          break;
        }
        default: {
          const std::string_view t = CanonicalNumber(raw, c.decimals);
          if (t.empty()) {
            out.put_field(zynex::Trim(ShownText(n, r)));
            if (failed()) return 0;
          } else if (c.decimals > 0 && s.decimal_point != '.') {
            out.put(t);
            out.end()[-static_cast<ptrdiff_t>(t.size() - t.find('.'))] = s.decimal_point;
          } else {
            out.put(t);
          }
          break;
        }
      }
    }
    out.put("\r\n");
    out.flush_full();
  }
  out.flush();
  return 0;
}

int List(std::vector<std::string> a) {
  bool csv = false, iso = false, json = false;
  for (const char* option : {"--csv", "--iso", "--json"}) {
    const auto at = std::find(a.begin(), a.end(), option);
    if (at == a.end()) continue;
    a.erase(at);
    (option[2] == 'c' ? csv : option[2] == 'i' ? iso : json) = true;
  }
  if (a.size() != 1 || (iso && !csv) || (csv && json)) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  if (db::HeaderRecCount() > static_cast<uint32_t>(db::RecCount()))
    std::fprintf(stderr, "dbftool: warning: %s: the header counts %u records, the file holds %d; those are listed\n",
                 ForTerminal(db::DbfName()).c_str(), db::HeaderRecCount(), db::RecCount());
  const int fields = db::FieldCount();
  if (json) return ListJson();
  if (csv) return ListCsv(fields, iso);
  for (int32_t r = 1; r <= db::RecCount(); ++r) {
    db::GO(r);
    if (failed()) return 0;
    std::string line = db::Deleted() ? "*" : " ";
    for (int n = 1; n <= fields; ++n) line += "\t" + ForStdout(ToUtf8(ShownText(n, r)));
    line += "\n";
    if (failed()) return 0;
    std::fwrite(line.data(), 1, line.size(), stdout);  // fields may hold NUL bytes
  }
  return 0;
}

int Create(const std::vector<std::string>& a) {
  std::vector<std::string> defs(a);
  bool force = false;
  uint8_t driver = 0;
  while (!defs.empty() && (defs[0] == "--force" || defs[0] == "--codepage")) {
    if (defs[0] == "--force") {
      force = true;
      defs.erase(defs.begin());
      continue;
    }
    long page = 0;
    if (defs.size() < 2 || !ParseInt(defs[1], &page) || !zynex::KnownCodePage(static_cast<int>(page)) ||
        !(driver = zynex::DriverOfCodePage(static_cast<int>(page)))) {
      std::string known;
      for (const int p : zynex::KnownCodePages()) known += (known.empty() ? "" : ", ") + std::to_string(p);
      std::fprintf(stderr, "dbftool: create: --codepage needs one of %s\n", known.c_str());
      return kUsage;
    }
    defs.erase(defs.begin(), defs.begin() + 2);
  }
  if (defs.size() < 2) return kUsage;
  const std::string file = defs[0];
  if (!NameFitsUse(file)) return 1;
  if (zynex::HasControlCharacter(file)) return Fail(file + ": a file name cannot hold control characters");
  defs.erase(defs.begin());
  std::vector<db::FieldSpec> fields;
  for (const std::string& s : defs) {
    std::vector<std::string> part;
    for (size_t start = 0;;) {
      size_t colon = s.find(':', start);
      part.push_back(s.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    if (part.size() < 2 || part.size() > 4 || part[0].empty() || part[0].size() > 10 || part[1].size() != 1)
      return Fail("bad field " + s + " (NAME:TYPE[:LEN[:DEC]], names of up to 10 characters)");
    if (!db::ValidFieldName(part[0]))
      return Fail("bad field name " + part[0] + " (a letter, then letters, digits or _)");
    for (const db::FieldSpec& other : fields)
      if (zynex::AsciiUpper(other.name) == zynex::AsciiUpper(part[0])) return Fail("field " + part[0] + " given twice");
    db::FieldSpec f;
    f.name = part[0];
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(part[1][0])));
    long len = 0, dec = 0;
    if (part.size() >= 3 && !ParseInt(part[2], &len)) return Fail("bad length in " + s);
    if (part.size() == 4 && !ParseInt(part[3], &dec)) return Fail("bad decimals in " + s);
    switch (f.type) {
      case 'D': len = 8; break;
      case 'L': len = 1; break;
      case 'M': len = 10; break;
      case 'C':
        if (len < 1 || len > 254) return Fail("field " + f.name + " needs a length of 1 to 254");
        break;
      case 'N':
      case 'F':
        if (len < 1 || len > 20 || dec < 0 || (dec > 0 && dec > len - 2))
          return Fail("field " + f.name + " needs a length of 1 to 20 and fewer decimals than that");
        break;
      default: return Fail("bad type in " + s + " (C, N, F, D, L or M)");
    }
    f.length = static_cast<int>(len);
    f.decimals = static_cast<int>(dec);
    fields.push_back(f);
  }
  // The engine adds the extension DBF when it is missing, and writes a DBT
  // beside it when a field is a memo.
  if (!force) {
    const std::string dbf = zynex::AddExtension(file, "DBF");
    bool memo = false;
    for (const db::FieldSpec& f : fields) memo = memo || f.type == 'M';
    const std::string dbt = db::PairedMemoName(dbf);
    for (const std::string& name : {dbf, memo ? dbt : std::string()})
      if (!name.empty() && db::FileExists(name)) return Fail(name + " exists (use create --force to replace it)");
  }
  db::CreateDbf(file, fields, driver);
  return 0;
}

int AppendValues(const std::vector<std::string>& a) {
  if (a.empty()) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  if (static_cast<int>(a.size()) - 1 > db::FieldCount())
    return Fail(db::DbfName() + " has " + std::to_string(db::FieldCount()) + " fields, " +
                std::to_string(a.size() - 1) + " values given");
  Update update;
  if (!update.ok()) return 0;
  db::ClearRecord();
  for (size_t i = 1; i < a.size(); ++i)
    if (!PutValue(static_cast<int>(i), a[i])) return failed() ? 0 : 1;
  db::Append();
  if (!failed()) WriteUnknownLogicals();
  return 0;
}

int ReplaceValue(const std::vector<std::string>& a) {
  if (a.size() != 4) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  Update update;
  if (!update.ok()) return 0;
  if (!GoArg(a[1])) return failed() ? 0 : 1;
  int n = FieldArg(a[2]);
  if (!n) return 1;
  // The engine writes logicals back as T or F: those not known yet stay "?".
  g_unknown_logicals = db::UnknownLogicals(n);
  if (!PutValue(n, a[3])) return failed() ? 0 : 1;
  db::Replace();
  if (!failed()) WriteUnknownLogicals();
  return 0;
}

int Mark(const std::vector<std::string>& a, bool remove) {
  if (a.size() != 2) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  Update update;
  if (!update.ok()) return 0;
  if (!GoArg(a[1])) return failed() ? 0 : 1;
  if (remove) db::DeleteRec();
  else db::RecallRec();
  return 0;
}

int PackFile(const std::vector<std::string>& a) {
  if (a.size() != 1) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  Progress bar("pack");
  bar.Follow();
  db::Pack();
  return 0;
}

int AppendFile(const std::vector<std::string>& a) {
  if (a.size() != 2) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  Progress bar("appendfrom");
  bar.Follow();
  db::AppendFrom(a[1]);
  return 0;
}

int SearchText(const std::vector<std::string>& a) {
  if (a.size() != 2) return kUsage;
  if (!Open(a[0])) return failed() ? 0 : 1;
  std::string text, why;
  if (!FromUtf8(a[1], text, why)) return Fail("'" + a[1] + "' cannot be searched for: " + why);
  int found = 0;
  for (bool top = true;; top = false) {
    int field = 0;
    if (!db::Search(text, top, field)) break;
    std::printf("%d\t%s\n", db::RecNo(), ForStdout(ToUtf8(db::Field(field))).c_str());
    ++found;
  }
  if (failed()) return 0;
  return found ? 0 : kNothingFound;
}

int Memo(const std::vector<std::string>& a) {
  if (a.size() != 3) return kUsage;
  if (!Open(a[0]) || !GoArg(a[1])) return failed() ? 0 : 1;
  int n = FieldArg(a[2]);
  if (!n) return 1;
  if (db::FieldType(n) != 'M') return Fail(db::Field(n) + " is not a memo field");
  std::string text = MemoText(n);
  if (failed()) return 0;
  const std::string shown = ForStdout(ToUtf8(text), zynex::TextLayout::kLines);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  return 0;
}

}  // namespace

int Run(const std::string& cmd, const std::vector<std::string>& args) {
  // Dates are read and shown with four-digit years.
  db::Settings().four_digit_years = true;
  if (cmd == "struct") return Struct(args);
  if (cmd == "list") return List(args);
  if (cmd == "create") return Create(args);
  if (cmd == "append") return AppendValues(args);
  if (cmd == "replace") return ReplaceValue(args);
  if (cmd == "delete") return Mark(args, true);
  if (cmd == "recall") return Mark(args, false);
  if (cmd == "pack") return PackFile(args);
  if (cmd == "appendfrom") return AppendFile(args);
  if (cmd == "search") return SearchText(args);
  if (cmd == "memo") return Memo(args);
  if (cmd == "import") return Import(args);
  if (cmd == "browse") return Browse(args);
  if (cmd == "modify") return Modify(args);
  return kUsage;
}

bool OpenFile(const std::string& file) { return Open(file); }

bool PutTypedValue(int n, const std::string& value) { return PutValue(n, value); }

std::string MemoFieldText(int n) { return MemoText(n); }

std::vector<int> TakeUnknownLogicals() { return std::exchange(g_unknown_logicals, {}); }

int ReportError() {
  const int n = zynex::ErrorNumber();
  std::string context = zynex::Errors().context;
  for (char& c : context)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "dbftool: %s", zynex::ErrorMessage(n));
  if (!context.empty()) std::fprintf(stderr, ": %s", ForTerminal(context).c_str());
  std::fputc('\n', stderr);
  return 1;
}

}  // namespace dbftool
