/*
 * Trims text and edits file-name extensions without touching the directory part. The extension
 * functions first right-trim the name part, then look for its last dot, so blanks after a name
 * never end up inside the result. CompanionName settles the letter case and leaves the replacement
 * to ForceExtension, which itself builds on DropExtension.
 */
#include "runtime/ground/strutil.h"

namespace zynex {

namespace {

// Index of the extension's "." inside `name`, or npos. A leading "." of the
// name part belongs to the name (".profile" has no extension).
size_t extension_dot(std::string_view name) {
  const size_t start = NameStart(name);
  const size_t dot = name.find_last_of('.');
  // Also rejects a dot in the directory part: in "A.B\C" the dot is at 1 and the name starts at 4.
  if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
  return dot;
}

std::string_view bare_ext(std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  return ext;
}

// Directory part as given, then the name part right-trimmed.
std::string with_trimmed_name(std::string_view name) {
  const size_t start = NameStart(name);
  std::string out(name.substr(0, start));
  out += RTrim(name.substr(start));
  return out;
}

}  // namespace

size_t NameStart(std::string_view name) {
  const size_t p = name.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string_view TrimRightView(std::string_view s, std::string_view blanks) {
  // Plain spaces take the inline overload, which compares eight bytes at a time.
  if (blanks == " ") return TrimRightView(s);
  const size_t end = s.find_last_not_of(blanks);
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string_view TrimView(std::string_view s, std::string_view blanks) {
  if (blanks == " ") return TrimView(s);
  const size_t begin = s.find_first_not_of(blanks);
  return begin == std::string_view::npos ? std::string_view() : TrimRightView(s.substr(begin), blanks);
}

std::string RTrim(std::string_view s) { return std::string(TrimRightView(s)); }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool HasExtension(std::string_view name) {
  return extension_dot(with_trimmed_name(name)) != std::string_view::npos;
}

std::string DropExtension(std::string_view name) {
  std::string s = with_trimmed_name(name);
  const size_t dot = extension_dot(s);
  // Trims again because cutting can expose blanks: "NAME .TXT" becomes "NAME". Only the last
  // extension goes, so "A.B.C" gives "A.B".
  if (dot != std::string::npos) s = with_trimmed_name(std::string_view(s).substr(0, dot));
  return s;
}

std::string AddExtension(std::string_view name, std::string_view ext) {
  std::string s = with_trimmed_name(name);
  // "NAME." returns here unchanged, since its final dot counts as an extension.
  if (extension_dot(s) != std::string::npos) return s;
  s += '.';
  s += bare_ext(ext);
  return s;
}

std::string ForceExtension(std::string_view name, std::string_view ext) {
  std::string s = DropExtension(name);
  s += '.';
  s += bare_ext(ext);
  return s;
}

std::string CompanionName(std::string_view name, std::string_view ext) {
  const std::string trimmed = with_trimmed_name(name);
  const size_t dot = extension_dot(trimmed);
  bool lower = false, upper = false;
  if (dot != std::string::npos)
    for (char c : std::string_view(trimmed).substr(dot + 1)) {
      lower = lower || (c >= 'a' && c <= 'z');
      upper = upper || (c >= 'A' && c <= 'Z');
    }
  std::string e = AsciiUpper(bare_ext(ext));
  // Mixed case such as "p.Dbf" sets both flags and keeps the capitals, as does an extension
  // without letters.
  if (lower && !upper)
    for (char& c : e) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return ForceExtension(trimmed, e);
}

}  // namespace zynex
