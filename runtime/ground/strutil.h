// Small string helpers of the runtime: trimming, ASCII case and file-name
// extension handling.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zynex {

// File names handled by the runtime's fields and dialogs hold at most this many
// characters.
inline constexpr size_t kMaxFileName = 79;

// The text without trailing blanks.
std::string RTrim(std::string_view s);
// The text without blanks at either end.
std::string Trim(std::string_view s);
// Views without blanks (spaces) at the right end or at both ends. Inline,
// eight characters at a time: the DBF listing trims every field. A word's
// bytes that are not blanks are its non-zero bytes once the blank is taken
// off each.
namespace detail {
inline constexpr uint64_t kBlankWord = 0x2020202020202020u;
inline uint64_t TextWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
// The eight bytes of `w` are all digits: every byte's high half is 3 and
// adding 6 leaves it 3 (no byte can carry into the next).
inline bool AllDigitsWord(uint64_t w) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
  return (w & kHigh) == kThrees && ((w + 0x0606060606060606u) & kHigh) == kThrees;
}
}  // namespace detail

inline std::string_view TrimRightView(std::string_view s) {
  const char* p = s.data();
  size_t end = s.size();
  if (end == 0 || p[end - 1] != ' ') return s;  // the usual field text ends so
  if constexpr (std::endian::native == std::endian::little) {
    for (; end >= 8; end -= 8)
      if (const uint64_t d = detail::TextWord(p + end - 8) ^ detail::kBlankWord; d != 0)
        return s.substr(0, end - 8 + static_cast<size_t>(63 - std::countl_zero(d)) / 8 + 1);
  }
  while (end > 0 && p[end - 1] == ' ') --end;
  return s.substr(0, end);
}

inline std::string_view TrimView(std::string_view s) {
  const char* p = s.data();
  size_t begin = 0;
  if (s.empty() || p[0] != ' ') return TrimRightView(s);
  if constexpr (std::endian::native == std::endian::little) {
    for (; begin + 8 <= s.size(); begin += 8)
      if (const uint64_t d = detail::TextWord(p + begin) ^ detail::kBlankWord; d != 0)
        return TrimRightView(s.substr(begin + static_cast<size_t>(std::countr_zero(d)) / 8));
  }
  while (begin < s.size() && p[begin] == ' ') ++begin;
  return TrimRightView(s.substr(begin));
}

// True when `s` holds nothing but blanks (spaces), or nothing.
inline bool AllBlanks(std::string_view s) { return TrimRightView(s).empty(); }

// The same without any of `blanks`.
std::string_view TrimRightView(std::string_view s, std::string_view blanks);
std::string_view TrimView(std::string_view s, std::string_view blanks);
// ASCII letters upper-cased, every other byte kept (positions stay the same).
// The country's upper-casing of code page 437 letters is CountryUpCase.
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view s);

// File-name functions. Each keeps the directory part ("\", "/" or a drive's
// ":" ends it) and right-trims the name part. The extension starts at the
// last "." of the name part, unless that "." is the name's first character.
// `ext` may be given with or without its leading ".".
// Index where the name part begins (after the last "\", "/" or ":").
size_t NameStart(std::string_view name);
std::string DropExtension(std::string_view name);
// Adds `ext` when the name has no extension ("NAME." has an empty one).
std::string AddExtension(std::string_view name, std::string_view ext);
// Replaces the extension with `ext` (adds it when there is none).
std::string ForceExtension(std::string_view name, std::string_view ext);
// True when the name part has an extension.
bool HasExtension(std::string_view name);
// The companion file of `name` with extension `ext` (a memo file beside its
// table): the extension takes the case of the name's own extension, lower
// case when that has lower-case letters and no capitals, else as given in
// capitals ("p.dbf" -> "p.dbt", "P.DBF" and "p" -> "p.DBT").
std::string CompanionName(std::string_view name, std::string_view ext);

}  // namespace zynex
