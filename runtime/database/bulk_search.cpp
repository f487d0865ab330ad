// Search through the file's raw text in large chunks, and raw field access
// by record number (Peek, Poke).
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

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

// A folded text to look for: the byte of it that is rarest in ordinary text
// is looked for first, as each of the file bytes that fold to it.
struct Needle {
  std::string text;       // folded
  size_t key = 0;         // position of the rare byte in `text`
  uint8_t variants[8] = {};
  int n_variants = 0;
};

int commonness(uint8_t folded) {
  static const char kByFrequency[] = " EAOTINSRHLDCUMFPGWYBVKXJQZ";
  const char* p = folded ? std::strchr(kByFrequency, folded) : nullptr;
  if (p) return static_cast<int>(sizeof kByFrequency) - static_cast<int>(p - kByFrequency);
  return folded >= '0' && folded <= '9' ? 20 : 1;  // digits are common in records, other bytes rare
}

Needle make_needle(const std::string& folded) {
  Needle n;
  n.text = folded;
  for (size_t i = 1; i < folded.size(); ++i)
    if (commonness(static_cast<uint8_t>(folded[i])) < commonness(static_cast<uint8_t>(folded[n.key]))) n.key = i;
  const uint8_t* map = fold_table().map;
  for (int c = 0; c < 256 && n.n_variants < 8; ++c)
    if (map[c] == static_cast<uint8_t>(folded[n.key])) n.variants[n.n_variants++] = static_cast<uint8_t>(c);
  return n;
}

bool matches_at(const uint8_t* p, const Needle& n, const uint8_t* map) {
  for (size_t i = 0; i < n.text.size(); ++i)
    if (map[p[i]] != static_cast<uint8_t>(n.text[i])) return false;
  return true;
}

// Positions of the key byte: `next_key` moves `pos` to the next place in
// [pos, end) holding one of the needle's variants (or to `end`), testing 64
// bytes at a time where the processor has AVX2, 16 with SSE2.
#if defined(__x86_64__) || defined(__i386__)
// Asked of the processor at the first search: the compiler's own test
// links a constructor that queries it at the start of every program, about
// a tenth of a short dbftool run in a virtual machine, where each query traps.
bool HasAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  unsigned lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));  // the system saves the AVX registers
  if ((lo & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

__attribute__((target("avx2"))) size_t next_key_avx2(const uint8_t* base, size_t pos, size_t end, const Needle& n) {
  const __m256i a = _mm256_set1_epi8(static_cast<char>(n.variants[0]));
  const __m256i b = _mm256_set1_epi8(static_cast<char>(n.variants[n.n_variants > 1 ? 1 : 0]));
  while (pos + 64 <= end) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos + 32));
    const __m256i hx = _mm256_or_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(x, b));
    const __m256i hy = _mm256_or_si256(_mm256_cmpeq_epi8(y, a), _mm256_cmpeq_epi8(y, b));
    const uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(hx)) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hy))) << 32);
    if (mask) return pos + static_cast<size_t>(__builtin_ctzll(mask));
    pos += 64;
  }
  return pos;
}
#endif

size_t next_key(const uint8_t* base, size_t pos, size_t end, const Needle& n) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = HasAvx2();
  if (avx2 && n.n_variants <= 2) {
    pos = next_key_avx2(base, pos, end, n);
    if (pos + 64 <= end) return pos;
  }
#endif
#if defined(__SSE2__)
  if (n.n_variants <= 2) {
    const __m128i a = _mm_set1_epi8(static_cast<char>(n.variants[0]));
    const __m128i b = _mm_set1_epi8(static_cast<char>(n.variants[n.n_variants > 1 ? 1 : 0]));
    while (pos + 16 <= end) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos));
      const unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b))));
      if (mask) return pos + static_cast<size_t>(__builtin_ctz(mask));
      pos += 16;
    }
  }
#endif
  const uint8_t* map = fold_table().map;
  const uint8_t key = static_cast<uint8_t>(n.text[n.key]);
  while (pos < end && map[base[pos]] != key) ++pos;
  return pos;
}

// The first place at or after `at` in `base` (of `size` bytes) where the
// needle matches ignoring case, or `size` when there is none.
size_t find_folded(const uint8_t* base, size_t size, size_t at, const Needle& n) {
  const uint8_t* map = fold_table().map;
  const size_t len = n.text.size();
  if (size < len || at > size - len) return size;
  const size_t end = size - len + n.key + 1;  // the key byte of the last possible start
  for (size_t pos = at + n.key;; ++pos) {
    pos = next_key(base, pos, end, n);
    if (pos >= end) return size;
    if (matches_at(base + pos - n.key, n, map)) return pos - n.key;
  }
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
  const Needle needle = make_needle(pattern);
  const size_t per_chunk = chunk / reclen;
  // The records are scanned where the file is mapped, else read a chunk at
  // a time into a buffer of that size.
  const uint64_t data_end = static_cast<uint64_t>(RecordOffset(*wa, wa->count + 1));
  if (data_end > wa->map.size()) wa->map.map(wa->file.fd());
  const bool mapped = data_end <= wa->map.size();
  std::vector<uint8_t> raw(mapped ? 0 : chunk);

  for (int64_t first = from_top ? 1 : static_cast<int64_t>(wa->recno) + 1; first <= wa->count;) {
    if (Settings().esc_abort && esc_typed()) {
      Bulk().esc_flag = 27;
      return false;
    }
    const size_t n = static_cast<size_t>(std::min<int64_t>(per_chunk, wa->count - first + 1));
    const uint8_t* base = nullptr;
    size_t have = n * reclen;
    if (mapped) {
      base = wa->map.data() + RecordOffset(*wa, static_cast<int32_t>(first));
    } else {
      size_t got = 0;
      const int err = wa->file.read_at(RecordOffset(*wa, static_cast<int32_t>(first)), raw.data(), n * reclen, &got);
      if (err != 0) {
        RaiseError(err, "File:  " + wa->file_name + "  [Search]");
        return false;
      }
      base = raw.data();
      have = got / reclen * reclen;  // a file shorter than its count ends here
    }

    for (size_t at = 0;;) {
      const size_t p = find_folded(base, have, at, needle);
      if (p >= have) break;
      const size_t rec = p / reclen, off = p % reclen;
      if (off + pattern.size() > reclen) {  // runs into the next record
        at = p + 1;
        continue;
      }
      if (Settings().skip_deleted && base[rec * reclen] == '*') {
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
  int err = wa->file.read_at(pos, out.data(), len, &got);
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
