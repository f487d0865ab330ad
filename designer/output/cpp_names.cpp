/*
 * Turns a screen's field names into separate C++ identifiers and its text into the inside of C++
 * string literals. A name first passes a character test, then gets an underscore when it is
 * reserved, then a number when that form was already given, so the order of the names decides
 * which field keeps the plain form. The set of forms already given lives for one call, and all
 * names of a screen must therefore be passed together. The text conversion keeps no state and
 * works byte by byte.
 */
#include "designer/output/cpp_names.h"

#include <algorithm>
#include <array>
#include <set>

namespace tessora::output {

namespace {

// The words from "final" on are not reserved everywhere in C++, but a variable of that name could
// still clash or mislead. The comparison is case-sensitive, so "Class" passes unchanged.
constexpr std::array<std::string_view, 97> kKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "final",
    "override", "import", "module", "main"};

// Names the generated programs use where a field's variable is in scope:
// the namespaces, the text a valid clause reads and the program's own names
// (which start with "zx_").
bool ProgramName(std::string_view word) {
  return word == "std" || word == "zynex" || word == "text" || word == "RunForm" || word.substr(0, 3) == "zx_";
}

bool IdentifierText(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

bool CppKeyword(std::string_view word) {
  return std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
}

// The result has one entry per name, in the same positions, so callers can index it like their
// field list. For example class, total, total gives class_, total, total_2.
std::vector<std::optional<std::string>> CppIdentifiers(const std::vector<std::string>& names) {
  std::vector<std::optional<std::string>> out;
  std::set<std::string> taken;
  for (const std::string& name : names) {
    if (!IdentifierText(name)) {
      out.emplace_back();
      continue;
    }
    std::string id = name;
    if (CppKeyword(id) || ProgramName(id)) id += "_";
    if (taken.count(id)) {
      // The first free numbered form: variable_2, variable_3, ...
      const std::string stem = id.back() == '_' ? id.substr(0, id.size() - 1) : id;
      // The underscore added for a reserved word is dropped before numbering, so a second "class"
      // becomes class_2 and not class__2. The search ends because the set is finite.
      for (int n = 2;; ++n) {
        id = stem + "_" + std::to_string(n);
        if (!taken.count(id)) break;
      }
    }
    // Numbered forms are recorded too: after total, total has given total_2, a field really named
    // total_2 becomes total_2_2.
    taken.insert(id);
    out.push_back(id);
  }
  return out;
}

std::string CppStringText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      // Octal, three digits, so no digit after it can join the escape.
      out += '\\';
      // Byte 0xB3 (179) gives 2, 6 and 3, written as \263. The unsigned copy keeps the shifts from
      // working on a negative char.
      out += static_cast<char>('0' + (b >> 6));
      out += static_cast<char>('0' + ((b >> 3) & 7));
      out += static_cast<char>('0' + (b & 7));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tessora::output
