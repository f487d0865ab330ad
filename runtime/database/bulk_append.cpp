// AppendFrom: appends the records of another DBF file, matching fields by
// name and converting them by type.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/bulk.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/real48.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

constexpr size_t kAppendBlockBytes = 256 * 1024;

// How one destination field is filled from its source field.
enum class Conv {
  None,          // left as ClearRecord set it
  Text,          // C <- C, D <- D, C <- D: text cut to the destination
  DateFromText,  // D <- C: only a valid date
  Number,        // N <- N
  NumberText,    // C <- N
  TextNumber,    // N <- C
  LogicalText,   // C <- L
  Logical,       // L <- L
  Memo,          // M <- M: the memo text is copied into the destination's DBT
};

// Type groups of the conversion table: N and F count as one.
char group(char type) { return type == 'F' ? 'N' : type; }

Conv conversion(const FieldEntry& dest, const FieldEntry& src) {
  const char d = group(dest.type), s = group(src.type);
  if ((d == 'C' && s == 'C') || (d == 'D' && s == 'D') || (d == 'C' && s == 'D')) return Conv::Text;
  if (d == 'D' && s == 'C') return Conv::DateFromText;
  if (d == 'N' && s == 'N') return Conv::Number;
  if (d == 'C' && s == 'N') return Conv::NumberText;
  if (d == 'N' && s == 'C') return Conv::TextNumber;
  if (d == 'C' && s == 'L') return Conv::LogicalText;
  if (d == 'L' && s == 'L') return Conv::Logical;
  if (d == 'M' && s == 'M') return Conv::Memo;
  return Conv::None;
}

struct Mapping {
  int dest = 0, src = 0;  // field numbers
  Conv conv = Conv::None;
  // Copied as the file holds it: both fields have one type, length and
  // decimals (memo block numbers only when they are kept).
  bool raw = false;
};

bool copies_raw(const WorkArea& dest, const WorkArea& src, const FieldEntry& d, const FieldEntry& s) {
  if (dest.is_virtual || src.is_virtual || dest.dbase2 || src.dbase2) return false;
  if (d.type != s.type || d.length != s.length || d.decimals != s.decimals) return false;
  return d.type != 'M' || Bulk().keep_memo_blocks;
}

// Every field of the destination is its source's field at the same place:
// a record is copied whole.
bool whole_image(const WorkArea& dest, const WorkArea& src, const std::vector<Mapping>& map) {
  if (dest.record_length != src.record_length || map.size() != dest.fields.size()) return false;
  for (const Mapping& m : map)
    if (!m.raw || dest.fields[m.dest - 1].offset != src.fields[m.src - 1].offset) return false;
  return true;
}

bool same_structure(const WorkArea& dest, const WorkArea& src) {
  if (dest.has_memo || dest.fields.size() != src.fields.size()) return false;
  for (size_t i = 0; i < dest.fields.size(); ++i) {
    const FieldEntry &a = dest.fields[i], &b = src.fields[i];
    if (a.name != b.name || a.type != b.type || a.length != b.length || a.decimals != b.decimals) return false;
  }
  return true;
}

int field_named(const WorkArea& wa, const std::string& name) {
  for (size_t i = 0; i < wa.fields.size(); ++i)
    if (wa.fields[i].name == name) return static_cast<int>(i) + 1;
  return 0;
}

bool has_decimals(const FieldEntry& f) { return f.decimals > 0; }

// A date text longer than a two-digit-year destination: a valid date with a
// four-digit year keeps its last two year digits instead of being cut into
// a different date ("12/31/1999" would otherwise become "12/31/19").
std::string date_for(std::string text, size_t dest_len) {
  if (text.size() < dest_len) return {};
  if (dest_len == 8 && text.size() > 8) {
    std::string ten = text.substr(0, 10);
    if (ValidDate(ten)) {
      if (Settings().date_format == 1) return ten.substr(2, 8);  // YYYY.MM.DD
      return ten.substr(0, 6) + ten.substr(8, 2);
    }
  }
  text.resize(dest_len);
  return ValidDate(text) ? text : std::string();
}

// Copies one source field (source area selected) into the destination
// buffer (destination area selected on return).
void convert(const Mapping& m, WorkArea& dest, WorkArea& src, int dest_slot, int src_slot) {
  const FieldEntry& df = dest.fields[m.dest - 1];
  const FieldEntry& sf = src.fields[m.src - 1];
  SelectSlot(src_slot);
  std::string text;
  double real = 0;
  int32_t whole = 0;
  bool flag = false;
  switch (m.conv) {
    case Conv::Text:
    case Conv::DateFromText:
    case Conv::TextNumber: text = GetFieldStr(m.src); break;
    case Conv::Number:
      // GetFieldLong truncates a real; GetFieldReal widens an integer.
      if (has_decimals(df)) real = GetFieldReal(m.src);
      else whole = GetFieldLong(m.src);
      break;
    case Conv::NumberText:
      if (has_decimals(sf)) real = GetFieldReal(m.src);
      else whole = GetFieldLong(m.src);
      break;
    case Conv::LogicalText:
    case Conv::Logical: flag = GetFieldBool(m.src); break;
    case Conv::Memo: whole = GetFieldLong(m.src); break;
    case Conv::None: break;
  }
  SelectSlot(dest_slot);
  switch (m.conv) {
    case Conv::Text: PutFieldStr(m.dest, text); break;
    case Conv::DateFromText:
      if (std::string date = date_for(text, static_cast<size_t>(FieldLen(m.dest))); !date.empty())
        PutFieldStr(m.dest, date);
      break;
    case Conv::Number:
      if (has_decimals(df)) PutFieldReal(m.dest, real);
      else PutFieldLong(m.dest, whole);
      break;
    case Conv::NumberText:
      PutFieldStr(m.dest, has_decimals(sf) ? FormatNumber(real, df.length, sf.decimals)
                                           : FormatInteger(whole, df.length));
      break;
    case Conv::TextNumber:
      if (has_decimals(df)) {
        uint8_t probe[kReal48Size];
        if (double v = TextToReal(text); DoubleToReal48(v, probe)) PutFieldReal(m.dest, v);
      } else {
        PutFieldLong(m.dest, TextToLong(text));
      }
      break;
    case Conv::LogicalText: PutFieldStr(m.dest, flag ? "T" : "F"); break;
    case Conv::Logical: PutFieldBool(m.dest, flag); break;
    case Conv::Memo:
      if (Bulk().keep_memo_blocks) PutFieldLong(m.dest, whole);
      else if (whole != 0 && src.memo && Engine().memo.copy)
        PutFieldLong(m.dest, Engine().memo.copy(dest, src, whole));
      break;
    case Conv::None: break;
  }
}

void step(int s) {
  if (Bulk().step_probe) Bulk().step_probe(s);
}

// The loop of AppendFrom: from the source's current record to its end,
// while `condition` holds. With `block` the packed records are collected in
// `dest.unwritten` and written a block at a time, else appended one by one.
// Returns the number of source records taken; stops at the first error,
// which stays pending.
int64_t append_records(WorkArea& dest, WorkArea& src, const std::vector<Mapping>& map, bool whole_buffer,
                       int dest_slot, int src_slot, const std::function<bool()>& condition, const size_t* block) {
  int64_t taken = 0;
  // Into a file, fields of one definition are copied as stored and only the
  // others converted through the buffers; a record of one structure is
  // copied whole.
  const bool whole = block && whole_image(dest, src, map);
  std::vector<Mapping> converted, raw;
  for (const Mapping& m : map) (block && m.raw ? raw : converted).push_back(m);
  if (block) dest.unwritten.reserve(*block + dest.record_length);
  SelectSlot(src_slot);
  while (!src.at_end && src.count > 0 && src.recno >= 1 && src.recno <= src.count) {
    if (condition && !condition()) break;
    SelectSlot(dest_slot);
    ++taken;
    if (whole) {
      dest.unwritten.insert(dest.unwritten.end(), src.image.begin(), src.image.end());
    } else {
      if (whole_buffer && !block) {
        DecodeAll(src);
        std::copy(src.buffer, src.buffer + src.buffer_size, dest.buffer);
        dest.fresh.set();
      } else {
        ClearRecord();
        dest.buffer[0] = src.buffer[0];
        for (const Mapping& m : converted) convert(m, dest, src, dest_slot, src_slot);
      }
      if (ErrorNumber() != 0) break;
      if (!block) {
        Append();
        if (ErrorNumber() != 0) break;
      } else {
        PackRecord(dest);
        for (const Mapping& m : raw) {
          const FieldEntry &d = dest.fields[m.dest - 1], &f = src.fields[m.src - 1];
          std::copy_n(src.image.begin() + f.offset, d.length, dest.image.begin() + d.offset);
        }
        dest.unwritten.insert(dest.unwritten.end(), dest.image.begin(), dest.image.end());
      }
    }
    if (block && dest.unwritten.size() >= *block) {
      if (!WriteUnwritten(dest)) break;
      step(kAppendWriting);
      if (Bulk().progress) Bulk().progress(taken, src.count);
    }
    SelectSlot(src_slot);
    SKIP(1);
    if (ErrorNumber() != 0) break;
  }
  SelectSlot(dest_slot);
  return taken;
}

// AppendFrom into a DBF file: under the file's write lock and an undo
// record, so that a failure, a halt or a kill leaves the pair as it was.
void append_all_or_nothing(WorkArea& dest, WorkArea& src, const std::vector<Mapping>& map, bool whole_buffer,
                           int dest_slot, int src_slot, const std::function<bool()>& condition,
                           const std::string& context) {
  WriteScope scope(dest, "AppendFrom");
  if (!scope.ok()) return;
  if (int e = BeginUndo(dest)) {
    RaiseError(e, "File:  " + dest.file_name + " " + context);
    return;
  }
  step(kAppendStarted);
  const int32_t start_count = dest.count;
  const int32_t start_recno = dest.recno;
  // A halt that unwinds through here (a test harness) undoes the records;
  // a halt that ends the program undoes them when the file is closed.
  struct UndoOnUnwind {
    WorkArea& wa;
    const int exceptions = std::uncaught_exceptions();
    ~UndoOnUnwind() {
      if (std::uncaught_exceptions() <= exceptions) return;
      wa.unwritten.clear();
      RollBackUndo(wa);
    }
  } undo_on_unwind{dest};
  const size_t block = std::max<size_t>(1, kAppendBlockBytes / std::max<size_t>(1, dest.record_length)) *
                       dest.record_length;
  const int64_t taken = append_records(dest, src, map, whole_buffer, dest_slot, src_slot, condition, &block);
  struct FreeBlock {
    WorkArea& wa;
    ~FreeBlock() { std::vector<uint8_t>().swap(wa.unwritten); }
  } free_block{dest};
  int err = ErrorNumber();
  std::string why = Errors().context;
  if (err == 0 && !WriteUnwritten(dest)) {
    err = ErrorNumber();
    why = Errors().context;
  }
  if (err == 0) {
    if (int e = CommitUndo(dest)) {
      err = e;
      why = "File:  " + dest.file_name + " " + context;
    } else {
      step(kAppendCommitted);
    }
  }
  if (err != 0) {
    dest.unwritten.clear();
    RollBackUndo(dest);
    ClearBuffer(dest);
    dest.recno = start_recno;
    if (dest.recno >= 1 && dest.recno <= dest.count) {
      QuietErrors quiet;
      ReadAndUnpack(dest, dest.recno);
    }
    RaiseError(err, why + " - nothing appended: " + std::to_string(taken) + " record" + (taken == 1 ? "" : "s") +
                        " not appended " + context);
    return;
  }
  if (dest.count > start_count) {
    UnpackRecord(dest);
    dest.at_end = dest.at_start = false;
  }
}

}  // namespace

void AppendFrom(std::string_view raw_name, const std::function<bool()>& condition) {
  Errors().number = 0;
  const std::string given = RTrim(raw_name);
  const std::string context = "[AppendFrom(" + given + ")]";
  const int dest_slot = SelectedArea();
  WorkArea* dest = Selected();
  if (!dest) {
    RaiseError(215, context);
    return;
  }
  const std::string name = AddExtension(ExpandPath(given), "DBF");
  int src_slot = 0;
  for (int n = 1; n <= kEngineSlots && !src_slot; ++n)
    if (WorkArea* wa = Slot(n); wa && SameFile(wa->file_name, name)) src_slot = n;
  if (!src_slot && !platform::dos::exists(name)) {
    RaiseError(2, context);
    return;
  }
  if (src_slot == dest_slot) {
    RaiseError(214, "Attempting to append file to itself. " + context);
    return;
  }
  if (dest->has_memo && !Engine().memo.copy) {
    RaiseError(220, "Memo unit MEMO not linked into program. " + context);
    return;
  }

  const bool opened_here = src_slot == 0;
  if (opened_here) {
    src_slot = kAppendFromSlot;
    SelectSlot(src_slot);
    int err;
    std::string use_context;
    {
      QuietErrors quiet;
      USE(name + " ALIAS *FROMFILE");
      err = ErrorNumber();
      use_context = Errors().context;
    }
    if (err != 0 || !Selected()) {
      SelectSlot(dest_slot);
      RaiseError(err ? err : 254, err == 217 ? context : use_context);
      return;
    }
  }
  WorkArea* src = Slot(src_slot);

  std::vector<Mapping> map;
  for (size_t i = 0; i < dest->fields.size(); ++i) {
    int s = field_named(*src, dest->fields[i].name);
    if (s)
      map.push_back({static_cast<int>(i) + 1, s, conversion(dest->fields[i], src->fields[s - 1]),
                     copies_raw(*dest, *src, dest->fields[i], src->fields[s - 1])});
  }
  const bool whole_buffer = same_structure(*dest, *src);

  if (!map.empty()) {
    if (dest->is_virtual) {
      append_records(*dest, *src, map, whole_buffer, dest_slot, src_slot, condition, nullptr);
    } else {
      append_all_or_nothing(*dest, *src, map, whole_buffer, dest_slot, src_slot, condition, context);
    }
  }

  if (opened_here) {
    SelectSlot(src_slot);
    const int pending = ErrorNumber();
    const std::string pending_context = Errors().context;
    USE("");
    if (pending != 0) {
      Errors().number = static_cast<int16_t>(pending);
      Errors().context = pending_context;
    }
  }
  SelectSlot(dest_slot);
}

}  // namespace zynex::db
