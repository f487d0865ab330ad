// Data field records: the 183-byte layout and the old 49-byte ".GET" records.
#include <string_view>

#include "runtime/ground/bytes.h"
#include "runtime/screen/sqz.h"

namespace zynex {

namespace {

// Offsets and string maxima of the 183-byte record.
enum : size_t {
  // Each string field takes one byte more than its maximum: kAlias at 4 with 10 characters ends
  // where kName starts, at 15, and kReserved at 172 with 10 ends at 183, the record size.
  kCol = 0, kRow = 2, kAlias = 4, kName = 15, kPicture = 36, kGet = 87, kFg = 88, kBg = 89,
  kLength = 90, kType = 91, kDecimals = 94, kNoEdit = 95, kBlank = 96, kRequired = 97,
  kLower = 98, kUpper = 109, kValid = 120, kWhen = 146, kReserved = 172,
};

// Only lengthens: a string already at or over the width comes back whole, not cut.
std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

// The span's fixed size keeps the offsets inside the record, so no length is checked here. Offsets
// and string maxima must stay in step with EncodeField.
FieldRecord DecodeField(std::span<const uint8_t, kFieldRecordSize> raw) {
  using namespace bytes;
  FieldRecord f;
  f.col = get16s(raw, kCol);
  f.row = get16s(raw, kRow);
  f.alias = get_pstring(raw, kAlias, 10);
  f.name = get_pstring(raw, kName, 20);
  f.picture = get_pstring(raw, kPicture, 50);
  f.get = raw[kGet];
  f.fg = raw[kFg];
  f.bg = raw[kBg];
  f.length = raw[kLength];
  f.type = get_pstring(raw, kType, 2);
  f.decimals = raw[kDecimals];
  f.no_edit = raw[kNoEdit];
  f.blank = raw[kBlank];
  f.required = raw[kRequired];
  f.lower = get_pstring(raw, kLower, 10);
  f.upper = get_pstring(raw, kUpper, 10);
  f.valid = get_pstring(raw, kValid, 25);
  f.when = get_pstring(raw, kWhen, 25);
  f.reserved = get_pstring(raw, kReserved, 10);
  return f;
}

FieldBytes EncodeField(const FieldRecord& f) {
  using namespace bytes;
  // Zeroed first, so any byte the put calls leave alone is 0 and not leftover stack data.
  FieldBytes raw{};
  // The cast keeps the bit pattern of a negative position: -1 is stored as 0xFFFF, which a signed
  // read turns back into -1.
  put16(raw, kCol, static_cast<uint16_t>(f.col));
  put16(raw, kRow, static_cast<uint16_t>(f.row));
  put_pstring(raw, kAlias, 10, f.alias);
  put_pstring(raw, kName, 20, f.name);
  put_pstring(raw, kPicture, 50, f.picture);
  raw[kGet] = f.get;
  raw[kFg] = f.fg;
  raw[kBg] = f.bg;
  raw[kLength] = f.length;
  put_pstring(raw, kType, 2, f.type);
  raw[kDecimals] = f.decimals;
  raw[kNoEdit] = f.no_edit;
  raw[kBlank] = f.blank;
  raw[kRequired] = f.required;
  put_pstring(raw, kLower, 10, f.lower);
  put_pstring(raw, kUpper, 10, f.upper);
  put_pstring(raw, kValid, 25, f.valid);
  put_pstring(raw, kWhen, 25, f.when);
  put_pstring(raw, kReserved, 10, f.reserved);
  return raw;
}

// Reads the position in place, so BuildSqzFile can pick the fields inside a sub-screen without
// decoding their strings.
int16_t FieldColumn(std::span<const uint8_t, kFieldRecordSize> raw) { return bytes::get16s(raw, kCol); }
int16_t FieldRow(std::span<const uint8_t, kFieldRecordSize> raw) { return bytes::get16s(raw, kRow); }

// Changes the four position bytes and nothing else. Only the low 16 bits of each value are kept,
// so callers stay within the int16_t range.
void SetFieldPosition(std::span<uint8_t, kFieldRecordSize> raw, int col, int row) {
  bytes::put16(raw, kCol, static_cast<uint16_t>(col));
  bytes::put16(raw, kRow, static_cast<uint16_t>(row));
}

FieldRecord ConvertOldField(std::span<const uint8_t, kOldFieldRecordSize> old) {
  using namespace bytes;
  FieldRecord f;
  // Old positions count from 0 and new ones from 1: a stored column 0 becomes 1.
  f.col = static_cast<int16_t>(get16s(old, 0) + 1);
  f.row = static_cast<int16_t>(get16s(old, 2) + 1);
  f.name = padded(get_pstring(old, 4, 10), 20);
  f.picture = padded(get_pstring(old, 15, 32), 50);
  f.get = old[48];
  f.fg = 7;
  f.bg = 0;
  f.length = 0;
  f.type = "  ";
  f.alias = std::string(10, ' ');
  f.lower = std::string(10, ' ');
  f.upper = std::string(10, ' ');
  f.valid = std::string(25, ' ');
  f.when = std::string(25, ' ');
  f.reserved = std::string(10, ' ');
  return f;
}

// An empty file gives an empty list; a partial record gives nullopt, so 98 bytes make two records
// and 100 make none.
std::optional<std::vector<FieldRecord>> ConvertGetFile(std::span<const uint8_t> file) {
  if (file.size() % kOldFieldRecordSize != 0) return std::nullopt;
  std::vector<FieldRecord> out;
  out.reserve(file.size() / kOldFieldRecordSize);
  for (size_t at = 0; at < file.size(); at += kOldFieldRecordSize) {
    // The size check above guarantees 49 bytes from here, as first needs.
    out.push_back(ConvertOldField(file.subspan(at).first<kOldFieldRecordSize>()));
  }
  return out;
}

}  // namespace zynex
