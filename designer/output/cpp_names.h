// C++ names for a screen's fields, for templates that write C++: each field
// name becomes an identifier of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessora::output {

// The identifiers of `names`, in order: a name that is a C++ keyword or a
// name the generated program itself uses gets "_" appended (class_), a name
// given before gets "_2", "_3", ... (variable_2). A name that is not letters,
// digits and "_" starting with a letter or "_" cannot become one: nullopt.
std::vector<std::optional<std::string>> CppIdentifiers(const std::vector<std::string>& names);

// A C++ keyword or alternative token.
bool CppKeyword(std::string_view word);

// `text` as the inside of a C++ string literal: quotes and backslashes
// escaped, and every byte outside printable ASCII as an octal escape (the
// screen's text is code page 437, which a UTF-8 source cannot hold as is).
std::string CppStringText(std::string_view text);

}  // namespace tessora::output
