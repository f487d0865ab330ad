// dbftool list --json: one JSON object a line (JSON Lines), the field names
// as keys: text as strings (trailing blanks dropped), numbers as numbers,
// logicals true, false or null (not known), dates as "YYYY-MM-DD", memo
// texts as strings; blank numbers and dates, and memo fields without a
// text, are null. "_deleted" holds the
// deletion mark. One pass over the record texts, output in large blocks.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/json_text.h"
#include "runtime/ground/numbers.h"
#include "runtime/ground/strutil.h"
#include "tools/dbftool/commands.h"
#include "tools/dbftool/listing.h"
#include "tools/dbftool/text.h"

namespace dbftool {

namespace {

namespace db = zynex::db;

// Text of the file (its code page) as a JSON string.
void PutFileString(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      zynex::AppendJsonString(out, ToUtf8(text));
      return;
    }
  }
  zynex::AppendJsonString(out, text);
}

// True for a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?
bool JsonNumber(std::string_view t) {
  size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  const size_t start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == start || (i - start > 1 && t[start] == '0')) return false;
  if (i == t.size()) return true;
  if (t[i] != '.' || ++i == t.size()) return false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i == t.size();
}

// A number field: its text when that is a JSON number already (the engine
// writes them so), else the number it holds; null when blank or not a number.
void PutNumber(std::string& out, std::string_view raw) {
  const std::string_view t = zynex::TrimView(raw);
  if (JsonNumber(t)) {
    out += t;
    return;
  }
  // Any other number text is read by the engine's one decimal rule; what it
  // refuses (including "inf" or "nan", which JSON cannot hold) is null.
  double v = 0;
  if (!zynex::DecimalTextToDouble(t, &v)) {
    out += "null";
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

struct Column {
  char type;
  size_t offset, length;
  std::string key;  // ,"NAME":
};

// True when none of the eight bytes needs escaping or converting: each is
// 20h to 7Eh and neither a quote nor a backslash.
bool PlainJsonWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  auto has = [&](char c) {
    const uint64_t t = w ^ (kOnes * static_cast<uint8_t>(c));
    return (t - kOnes) & ~t;
  };
  const uint64_t below_blank = (w - kOnes * 0x20) & ~w;
  return ((w | (w + kOnes) | below_blank | has('"') | has('\\')) & kHigh) == 0;
}

bool PlainJson(std::string_view t) {
  const char* p = t.data();
  const size_t n = t.size();
  size_t i = 0;
  if (std::endian::native == std::endian::little)
    for (; i + 8 <= n; i += 8)
      if (!PlainJsonWord(zynex::detail::TextWord(p + i))) return false;
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// A text of the file as a JSON string: as it is when plain, else converted
// to UTF-8 and escaped.
void PutText(ListingOutput& out, std::string_view text) {
  if (PlainJson(text)) {
    out.put('"');
    out.put(text);
    out.put('"');
    return;
  }
  std::string json;
  PutFileString(json, text);
  out.put_more(json);
}

}  // namespace

int ListJson() {
  std::vector<Column> cols;
  size_t offset = 1;
  size_t record = 32;  // "_deleted", braces and the line end
  for (int n = 1; n <= db::FieldCount(); ++n) {
    const char type = db::FieldType(n);
    const size_t len = type == 'D' ? 8 : static_cast<size_t>(db::FieldLen(n));
    Column c{type, offset, len, ","};
    PutFileString(c.key, db::Field(n));
    c.key += ':';
    record += c.key.size() + len + 40;  // a plain value, a number or a date
    cols.push_back(std::move(c));
    offset += len;
  }
  ListingOutput out(record);
  const int32_t count = db::RecCount();
  for (int32_t r = 1; r <= count; ++r) {
    const std::string_view rec = ListedRecord(r, offset);
    if (rec.empty()) return 0;
    out.start_record();
    out.put(rec[0] == '*' ? std::string_view("{\"_deleted\":true") : std::string_view("{\"_deleted\":false"));
    for (size_t k = 0; k < cols.size(); ++k) {
      const Column& c = cols[k];
      const std::string_view raw = rec.substr(c.offset, c.length);
      out.put(c.key);
      switch (c.type) {
        case 'C': {
          std::string_view t = zynex::TrimRightView(raw);
          while (!t.empty() && (t.back() == '\0' || t.back() == ' ')) t.remove_suffix(1);
          PutText(out, t);
          break;
        }
        case 'L': {
          const char v = raw.empty() ? ' ' : raw[0];
          out.put(v == 'T' || v == 't' || v == 'Y' || v == 'y'   ? std::string_view("true")
                  : v == 'F' || v == 'f' || v == 'N' || v == 'n' ? std::string_view("false")
                                                                 : std::string_view("null"));
          break;
        }
        case 'D': {
          if (raw.size() < 8 || !zynex::detail::AllDigitsWord(zynex::detail::TextWord(raw.data()))) {
            out.put("null");
            break;
          }
          char* o = out.end();
          o[0] = '"';
          std::memcpy(o + 1, raw.data(), 4);
          o[5] = '-';
          std::memcpy(o + 6, raw.data() + 4, 2);
          o[8] = '-';
          std::memcpy(o + 9, raw.data() + 6, 2);
          o[11] = '"';
          out.advance(12);
          break;
        }
        case 'M': {
          if (zynex::TrimView(raw).empty() || zynex::TrimView(raw) == "0") {
            out.put("null");  // no memo text
            break;
          }
          std::string text = MemoFieldText(static_cast<int>(k + 1));
          if (zynex::ErrorNumber() != 0) return 0;
          if (!text.empty() && text.back() == '\n') text.pop_back();
          std::string json;
          PutFileString(json, text);
          out.put_more(json);
          break;
        }
        default: {
          const std::string_view t = zynex::TrimView(raw);
          if (JsonNumber(t)) {
            out.put(t);
          } else {
            std::string number;
            PutNumber(number, raw);
            out.put(number);
          }
          break;
        }
      }
    }
    out.put("}\n");
    out.flush_full();
  }
  out.flush();
  return 0;
}

}  // namespace dbftool
