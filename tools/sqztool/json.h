// A small JSON value with a reader and a writer: objects keep their keys in
// order so that a written document reads back the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sqztool {

class Json {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Json() = default;
  static Json null() { return Json(); }
  static Json boolean(bool b);
  static Json number(int64_t n);
  static Json string(std::string s);
  static Json array();
  static Json object();

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::kNull; }
  bool as_bool() const { return bool_; }
  int64_t as_int() const { return number_; }
  const std::string& as_string() const { return string_; }
  const std::vector<Json>& items() const { return items_; }
  const std::vector<std::pair<std::string, Json>>& members() const { return members_; }

  // Object member by key, or null when absent.
  const Json* find(std::string_view key) const;
  Json& push(Json v);                          // array
  Json& set(std::string key, Json v);          // object

  // Text with two-space indentation; arrays of scalars on one line each item.
  std::string write() const;

 private:
  void write_to(std::string& out, int indent) const;
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  int64_t number_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
};

// Parses a document; on failure returns false and describes the problem with
// its line number in `error`. Numbers must be integers.
bool parse_json(std::string_view text, Json& out, std::string& error);

}  // namespace sqztool
