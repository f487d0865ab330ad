// Search through the file's raw text in large chunks, and raw field access
// by record number (Peek, Poke).
#include <cstring>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"

namespace zynex::db {

namespace {

constexpr size_t kMaxChunk = 65520;
constexpr size_t kMinChunk = 4096;

struct FoldTable {
  uint8_t map[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) map[c] = SearchFold(static_cast<uint8_t>(c));
  }
};
const FoldTable& fold_table() {
  static const FoldTable t;
  return t;
}

// The field (1-based) whose bytes hold record offset `off`; the deletion
// flag counts with the first field.
int field_at(const WorkArea& wa, size_t off) {
  if (off < 1) off = 1;
  for (size_t i = 0; i < wa.fields.size(); ++i) {
    const FieldEntry& f = wa.fields[i];
    if (off >= f.offset && off < static_cast<size_t>(f.offset) + f.length) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool esc_typed() {
  bool esc = false;
  while (KeyPressed()) {
    uint8_t ch = ReadKey();
    if (ch == 0) ReadKey();
    else if (ch == 27) esc = true;
  }
  return esc;
}

// Place and size of a raw field; false when the numbers are out of range.
bool raw_place(const WorkArea& wa, int field, int32_t recno, int64_t* pos, size_t* len) {
  if (recno < 1 || recno > wa.count || field < 0 || field > static_cast<int>(wa.fields.size())) return false;
  *pos = RecordOffset(wa, recno) + (field ? wa.fields[field - 1].offset : 0);
  *len = field ? wa.fields[field - 1].length : 1;
  return true;
}

WorkArea* real_file(std::string_view op) {
  WorkArea* wa = Current(op);
  if (wa && wa->is_virtual) {
    RaiseError(1100, "Operation cannot be used on virtual files. [" + std::string(op) + "]");
    return nullptr;
  }
  return wa;
}

}  // namespace

bool Search(std::string_view text, bool from_top, int& field) {
  Bulk().esc_flag = 0;
  const int asked = field;
  field = 0;
  std::string pattern(text);
  while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
  // The text folds like the file so that "müller" also finds "MÜLLER".
  for (char& c : pattern) c = static_cast<char>(SearchFold(static_cast<uint8_t>(c)));
  if (pattern.empty()) return false;

  WorkArea* wa = real_file("Search");
  if (!wa) return false;
  const int wanted = asked >= 1 && asked <= static_cast<int>(wa->fields.size()) ? asked : 0;
  const size_t reclen = wa->record_length;
  if (reclen == 0 || pattern.size() > reclen) return false;

  const size_t avail = std::min(platform::HeapBudget::instance().largest_block(), kMaxChunk);
  size_t chunk = avail / reclen * reclen;
  if (chunk == 0 && reclen <= platform::HeapBudget::instance().largest_block()) chunk = reclen;
  HeapReservation held;
  if (avail < kMinChunk || chunk == 0 || !held.add(chunk)) {
    RaiseError(217, "[Search]");
    return false;
  }
  std::vector<uint8_t> raw(chunk), folded(chunk);
  const uint8_t* map = fold_table().map;
  const size_t per_chunk = chunk / reclen;

  for (int64_t first = from_top ? 1 : static_cast<int64_t>(wa->recno) + 1; first <= wa->count;) {
    if (Settings().esc_abort && esc_typed()) {
      Bulk().esc_flag = 27;
      return false;
    }
    const size_t n = static_cast<size_t>(std::min<int64_t>(per_chunk, wa->count - first + 1));
    size_t got = 0;
    int err = wa->file.seek(RecordOffset(*wa, static_cast<int32_t>(first)));
    if (err == 0) err = wa->file.read(raw.data(), n * reclen, &got);
    if (err != 0) {
      RaiseError(err, "File:  " + wa->file_name + "  [Search]");
      return false;
    }
    const size_t have = got / reclen * reclen;  // a file shorter than its count ends here
    for (size_t i = 0; i < have; ++i) folded[i] = map[raw[i]];

    size_t at = 0;
    while (at + pattern.size() <= have) {
      const void* hit = memmem(folded.data() + at, have - at, pattern.data(), pattern.size());
      if (!hit) break;
      const size_t p = static_cast<const uint8_t*>(hit) - folded.data();
      const size_t rec = p / reclen, off = p % reclen;
      if (off + pattern.size() > reclen) {  // runs into the next record
        at = p + 1;
        continue;
      }
      if (Settings().skip_deleted && raw[rec * reclen] == '*') {
        at = (rec + 1) * reclen;
        continue;
      }
      const int f = field_at(*wa, off);
      if (wanted && f != wanted) {
        at = p + 1;
        continue;
      }
      GO(static_cast<int32_t>(first + static_cast<int64_t>(rec)));
      if (ErrorNumber() != 0) return false;
      field = f;
      return true;
    }
    if (have < n * reclen) break;
    first += static_cast<int64_t>(n);
  }
  return false;
}

std::string Peek(int field, int32_t recno) {
  WorkArea* wa = real_file("Peek");
  int64_t pos;
  size_t len;
  if (!wa || !raw_place(*wa, field, recno, &pos, &len)) return {};
  std::string out(len, ' ');
  size_t got = 0;
  int err = wa->file.seek(pos);
  if (err == 0) err = wa->file.read(out.data(), len, &got);
  if (err == 0 && got != len) err = 213;
  if (err != 0) {
    RaiseError(err, "File:  " + wa->file_name + "  [Peek]");
    return {};
  }
  return out;
}

void Poke(std::string_view text, int field, int32_t recno) {
  WorkArea* wa = real_file("Poke");
  int64_t pos;
  size_t len;
  if (!wa || !raw_place(*wa, field, recno, &pos, &len)) return;
  len = std::min(len, text.size());
  if (len == 0) return;
  WriteScope scope(*wa, "Poke");
  if (!scope.ok()) return;
  const int err = WriteFileBytes(*wa, pos, text.data(), len);
  if (err != 0) RaiseError(err, "File:  " + wa->file_name + "  [Poke]");
}

}  // namespace zynex::db
