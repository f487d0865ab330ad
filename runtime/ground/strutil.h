// Small string helpers of the runtime: trimming, ASCII case and file-name
// extension handling.
#pragma once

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
// Views without `blanks` (spaces unless told otherwise) at the right end or
// at both ends.
std::string_view TrimRightView(std::string_view s, std::string_view blanks = " ");
std::string_view TrimView(std::string_view s, std::string_view blanks = " ");
// ASCII letters upper-cased, every other byte kept (positions stay the same).
// The country's upper-casing of code page 437 letters is CountryUpCase.
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view s);

// File-name functions. Each keeps the directory part ("\", "/" or a drive's
// ":" ends it) and right-trims the name part. The extension starts at the
// last "." of the name part, unless that "." is the name's first character.
// `ext` may be given with or without its leading ".".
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
