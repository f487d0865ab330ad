// Field values: the application buffer layout, packing and unpacking of every
// field type, field queries and typed buffer access.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/ground/dates.h"
#include "runtime/ground/numbers.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/real48.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

bool HasDecimals(const FieldEntry& f) { return (f.type == 'N' || f.type == 'F') && f.decimals > 0; }
bool IsInteger(const FieldEntry& f) { return (f.type == 'N' || f.type == 'F') && f.decimals == 0; }

int32_t LoadLong(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void StoreLong(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

std::string_view FieldBytes(const WorkArea& wa, const FieldEntry& f) {
  return std::string_view(reinterpret_cast<const char*>(wa.image.data()) + f.offset, f.length);
}

}  // namespace

// ---- numbers as text ----
namespace {

// ParseLong without the optional, which field decoding would otherwise
// write and read back through memory for every field: blanks, an optional
// sign, digits, blanks, in the range of int32_t.
inline bool ParseLongTo(std::string_view text, int32_t* out) {
  bool negative;
  const std::string_view digits = UnsignedPart(text, &negative);
  if (digits.empty()) return false;
  int64_t v = 0;
  for (const char c : digits) {
    if (static_cast<unsigned>(c - '0') > 9) return false;
    v = v * 10 + (c - '0');
    if (v > int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

inline int32_t LongOrZero(std::string_view text) {
  int32_t v = 0;
  return ParseLongTo(text, &v) ? v : 0;
}

inline double RealOrZero(std::string_view text) {
  double v = 0;
  return DecimalTextToDouble(text, &v) ? v : 0;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text) {
  double v = 0;
  if (!DecimalTextToDouble(text, &v)) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseLong(std::string_view text) {
  int32_t v = 0;
  if (!ParseLongTo(text, &v)) return std::nullopt;
  return v;
}

namespace {

// Writes `text` right-aligned in `length` characters at `out`, or `length`
// "*" when it does not fit.
void RightAlignTo(char* out, std::string_view text, int length) {
  if (length <= 0) return;
  const size_t len = static_cast<size_t>(length);
  if (text.size() > len) {
    std::memset(out, '*', len);
    return;
  }
  std::memset(out, ' ', len - text.size());
  std::memcpy(out + (len - text.size()), text.data(), text.size());
}

}  // namespace

void FormatNumberTo(char* out, double value, int length, int decimals) { FixedTextTo(out, value, length, decimals); }

void FormatIntegerTo(char* out, int64_t value, int length) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  RightAlignTo(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), length);
}

std::string FormatNumber(double value, int length, int decimals) {
  std::string s(static_cast<size_t>(std::max(length, 0)), ' ');
  FormatNumberTo(s.data(), value, length, decimals);
  return s;
}

std::string FormatInteger(int64_t value, int length) {
  std::string s(static_cast<size_t>(std::max(length, 0)), ' ');
  FormatIntegerTo(s.data(), value, length);
  return s;
}

// ---- layout ----
uint16_t RepresentationSize(char type, int length, int decimals) {
  switch (type) {
    case 'C': return static_cast<uint16_t>(length + 1);
    case 'D': return 11;
    case 'N': case 'F': return decimals > 0 ? 6 : 4;
    case 'M': return 4;
    case 'L': return 1;
    default: return 0;
  }
}

uint16_t ComputeBufferSize(const std::vector<FieldEntry>& fields) {
  uint32_t size = 1;
  for (const auto& f : fields) size += RepresentationSize(f.type, f.length, f.decimals);
  return static_cast<uint16_t>(size);
}

uint16_t BufferSizeFor(const std::vector<FieldSpec>& fields) {
  uint32_t size = 1;
  for (const auto& f : fields) {
    char t = f.type >= 'a' && f.type <= 'z' ? static_cast<char>(f.type - 'a' + 'A') : f.type;
    size += RepresentationSize(t, f.length, (t == 'N' || t == 'F') ? f.decimals : 0);
  }
  return static_cast<uint16_t>(size);
}

uint16_t BufferSize() {
  WorkArea* wa = Selected();
  return wa ? wa->buffer_size : 0;
}

// ---- unpacking and packing ----
// A field is decoded from the record image into the application buffer only
// when it is read (see WorkArea::fresh); fields whose address the program
// holds, and every field of a buffer the program supplied, are decoded at
// every move.
namespace {

// The decoders of the field types, image text to buffer representation;
// DecodeField and the typed reads share them. The short ones take the usual
// text only and return false, writing nothing, for any other.
inline bool DecodeIntegerShort(std::string_view raw, uint8_t* out) {
  int32_t v = 0;
  if (!ParseLongTo(raw, &v)) return false;
  StoreLong(out, v);
  return true;
}
inline void DecodeInteger(std::string_view raw, uint8_t* out) { StoreLong(out, LongOrZero(raw)); }
// The short decimal decoder also gives the value it stored, from the word
// it stored rather than loaded back from the six bytes just written.
inline bool DecodeDecimalValue(std::string_view raw, uint8_t* out, double* value) {
  DecimalDigits d;
  if (!ShortDecimalDigits(raw, &d)) return false;
  bool ok;
  uint64_t real;
  *value = DecimalDigitsToReal48(d, &real, &ok);  // 0 when out of the 6-byte range
  StoreReal48(real, out);
  return true;
}
inline void DecodeDecimal(std::string_view raw, uint8_t* out) {
  DoubleToReal48(RealOrZero(raw), out);  // 0 when out of the 6-byte range
}
inline bool DecodeDate(std::string_view raw, uint8_t* out) {
  const DbfSettings& s = Engine().settings;
  out[0] = static_cast<uint8_t>(DateFromStoredTo(raw, s.date_format, s.four_digit_years, out + 1));
  return true;
}
inline bool DecodeLogical(std::string_view raw, uint8_t* out) {
  out[0] = !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
  return true;
}

// Field i's place in the buffer, decoded by `decode` unless it was since the
// last move; nullptr when `decode` refused its text.
template <bool (*decode)(std::string_view, uint8_t*)>
inline uint8_t* DecodedBy(WorkArea& wa, size_t i) {
  const FieldEntry& f = wa.fields[i];
  uint8_t* p = wa.buffer + f.buf_offset;
  if (wa.fresh[i]) return p;
  if (!decode(FieldBytes(wa, f), p)) return nullptr;
  wa.fresh[i] = true;
  return p;
}

// Field i's value as a 6-byte real, decoded by the short decoder unless it
// was since the last move; false when that decoder refused its text.
inline bool DecimalValue(WorkArea& wa, size_t i, double* value) {
  const FieldEntry& f = wa.fields[i];
  uint8_t* p = wa.buffer + f.buf_offset;
  if (wa.fresh[i]) {
    *value = Real48ToDouble(p);
    return true;
  }
  if (!DecodeDecimalValue(FieldBytes(wa, f), p, value)) return false;
  wa.fresh[i] = true;
  return true;
}

}  // namespace

void DecodeField(WorkArea& wa, size_t i) {
  const FieldEntry& f = wa.fields[i];
  uint8_t* out = wa.buffer + f.buf_offset;
  const std::string_view raw = FieldBytes(wa, f);
  switch (f.type) {
    case 'C':
      out[0] = f.length;
      std::memcpy(out + 1, raw.data(), raw.size());
      break;
    case 'D': DecodeDate(raw, out); break;
    case 'L': DecodeLogical(raw, out); break;
    case 'M': DecodeInteger(raw, out); break;
    default:
      if (HasDecimals(f))
        DecodeDecimal(raw, out);
      else
        DecodeInteger(raw, out);
      break;
  }
  wa.fresh.set(i);
}

void UnpackPinned(WorkArea& wa) {
  if (wa.pin_all) {
    for (size_t i = 0; i < wa.fields.size(); ++i) DecodeField(wa, i);
    return;
  }
  for (size_t i = 0; i < wa.fields.size(); ++i)
    if (wa.pinned.test(i)) DecodeField(wa, i);
}

void DecodeAll(WorkArea& wa) {
  if (wa.is_virtual || !wa.buffer) return;
  for (size_t i = 0; i < wa.fields.size(); ++i)
    if (!wa.fresh.test(i)) DecodeField(wa, i);
}

void PackRecord(WorkArea& wa) {
  if (wa.is_virtual || !wa.buffer) return;
  const DbfSettings& s = Engine().settings;
  const uint8_t* buf = wa.buffer;
  wa.image[0] = buf[0] ? '*' : ' ';
  for (size_t i = 0; i < wa.fields.size(); ++i) {
    // A field never decoded is still the image's text.
    if (!wa.fresh.test(i)) continue;
    const FieldEntry& f = wa.fields[i];
    const uint8_t* in = buf + f.buf_offset;
    char* out = reinterpret_cast<char*>(wa.image.data()) + f.offset;
    const size_t len = f.length;
    switch (f.type) {
      case 'C': {
        const size_t n = std::min<size_t>(in[0], len);
        std::memcpy(out, in + 1, n);
        std::memset(out + n, ' ', len - n);
        break;
      }
      case 'D': {
        const std::string text = DateToStored(
            std::string_view(reinterpret_cast<const char*>(in + 1), std::min<size_t>(in[0], 10)), s.date_format,
            s.four_digit_years, CurrentCentury());
        const size_t n = std::min(text.size(), len);
        std::memcpy(out, text.data(), n);
        std::memset(out + n, ' ', len - n);
        break;
      }
      case 'L':
        if (len == 0) break;
        out[0] = in[0] ? 'T' : 'F';
        std::memset(out + 1, ' ', len - 1);
        break;
      case 'M':  // no memo text: blanks, as dBASE III leaves the field
        if (LoadLong(in) == 0) std::memset(out, ' ', len);
        else FormatIntegerTo(out, LoadLong(in), f.length);
        break;
      default:
        if (HasDecimals(f))
          FormatNumberTo(out, Real48ToDouble(in), f.length, f.decimals);
        else
          FormatIntegerTo(out, LoadLong(in), f.length);
        break;
    }
  }
}

void ClearBuffer(WorkArea& wa) {
  wa.memo_generation = kNoMemoRefs;
  if (!wa.buffer) return;
  if (wa.is_virtual) {
    std::fill(wa.buffer, wa.buffer + wa.buffer_size, 0);
    return;
  }
  const DbfSettings& s = Settings();
  wa.buffer[0] = 0;
  wa.fresh.set();
  for (const auto& f : wa.fields) {
    uint8_t* out = wa.buffer + f.buf_offset;
    switch (f.type) {
      case 'C':
        out[0] = f.length;
        std::memset(out + 1, ' ', f.length);
        break;
      case 'D': {
        std::string t = BlankDate(s.date_format, s.four_digit_years);
        out[0] = static_cast<uint8_t>(t.size());
        std::memcpy(out + 1, t.data(), t.size());
        break;
      }
      default: std::memset(out, 0, RepresentationSize(f.type, f.length, f.decimals)); break;
    }
  }
}

// ---- field queries ----
void RaiseBadField(int n, std::string_view op) {
  RaiseError(220, "Invalid field number. [" + std::string(op) + "(" + std::to_string(n) + ")]");
}

int FieldCount() {
  WorkArea* wa = Current("FieldCount");
  return wa ? static_cast<int>(wa->fields.size()) : 0;
}

std::string Field(int n) {
  WorkArea* wa = Current("Field");
  const FieldEntry* f = wa ? FieldOf(*wa, n, "Field") : nullptr;
  return f ? f->name : std::string();
}

int FieldNo(std::string_view name) {
  WorkArea* wa = Current("FieldNo");
  if (!wa) return 0;
  std::string want(name.substr(0, name.find_last_not_of(' ') + 1));
  want = want.substr(0, 10);
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  want = upper(want);
  for (size_t i = 0; i < wa->fields.size(); ++i)
    if (upper(wa->fields[i].name) == want) return static_cast<int>(i + 1);
  return 0;
}

char FieldType(int n) {
  WorkArea* wa = Current("FieldType");
  const FieldEntry* f = wa ? FieldOf(*wa, n, "FieldType") : nullptr;
  return f ? f->type : ' ';
}

int FieldLen(int n) {
  WorkArea* wa = Current("FieldLen");
  const FieldEntry* f = wa ? FieldOf(*wa, n, "FieldLen") : nullptr;
  if (!f) return 0;
  if (f->type == 'D') return Settings().four_digit_years ? 10 : 8;
  return f->length;
}

int FieldDec(int n) {
  WorkArea* wa = Current("FieldDec");
  const FieldEntry* f = wa ? FieldOf(*wa, n, "FieldDec") : nullptr;
  return f ? f->decimals : 0;
}

void* FieldAddress(int n) {
  WorkArea* wa = Current("FieldAddress");
  if (!wa) return nullptr;
  if (n == 0) {
    // The whole buffer is in the program's hands: every move decodes it.
    wa->pin_all = true;
    DecodeAll(*wa);
    return wa->buffer;
  }
  const FieldEntry* f = FieldOf(*wa, n, "FieldAddress");
  if (!f || !wa->buffer) return nullptr;
  const size_t i = static_cast<size_t>(n - 1);
  wa->pinned.set(i);
  if (!wa->is_virtual && !wa->fresh.test(i)) DecodeField(*wa, i);
  return wa->buffer + f->buf_offset;
}

std::string FieldText(int n) {
  WorkArea* wa = Current("FieldText");
  const FieldEntry* f = wa ? FieldOf(*wa, n, "FieldText") : nullptr;
  if (!f || !wa->buffer) return {};
  if (!wa->is_virtual && !wa->fresh.test(static_cast<size_t>(n - 1))) DecodeField(*wa, static_cast<size_t>(n - 1));
  const DbfSettings& s = Settings();
  const uint8_t* in = wa->buffer + f->buf_offset;
  switch (f->type) {
    case 'C': return std::string(reinterpret_cast<const char*>(in + 1), std::min<size_t>(in[0], f->length));
    case 'D': return std::string(reinterpret_cast<const char*>(in + 1), std::min<size_t>(in[0], 10));
    case 'L': return std::string(1, in[0] ? s.answer_yes : s.answer_no);
    case 'M': return LoadLong(in) != 0 ? "MEMO" : "memo";
    default: break;
  }
  if (!HasDecimals(*f)) return FormatInteger(LoadLong(in), f->length);
  std::string t = FormatNumber(Real48ToDouble(in), f->length, f->decimals);
  if (size_t p = t.find('.'); p != std::string::npos) t[p] = s.decimal_point;
  return t;
}

std::string LUpdate() {
  WorkArea* wa = Current("LUpdate");
  if (!wa) return {};
  const auto& h = wa->header;
  const int year = 1900 + (wa->dbase2 ? h[5] : h[1]);
  const int month = wa->dbase2 ? h[3] : h[2];
  const int day = wa->dbase2 ? h[4] : h[3];
  return FormatDate(year, month, day, Settings().date_format, Settings().four_digit_years);
}

// ---- typed buffer access ----
namespace {

// Place with every check and its error.
[[gnu::noinline]] uint8_t* PlaceChecked(int n, std::string_view op, const FieldEntry** entry) {
  WorkArea* wa = Current(op);
  const FieldEntry* f = wa ? FieldOf(*wa, n, op) : nullptr;
  if (!f || !wa->buffer) return nullptr;
  *entry = f;
  const size_t i = static_cast<size_t>(n - 1);
  if (!wa->is_virtual && !wa->fresh.test(i)) DecodeField(*wa, i);
  return wa->buffer + f->buf_offset;
}

// The selected area when its field n can be read with no further check (a
// file open with its buffer, n in range); nullptr otherwise.
inline WorkArea* Readable(int n) {
  WorkArea* wa = Selected();
  return wa && static_cast<uint32_t>(n) - 1 < wa->readable_fields ? wa : nullptr;
}

// The field's place in the selected buffer, decoded first, or nullptr after
// raising an error.
inline uint8_t* Place(int n, std::string_view op, const FieldEntry** entry) {
  WorkArea* wa = Readable(n);
  if (!wa) [[unlikely]]
    return PlaceChecked(n, op, entry);
  const size_t i = static_cast<size_t>(n - 1);
  const FieldEntry& f = wa->fields[i];
  *entry = &f;
  if (!wa->fresh[i]) DecodeField(*wa, i);
  return wa->buffer + f.buf_offset;
}

void WrongType(const FieldEntry& f, std::string_view op, int n) {
  RaiseError(220, "Field " + f.name + " is of type " + std::string(1, f.type) + ". [" + std::string(op) + "(" +
                      std::to_string(n) + ")]");
}

}  // namespace

namespace {

// GetFieldView and GetFieldStr of a character field not yet decoded: the
// record's text itself. False for any other field.
inline bool Undecoded(int n, std::string_view* view) {
  WorkArea* wa = Readable(n);
  if (!wa) return false;
  const size_t i = static_cast<size_t>(n - 1);
  const FieldEntry& f = wa->fields[i];
  if (f.type != 'C' || wa->fresh[i]) return false;
  *view = FieldBytes(*wa, f);
  return true;
}

// A date decoded without the general checks: a scan reads one per record.
[[gnu::noinline]] std::string_view DateView(WorkArea& wa, size_t i) {
  const uint8_t* p = DecodedBy<DecodeDate>(wa, i);
  return std::string_view(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], 10));
}

[[gnu::noinline]] std::string_view FieldView(int n, std::string_view op) {
  const FieldEntry* f = nullptr;
  const uint8_t* p = Place(n, op, &f);
  if (!p) return {};
  if (f->type == 'C' || f->type == 'D')
    return std::string_view(reinterpret_cast<const char*>(p + 1),
                            std::min<size_t>(p[0], f->type == 'C' ? f->length : 10));
  WorkArea& wa = *Selected();
  wa.field_text = FieldText(n);
  return wa.field_text;
}

}  // namespace

std::string GetFieldStr(int n) {
  std::string_view v;
  return std::string(Undecoded(n, &v) ? v : FieldView(n, "GetFieldStr"));
}

std::string_view GetFieldView(int n) {
  if (WorkArea* wa = Readable(n)) [[likely]] {
    const size_t i = static_cast<size_t>(n - 1);
    const FieldEntry& f = wa->fields[i];
    if (f.type == 'C' && !wa->fresh[i]) return FieldBytes(*wa, f);
    if (f.type == 'D') return DateView(*wa, i);
  }
  return FieldView(n, "GetFieldView");
}

void PutFieldStr(int n, std::string_view text) {
  const FieldEntry* f = nullptr;
  uint8_t* p = Place(n, "PutFieldStr", &f);
  if (!p) return;
  if (f->type != 'C' && f->type != 'D') return WrongType(*f, "PutFieldStr", n);
  const size_t len = std::min<size_t>(text.size(), f->type == 'C' ? f->length : 10);
  p[0] = static_cast<uint8_t>(len);
  std::memcpy(p + 1, text.data(), len);
}

namespace {

[[gnu::noinline]] double RealChecked(int n) {
  const FieldEntry* f = nullptr;
  const uint8_t* p = Place(n, "GetFieldReal", &f);
  if (!p) return 0;
  if (HasDecimals(*f)) return Real48ToDouble(p);
  if (IsInteger(*f) || f->type == 'M') return LoadLong(p);
  if (f->type == 'L') return p[0] ? 1 : 0;
  return 0;
}

}  // namespace

// The typed reads decode the usual text of their own type here, without a
// call; everything else takes the checked route.
double GetFieldReal(int n) {
  if (WorkArea* wa = Readable(n)) [[likely]] {
    const size_t i = static_cast<size_t>(n - 1);
    const FieldEntry& f = wa->fields[i];
    if (HasDecimals(f)) {
      if (double v; DecimalValue(*wa, i, &v)) return v;
    } else if (IsInteger(f)) {
      if (const uint8_t* p = DecodedBy<DecodeIntegerShort>(*wa, i)) return LoadLong(p);
    }
  }
  return RealChecked(n);
}

void PutFieldReal(int n, double value) {
  const FieldEntry* f = nullptr;
  uint8_t* p = Place(n, "PutFieldReal", &f);
  if (!p) return;
  if (HasDecimals(*f)) {
    if (!DoubleToReal48(value, p)) RaiseError(205, "[PutFieldReal(" + std::to_string(n) + ")]");
    return;
  }
  if (!IsInteger(*f) && f->type != 'M') return WrongType(*f, "PutFieldReal", n);
  if (!std::isfinite(value) || value >= 2147483648.0 || value < -2147483648.0) {
    RaiseError(201, "[PutFieldReal(" + std::to_string(n) + ")]");
    return;
  }
  StoreLong(p, static_cast<int32_t>(std::trunc(value)));
}

namespace {

[[gnu::noinline]] int32_t LongChecked(int n) {
  const FieldEntry* f = nullptr;
  const uint8_t* p = Place(n, "GetFieldLong", &f);
  if (!p) return 0;
  if (IsInteger(*f) || f->type == 'M') return LoadLong(p);
  if (HasDecimals(*f)) {
    double v = std::trunc(Real48ToDouble(p));
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
  }
  if (f->type == 'L') return p[0] ? 1 : 0;
  return 0;
}

}  // namespace

int32_t GetFieldLong(int n) {
  if (WorkArea* wa = Readable(n)) [[likely]] {
    const size_t i = static_cast<size_t>(n - 1);
    if (IsInteger(wa->fields[i]))
      if (const uint8_t* p = DecodedBy<DecodeIntegerShort>(*wa, i)) return LoadLong(p);
  }
  return LongChecked(n);
}

void PutFieldLong(int n, int32_t value) {
  const FieldEntry* f = nullptr;
  uint8_t* p = Place(n, "PutFieldLong", &f);
  if (!p) return;
  if (HasDecimals(*f)) {
    DoubleToReal48(value, p);
    return;
  }
  if (!IsInteger(*f) && f->type != 'M') return WrongType(*f, "PutFieldLong", n);
  StoreLong(p, value);
}

namespace {

[[gnu::noinline]] bool BoolChecked(int n) {
  const FieldEntry* f = nullptr;
  const uint8_t* p = Place(n, "GetFieldBool", &f);
  return p && f->type == 'L' && p[0] != 0;
}

}  // namespace

bool GetFieldBool(int n) {
  if (WorkArea* wa = Readable(n)) [[likely]] {
    const size_t i = static_cast<size_t>(n - 1);
    if (wa->fields[i].type == 'L') return DecodedBy<DecodeLogical>(*wa, i)[0] != 0;
  }
  return BoolChecked(n);
}

void PutFieldBool(int n, bool value) {
  const FieldEntry* f = nullptr;
  uint8_t* p = Place(n, "PutFieldBool", &f);
  if (!p) return;
  if (f->type != 'L') return WrongType(*f, "PutFieldBool", n);
  p[0] = value ? 1 : 0;
}

}  // namespace zynex::db
