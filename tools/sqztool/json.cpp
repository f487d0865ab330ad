/*
 * Builds, searches and prints trees of JSON values, and parses text into such trees. Parsing is
 * recursive descent: value() looks at one character and hands over to the routine for that kind,
 * and arrays and objects call value() again for their contents. All the routines move one shared
 * position through the text, and the first failure passes back up as false with a message that
 * parse_json hands to its caller. Printing walks the tree the same way, each level adding its own
 * indentation to one output string.
 */
#include "tools/sqztool/json.h"

#include <cstdint>

#include "runtime/ground/codepage.h"
#include "runtime/ground/json_text.h"

namespace sqztool {

// Sets the kind and the one field that goes with it; the other fields keep their defaults, so
// as_int() on a boolean gives 0.
Json Json::boolean(bool b) {
  Json j;
  j.kind_ = Kind::kBool;
  j.bool_ = b;
  return j;
}
Json Json::number(int64_t n) {
  Json j;
  j.kind_ = Kind::kNumber;
  j.number_ = n;
  return j;
}
Json Json::string(std::string s) {
  Json j;
  j.kind_ = Kind::kString;
  j.string_ = std::move(s);
  return j;
}
Json Json::array() {
  Json j;
  j.kind_ = Kind::kArray;
  return j;
}
Json Json::object() {
  Json j;
  j.kind_ = Kind::kObject;
  return j;
}

// Searches from the front, and gives null for a value that has no members, whatever its kind. The
// pointer leads into members_, so a later set() of a new key on this object can leave it dangling.
const Json* Json::find(std::string_view key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

// The kind is not checked: an item pushed onto something other than an array is stored but not
// printed. The reference holds only until the next push, which may move the items.
Json& Json::push(Json v) {
  items_.push_back(std::move(v));
  return items_.back();
}

// A key that exists keeps its place and gets the new value, so setting a, b and then a again still
// prints a before b. This keeps keys unique, which find() relies on when it stops at the first
// match.
Json& Json::set(std::string key, Json v) {
  for (auto& [k, old] : members_) {
    if (k == key) {
      old = std::move(v);
      return old;
    }
  }
  members_.emplace_back(std::move(key), std::move(v));
  return members_.back().second;
}

namespace {

bool scalar(const Json& j) { return j.kind() != Json::Kind::kArray && j.kind() != Json::Kind::kObject; }

}  // namespace

// `indent` counts levels, not spaces. The caller has already placed the start of the first line,
// so only inner lines and the closing bracket are padded: at level 1 by 4 and 2 spaces.
void Json::write_to(std::string& out, int indent) const {
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  const std::string inner(static_cast<size_t>(indent + 1) * 2, ' ');
  switch (kind_) {
    case Kind::kNull: out += "null"; break;
    case Kind::kBool: out += bool_ ? "true" : "false"; break;
    case Kind::kNumber: out += std::to_string(number_); break;
    case Kind::kString: zynex::AppendJsonString(out, string_); break;
    case Kind::kArray:
      if (items_.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      for (size_t i = 0; i < items_.size(); ++i) {
        out += inner;
        items_[i].write_to(out, indent + 1);
        out += i + 1 < items_.size() ? ",\n" : "\n";
      }
      out += pad + "]";
      break;
    case Kind::kObject: {
      if (members_.empty()) {
        out += "{}";
        break;
      }
      // Small objects of scalars stay on one line.
      bool flat = members_.size() <= 4;
      // Even an empty array or object as a member breaks the one-line form, as does a fifth
      // member.
      for (const auto& m : members_) flat = flat && scalar(m.second);
      out += flat ? "{" : "{\n";
      for (size_t i = 0; i < members_.size(); ++i) {
        if (!flat) out += inner;
        zynex::AppendJsonString(out, members_[i].first);
        out += ": ";
        members_[i].second.write_to(out, indent + 1);
        if (i + 1 < members_.size()) out += flat ? ", " : ",\n";
      }
      // The last member is written without a line break, unlike the last array item, so the break
      // has to come before the closing brace here.
      out += flat ? "}" : "\n" + pad + "}";
      break;
    }
  }
}

std::string Json::write() const {
  std::string out;
  write_to(out, 0);
  out.push_back('\n');
  return out;
}

namespace {

// Reads one document and is then used up. The text is only viewed, so it must outlive the parser;
// p_ is the next unread byte and stays at or below the text's size.
class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  bool document(Json& out) {
    if (!value(out, 0)) return false;
    skip();
    if (p_ != t_.size()) return fail("unexpected text after the document");
    return true;
  }
  std::string error;

 private:
  // Finds the line by counting line breaks before p_, which spares the parsing routines a counter.
  // It returns false so that a caller can report and give up in one statement.
  bool fail(const std::string& what) {
    int line = 1;
    for (size_t i = 0; i < p_ && i < t_.size(); ++i) line += t_[i] == '\n';
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  void skip() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }
  // Moves p_ only on a match, so alternatives can be tried in turn. What follows the word is left
  // to the caller: "nullx" matches here and fails at the x.
  bool literal(std::string_view word) {
    if (t_.substr(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }
  bool value(Json& out, int depth) {
    // The outermost value has depth 0, so 65 nested brackets pass and a value inside them fails.
    // The bound keeps a long run of brackets from exhausting the stack.
    if (depth > 64) return fail("nested too deeply");
    skip();
    if (p_ >= t_.size()) return fail("unexpected end of the document");
    const char c = t_[p_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      std::string s;
      if (!string(s)) return false;
      out = Json::string(std::move(s));
      return true;
    }
    if (literal("null")) {
      out = Json::null();
      return true;
    }
    if (literal("true")) {
      out = Json::boolean(true);
      return true;
    }
    if (literal("false")) {
      out = Json::boolean(false);
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(out);
    return fail(std::string("unexpected character '") + c + "'");
  }
  bool number(Json& out) {
    bool neg = false;
    if (t_[p_] == '-') {
      neg = true;
      ++p_;
    }
    if (p_ >= t_.size() || t_[p_] < '0' || t_[p_] > '9') return fail("bad number");
    int64_t v = 0;
    while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') {
      // Tested before multiplying, because signed overflow is undefined. The bound is
      // 922337203685477579, so with any last digit the result is at most 9223372036854775799,
      // which fits, and so does its negative.
      if (v > (INT64_MAX - 9) / 10) return fail("number too large");
      v = v * 10 + (t_[p_++] - '0');
    }
    // Without this test 1.5 would be read as 1 and the error would speak of the text after it
    // instead.
    if (p_ < t_.size() && (t_[p_] == '.' || t_[p_] == 'e' || t_[p_] == 'E')) return fail("numbers must be integers");
    out = Json::number(neg ? -v : v);
    return true;
  }
  bool hex4(uint32_t& v) {
    // The subtraction cannot wrap, since p_ never exceeds the size.
    if (t_.size() - p_ < 4) return fail("bad \\u escape");
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = t_[p_++];
      // Each digit moves the earlier ones up four bits: 00e9 goes through 0, 0, 0xE to 0xE9, which
      // is 233.
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<uint32_t>(h - 'A' + 10);
      else return fail("bad \\u escape");
    }
    return true;
  }
  bool string(std::string& s) {
    ++p_;  // opening quote
    while (true) {
      if (p_ >= t_.size()) return fail("unterminated string");
      const char c = t_[p_++];
      if (c == '"') return true;
      // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
      // there and be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
      if (c != '\\') {
        s.push_back(c);
        continue;
      }
      if (p_ >= t_.size()) return fail("unterminated string");
      const char e = t_[p_++];
      switch (e) {
        case '"': s.push_back('"'); break;
        case '\\': s.push_back('\\'); break;
        case '/': s.push_back('/'); break;
        case 'b': s.push_back('\b'); break;
        case 'f': s.push_back('\f'); break;
        case 'n': s.push_back('\n'); break;
        case 'r': s.push_back('\r'); break;
        case 't': s.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t lo = 0;
            if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair");
            // Each half carries ten bits above 0x10000: D83D and DE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("bad surrogate pair");
          }
          zynex::AppendUtf8(s, cp);
          break;
        }
        default: return fail("bad escape in a string");
      }
    }
  }
  bool array(Json& out, int depth) {
    ++p_;
    out = Json::array();
    skip();
    // The empty array is settled before the loop, so inside it a comma must be followed by a value
    // and "[1,]" fails at the bracket.
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return true;
    }
    while (true) {
      Json v;
      if (!value(v, depth + 1)) return false;
      out.push(std::move(v));
      skip();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == ']') {
        ++p_;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }
  bool object(Json& out, int depth) {
    ++p_;
    out = Json::object();
    skip();
    if (p_ < t_.size() && t_[p_] == '}') {
      ++p_;
      return true;
    }
    while (true) {
      skip();
      if (p_ >= t_.size() || t_[p_] != '"') return fail("expected a key");
      std::string key;
      if (!string(key)) return false;
      skip();
      if (p_ >= t_.size() || t_[p_] != ':') return fail("expected ':'");
      ++p_;
      Json v;
      if (!value(v, depth + 1)) return false;
      // set() replaces, so of two equal keys the last value counts: {"a":1,"a":2} gives a single a
      // with 2.
      out.set(std::move(key), std::move(v));
      skip();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == '}') {
        ++p_;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  std::string_view t_;
  size_t p_ = 0;
};

}  // namespace

// On failure `out` may already hold the part read so far, because arrays and objects are filled in
// place.
bool parse_json(std::string_view text, Json& out, std::string& error) {
  Parser p(text);
  if (!p.document(out)) {
    error = p.error;
    return false;
  }
  return true;
}

}  // namespace sqztool
