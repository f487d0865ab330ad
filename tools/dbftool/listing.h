// What the CSV and JSON listings share: the walk over every record and an
// output of large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"

namespace dbftool {

// The text of record `r` of a listing of every record in order, deleted
// ones too (record 1 first, then each the next); empty after a library error
// or when the text is shorter than `width`.
inline std::string_view ListedRecord(int32_t r, size_t width) {
  // SKIP 1 takes the next record, unless navigation skips deleted records.
  if (r > 1 && !zynex::db::Settings().skip_deleted) zynex::db::SKIP(1);
  else zynex::db::GO(r);
  if (zynex::ErrorNumber() != 0) return {};
  const std::string_view rec = zynex::db::RecordText();
  return rec.size() < width ? std::string_view() : rec;
}

// A listing's output: blocks of about 1 MiB, each written to standard
// output with one call. Room for a record's usual text is made once per
// record; longer text makes its own.
class ListingOutput {
 public:
  // `record` bytes hold a record's usual text.
  explicit ListingOutput(size_t record) : record_(record) {}
  // Makes room for a record.
  void start_record() { reserve(record_); }
  // Within the room made.
  void put(char c) { *at_++ = c; }
  [[gnu::always_inline]] void put(std::string_view s) {
    const size_t n = s.size();
    if (n > 16) {
      std::memcpy(at_, s.data(), n);
    } else if (n >= 8) {
      CopyWords<8>(at_, s.data(), n);
    } else if (n >= 4) {
      CopyWords<4>(at_, s.data(), n);
    } else {
      for (size_t i = 0; i < n; ++i) at_[i] = s[i];
    }
    at_ += n;
  }
  // Text of any length: room for it and still for a record after it.
  void put_more(std::string_view s) {
    reserve(s.size() + record_);
    put(s);
  }
  // Where the next byte goes, within the room made; advance() goes past
  // bytes written there.
  char* end() { return at_; }
  void advance(size_t n) { at_ += n; }
  void flush_full() {
    if (static_cast<size_t>(at_ - buf_.data()) >= kBlock) flush();
  }
  void flush() {
    std::fwrite(buf_.data(), 1, static_cast<size_t>(at_ - buf_.data()), stdout);
    at_ = buf_.data();
  }

 private:
  static constexpr size_t kBlock = (1 << 20) - 4096;
  // n bytes (W to 2W) as two words that may overlap.
  template <size_t W>
  static void CopyWords(char* to, const char* from, size_t n) {
    char a[W], b[W];
    std::memcpy(a, from, W);
    std::memcpy(b, from + n - W, W);
    std::memcpy(to, a, W);
    std::memcpy(to + n - W, b, W);
  }
  // Inline, as the check runs once a record; growing is rare.
  [[gnu::always_inline]] void reserve(size_t n) {
    if (static_cast<size_t>(buf_.data() + buf_.size() - at_) < n) grow(n);
  }
  void grow(size_t n) {
    const size_t used = static_cast<size_t>(at_ - buf_.data());
    buf_.resize(used + n + kBlock);
    at_ = buf_.data() + used;
  }
  size_t record_;
  std::vector<char> buf_ = std::vector<char>(kBlock + (1 << 16));
  char* at_ = buf_.data();
};

}  // namespace dbftool
