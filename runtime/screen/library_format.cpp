// Byte layout of screen libraries: packed BCD, header and directory entry
// coding, directory keys, binary search, stamps and sorting.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/ground/bytes.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/library.h"

namespace zynex {

// Translates the library's header and directory entries between structs and fixed byte positions,
// and supplies the name rules that searching depends on. Screen names pass through LibraryKey to
// become 8-byte keys, SortLibraryEntries orders entries by those bytes, and FindLibraryName
// searches by the same comparison, so the directory has to be sorted before a search. The decoders
// only copy fields out; judging signature, version and count is left to the caller. The functions
// share no state.
bool EncodeBcd6(uint32_t value, uint8_t out[3]) {
  if (value > kLibMaxFileSize) return false;
  for (int i = 2; i >= 0; --i) {
    const uint32_t pair = value % 100;
    value /= 100;
    // Pairs are filled from the last byte backwards: 1546 gives 46, then 15, then 0, stored as 00
    // 15 46 hex.
    out[i] = static_cast<uint8_t>((pair / 10) << 4 | (pair % 10));
  }
  return true;
}

std::optional<uint32_t> DecodeBcd6(const uint8_t in[3]) {
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    const uint8_t hi = in[i] >> 4, lo = in[i] & 0x0F;
    // A nibble above 9 is not a decimal digit, so damaged bytes give no value instead of a wrong
    // offset.
    if (hi > 9 || lo > 9) return std::nullopt;
    v = v * 100 + hi * 10 + lo;
  }
  return v;
}

void EncodeLibraryHeader(const LibraryHeader& h, uint8_t out[kLibHeaderSize]) {
  // Clears the unused tail of the stamp field and bytes 30 to 45, which no field below fills.
  std::memset(out, 0, kLibHeaderSize);
  std::memcpy(out, h.signature.data(), 3);
  out[3] = h.version;
  // The stamp text occupies bytes 5 to 21; an 18th character would run into the count at byte 22.
  const size_t n = std::min<size_t>(h.stamp.size(), 17);
  out[4] = static_cast<uint8_t>(n);
  std::memcpy(out + 5, h.stamp.data(), n);
  bytes::put16({out, kLibHeaderSize}, 22, h.count);
  std::memcpy(out + 24, h.size_bcd.data(), 3);
  out[27] = h.header_length;
  bytes::put16({out, kLibHeaderSize}, 28, h.directory_length);
}

LibraryHeader DecodeLibraryHeader(const uint8_t in[kLibHeaderSize]) {
  LibraryHeader h;
  std::memcpy(h.signature.data(), in, 3);
  h.version = in[3];
  // The length byte comes from the file and can be up to 255, so it is capped to keep the copy
  // inside the stamp field.
  const size_t n = std::min<size_t>(in[4], 17);
  h.stamp.assign(reinterpret_cast<const char*>(in + 5), n);
  h.count = bytes::get16({in, kLibHeaderSize}, 22);
  std::memcpy(h.size_bcd.data(), in + 24, 3);
  h.header_length = in[27];
  h.directory_length = bytes::get16({in, kLibHeaderSize}, 28);
  return h;
}

std::string LibraryEntry::trimmed_name() const {
  std::string s = name_text();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void EncodeLibraryEntry(const LibraryEntry& e, uint8_t out[kLibEntrySize]) {
  std::memcpy(out, e.name.data(), kLibNameSize);
  std::memcpy(out + 8, e.offset_bcd.data(), 3);
  bytes::put16({out, kLibEntrySize}, 11, e.size);
  bytes::put16({out, kLibEntrySize}, 13, e.reserved);
}

LibraryEntry DecodeLibraryEntry(const uint8_t in[kLibEntrySize]) {
  LibraryEntry e;
  std::memcpy(e.name.data(), in, kLibNameSize);
  std::memcpy(e.offset_bcd.data(), in + 8, 3);
  e.size = bytes::get16({in, kLibEntrySize}, 11);
  e.reserved = bytes::get16({in, kLibEntrySize}, 13);
  return e;
}

std::string LibraryKey(std::string_view name, bool cut_at_space) {
  std::string key(name.substr(0, kLibNameSize));
  for (char& c : key) c = static_cast<char>(CountryUpCase(static_cast<uint8_t>(c)));
  // With the cut, "AB CD" becomes "AB" plus six spaces; without it, the inner blank stays part of
  // the key.
  if (cut_at_space) {
    const size_t sp = key.find(' ');
    if (sp != std::string::npos) key.resize(sp);
  }
  key.resize(kLibNameSize, ' ');
  return key;
}

// The key must supply at least 8 bytes. With a count of 0 the loop never runs and the result is
// -1.
int FindLibraryName(int count, const std::function<const char*(int)>& name_at, std::string_view key) {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = std::memcmp(name_at(mid), key.data(), kLibNameSize);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1; else hi = mid - 1;
  }
  return -1;
}

std::string LibraryStamp(const std::tm& t) {
  // Each part is at least two digits; the year is the two-digit year of the
  // MM/DD/YY form, so the stamp keeps its shape after 1999.
  char buf[64];
  // The double remainder keeps the year within 0 to 99 even for negative values: tm_year 126 gives
  // 26, and -1 gives 99.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                ((t.tm_year % 100) + 100) % 100, t.tm_hour, t.tm_min, t.tm_sec);
  std::string s(buf);
  if (s.size() > 17) s.resize(17);
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == ' ' && i != 8) s[i] = '0';
  return s;
}

void SortLibraryEntries(std::vector<LibraryEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
    // Must stay the same byte comparison as in FindLibraryName, or the binary search would miss
    // names that are present.
    return std::memcmp(a.name.data(), b.name.data(), kLibNameSize) < 0;
  });
}

std::string ScreenNameProblem(std::string_view name) {
  if (name.empty()) return "a screen name may not be empty";
  if (name.size() > kLibNameSize) return "a screen name has at most " + std::to_string(kLibNameSize) + " characters";
  if (HasControlCharacter(name)) return "a screen name may not contain control characters";
  for (const char ch : name) {
    if (ch == ' ') return "a screen name may not contain blanks";
    if (std::string_view("/\\*?:\"<>|").find(ch) != std::string_view::npos)
      return std::string("a screen name may not contain '") + ch + "'";
  }
  // Single dots are allowed, so "A.B" passes.
  if (name.find("..") != std::string_view::npos) return "a screen name may not contain \"..\"";
  return "";
}

std::string LibraryNameFromFile(std::string_view path) {
  std::string_view base = path.substr(NameStart(path));
  // Cuts at the first dot, so "A.B.TXL" gives "A", and ".TXL" gives an empty name.
  const size_t dot = base.find('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  std::string key = LibraryKey(base, false);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

}  // namespace zynex
