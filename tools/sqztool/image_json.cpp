/*
 * Turns SQZ screen images into JSON and back, and renders them as coloured or plain text.
 * decode_image parses the file and unpacks its cells into a canvas 80 columns wide, two bytes per
 * cell, character first and attribute second; the dump and both renderers read that result.
 * dump_image also needs the same file bytes decode_image was given, because it reads the field
 * records from them by offset. build_image goes the other way: it checks the JSON through Reader,
 * fills a canvas of the same layout and hands it to the SQZ writer.
 */
#include "tools/sqztool/image_json.h"

#include <cstdio>
#include <stdexcept>

#include "runtime/ground/codepage.h"

namespace sqztool {

using zynex::FieldBytes;
using zynex::FieldRecord;
using zynex::ImageRect;

namespace {

// Reader::rect bounds rows by the same constant, so a rectangle it accepts fits a canvas of this
// height.
constexpr int kCanvasRows = zynex::kMaxScreenRows;

// Two lower-case digits per byte, high half first: the bytes 41 and 1F hex give "411f".
std::string hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

// Takes digits of either case. The odd-length test comes first because the loop reads digits in
// pairs. After a bad digit, out holds the bytes read so far, so callers must not use it on false.
bool unhex(const std::string& s, std::vector<uint8_t>& out) {
  if (s.size() % 2) return false;
  out.clear();
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    const int a = nibble(s[i]), b = nibble(s[i + 1]);
    if (a < 0 || b < 0) return false;
    out.push_back(static_cast<uint8_t>(a * 16 + b));
  }
  return true;
}

Json text_json(const std::string& cp437) { return Json::string(zynex::Cp437ToUtf8(cp437)); }

// UTF-8 to code page 437; false when a character is no valid UTF-8 or has no PC glyph.
bool to_cp437(const std::string& utf8, std::string& out) {
  // Refusing, rather than substituting, keeps a character from being silently changed in the built
  // image; out is untouched on failure.
  std::optional<std::string> cp437 = zynex::Utf8ToCp437(utf8, zynex::BadText::kRefuse);
  if (!cp437) return false;
  out = std::move(*cp437);
  return true;
}

// Writes each record twice, as named members and as raw hex. read_field prefers "raw", so an edit
// to a named member of a dumped field takes effect only once "raw" is removed or set to null.
Json field_json(std::span<const uint8_t, zynex::kFieldRecordSize> raw) {
  const FieldRecord f = zynex::DecodeField(raw);
  Json j = Json::object();
  j.set("col", Json::number(f.col));
  j.set("row", Json::number(f.row));
  j.set("alias", text_json(f.alias));
  j.set("name", text_json(f.name));
  j.set("picture", text_json(f.picture));
  j.set("get", Json::number(f.get));
  j.set("fg", Json::number(f.fg));
  j.set("bg", Json::number(f.bg));
  j.set("length", Json::number(f.length));
  j.set("type", text_json(f.type));
  j.set("decimals", Json::number(f.decimals));
  j.set("no_edit", Json::number(f.no_edit));
  j.set("blank", Json::number(f.blank));
  j.set("required", Json::number(f.required));
  j.set("lower", text_json(f.lower));
  j.set("upper", text_json(f.upper));
  j.set("valid", text_json(f.valid));
  j.set("when", text_json(f.when));
  j.set("reserved", text_json(f.reserved));
  j.set("raw", Json::string(hex(raw.data(), raw.size())));
  return j;
}

// Reads JSON members with range checks, collecting the first problem.
class Reader {
 public:
  // Empty means no problem so far; build_image reports it when a step fails.
  std::string error;

  // Both bounds are inclusive. A missing member and a null one count the same: an error when
  // required, else the fallback, which is not range-checked. Booleans are taken as 1 and 0.
  bool integer(const Json& obj, const char* key, int64_t lo, int64_t hi, int64_t& out, bool required = true,
               int64_t fallback = 0) {
    const Json* v = obj.find(key);
    if (!v || v->is_null()) {
      if (required) return fail(std::string("missing \"") + key + "\"");
      out = fallback;
      return true;
    }
    if (v->kind() == Json::Kind::kBool) {
      out = v->as_bool() ? 1 : 0;
    } else if (v->kind() == Json::Kind::kNumber) {
      out = v->as_int();
    } else {
      return fail(std::string("\"") + key + "\" must be a number");
    }
    if (out < lo || out > hi) {
      return fail(std::string("\"") + key + "\" must be " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return true;
  }
  // Narrows the checked value to the target's type, so lo and hi must lie within what T can hold.
  // On failure out keeps its old value.
  template <class T>
  bool small(const Json& obj, const char* key, int64_t lo, int64_t hi, T& out, bool required = true,
             int64_t fallback = 0) {
    int64_t v;
    if (!integer(obj, key, lo, hi, v, required, fallback)) return false;
    out = static_cast<T>(v);
    return true;
  }
  // Text members are always optional: a missing or null one gives an empty string.
  bool text(const Json& obj, const char* key, std::string& out) {
    const Json* v = obj.find(key);
    if (!v || v->is_null()) {
      out.clear();
      return true;
    }
    if (v->kind() != Json::Kind::kString) return fail(std::string("\"") + key + "\" must be a string");
    if (!to_cp437(v->as_string(), out)) return fail(std::string("\"") + key + "\" has a character outside code page 437");
    return true;
  }
  // Corners are 1-based and inclusive, so equal corners are valid and describe a single cell.
  bool rect(const Json& obj, ImageRect& r, const char* what) {
    if (!small(obj, "top", 1, zynex::kMaxScreenRows, r.top) || !small(obj, "left", 1, 80, r.left) ||
        !small(obj, "bottom", 1, zynex::kMaxScreenRows, r.bottom) || !small(obj, "right", 1, 80, r.right)) {
      return false;
    }
    if (r.left > r.right || r.top > r.bottom) return fail(std::string(what) + " corners out of order");
    return true;
  }
  // Always returns false, so a caller can record a problem and leave in one statement. Later
  // problems do not replace the first.
  bool fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
};

// Fills one record, either directly from "raw" or by encoding the named members.
bool read_field(Reader& rd, const Json& j, FieldBytes& out) {
  if (j.kind() != Json::Kind::kObject) return rd.fail("each field must be an object");
  // With "raw" present, the other members are not even checked. Its length must match exactly,
  // since the copy below fills the fixed-size record.
  if (const Json* raw = j.find("raw"); raw && !raw->is_null()) {
    std::vector<uint8_t> bytes;
    if (raw->kind() != Json::Kind::kString || !unhex(raw->as_string(), bytes) || bytes.size() != out.size()) {
      return rd.fail("\"raw\" must be 183 bytes in hex");
    }
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
  }
  FieldRecord f;
  // The chain stops at the first member that fails. Only col and row are required; a missing fg
  // becomes 7, other missing numbers 0 and missing texts empty.
  const bool ok = rd.small(j, "col", -32768, 32767, f.col) && rd.small(j, "row", -32768, 32767, f.row) &&
                  rd.text(j, "alias", f.alias) && rd.text(j, "name", f.name) && rd.text(j, "picture", f.picture) &&
                  rd.small(j, "get", 0, 255, f.get, false, 0) && rd.small(j, "fg", 0, 255, f.fg, false, 7) &&
                  rd.small(j, "bg", 0, 255, f.bg, false, 0) && rd.small(j, "length", 0, 255, f.length, false, 0) &&
                  rd.text(j, "type", f.type) && rd.small(j, "decimals", 0, 255, f.decimals, false, 0) &&
                  rd.small(j, "no_edit", 0, 255, f.no_edit, false, 0) &&
                  rd.small(j, "blank", 0, 255, f.blank, false, 0) &&
                  rd.small(j, "required", 0, 255, f.required, false, 0) && rd.text(j, "lower", f.lower) &&
                  rd.text(j, "upper", f.upper) && rd.text(j, "valid", f.valid) && rd.text(j, "when", f.when) &&
                  rd.text(j, "reserved", f.reserved);
  if (!ok) return false;
  out = zynex::EncodeField(f);
  return true;
}

// The working screen size type that makes the writer give `type` for the
// rectangle with this line byte.
bool size_type_for(int type, int lines, const ImageRect& r, int& size_type, Reader& rd) {
  // An explicit type is passed on as it is, and "lines" then plays no part in the choice.
  if (type != 0) {
    size_type = type;
    return true;
  }
  switch (lines) {
    // 25 lines has two candidates, told apart by the cell count: 1920 cells select kFull25, any
    // other count kFull24.
    case 25: size_type = r.cells() == 1920 ? zynex::kFull25 : zynex::kFull24; return true;
    case 43: size_type = zynex::kFull43; return true;
    case 50: size_type = zynex::kFull50; return true;
    case 60: size_type = zynex::kFull60; return true;
    case 66: size_type = zynex::kFull66; return true;
    default: return rd.fail("\"lines\" must be 25, 43, 50, 60 or 66");
  }
}

}  // namespace

// On false, error holds the text to show and out may be partly filled.
bool decode_image(std::span<const uint8_t> data, DecodedImage& out, std::string& error) {
  const zynex::SqzStatus st = zynex::ParseSqz(data, out.info, /*accept_type5=*/true);
  if (st == zynex::SqzStatus::kInvalid) {
    error = zynex::kInvalidSqzText;
    return false;
  }
  if (st == zynex::SqzStatus::kUnknownType) {
    error = zynex::kUnknownTypeText;
    return false;
  }
  // The image would show, but its data field records cannot be read.
  if (out.info.version == 4 && out.info.fields_length % zynex::kFieldRecordSize != 0) {
    error = zynex::kWrongGetAreaText;
    return false;
  }
  // The rectangle must be known before decoding, because its left and top corner tells the decoder
  // where to place the cells.
  out.cells = zynex::SqzCellRect(out.info);
  // Zeroing also clears what an earlier decode left, so a cell the decoder does not write reads as
  // character 0 with attribute 0.
  out.canvas.assign(80 * kCanvasRows * 2, 0);
  if (!zynex::DecodeSqzCells(data, out.info, out.cells.left, out.cells.top,
                             zynex::Canvas{out.canvas.data(), kCanvasRows}, nullptr)) {
    error = zynex::kInvalidSqzText;
    return false;
  }
  return true;
}

// Expects an image that decode_image accepted. "version" and "text" are for the reader only:
// build_image ignores both, so changes to the picture belong in "cells".
Json dump_image(const DecodedImage& img, std::span<const uint8_t> data) {
  const zynex::SqzImage& h = img.info;
  Json j = Json::object();
  j.set("version", Json::number(h.version));
  j.set("type", Json::number(h.type));
  j.set("top", Json::number(h.rect.top));
  j.set("left", Json::number(h.rect.left));
  j.set("bottom", Json::number(h.rect.bottom));
  j.set("right", Json::number(h.rect.right));
  j.set("border", Json::number(h.border));
  j.set("bright", Json::number(h.bright != 0 ? 1 : 0));  // any non-zero byte: bright
  j.set("bar", Json::number(h.bar));
  j.set("lines", Json::number(h.line_byte));
  if (h.has_menu) {
    Json m = Json::object();
    m.set("top", Json::number(h.menu.top));
    m.set("left", Json::number(h.menu.left));
    m.set("bottom", Json::number(h.menu.bottom));
    m.set("right", Json::number(h.menu.right));
    j.set("menu", std::move(m));
  } else {
    j.set("menu", Json::null());
  }
  Json cells = Json::array(), text = Json::array();
  for (int row = img.cells.top; row <= img.cells.bottom; ++row) {
    const uint8_t* first = img.cell(img.cells.left, row);
    // Four hex digits per cell, so a row 80 cells wide gives 320 digits.
    cells.push(Json::string(hex(first, static_cast<size_t>(img.cells.width()) * 2)));
    std::string line;
    // Steps by two to pick the characters and skip the attributes.
    for (int c = 0; c < img.cells.width(); ++c) zynex::AppendCp437AsUtf8(line, first[c * 2]);
    text.push(Json::string(std::move(line)));
  }
  j.set("cells", std::move(cells));
  j.set("text", std::move(text));
  Json fields = Json::array();
  // The remainder test keeps the loop on whole records: a length of 366 gives two of 183 bytes.
  // Versions other than 4 get an empty array.
  if (h.version == 4 && h.fields_length % zynex::kFieldRecordSize == 0) {
    for (size_t at = h.fields_offset; at < h.fields_offset + h.fields_length; at += zynex::kFieldRecordSize) {
      fields.push(field_json(std::span<const uint8_t, zynex::kFieldRecordSize>(data.data() + at,
                                                                              zynex::kFieldRecordSize)));
    }
  }
  j.set("fields", std::move(fields));
  // A sub-screen saved while the designer had fields, none of them inside,
  // has a field area of length 0.
  j.set("field_area", Json::boolean(h.version == 4 && h.fields_offset != 0));
  return j;
}

// Scalars and the rectangle are read first because the size type, the number of rows and their
// width all depend on them. out is assigned only by the writer call near the end.
bool build_image(const Json& doc, std::vector<uint8_t>& out, std::string& error) {
  Reader rd;
  // Every failure leaves through here, which copies the reader's first problem to the caller.
  auto done = [&](bool ok) {
    if (!ok) error = rd.error.empty() ? "bad image description" : rd.error;
    return ok;
  };
  if (doc.kind() != Json::Kind::kObject) return done(rd.fail("the document must be an object"));
  ImageRect rect;
  int type = 0, lines = 25;
  zynex::SqzSaveOptions opts;
  if (!rd.rect(doc, rect, "image") || !rd.small(doc, "type", 0, 6, type, false, 0) ||
      !rd.small(doc, "lines", 25, 66, lines, false, 25) || !rd.small(doc, "border", 0, 255, opts.border, false, 0) ||
      !rd.small(doc, "bright", 0, 1, opts.bright, false, 0) || !rd.small(doc, "bar", 0, 255, opts.bar, false, 0x70)) {
    return done(false);
  }
  // A missing or null menu leaves has_menu unset, which matches the null dump_image writes for an
  // image without one.
  if (const Json* m = doc.find("menu"); m && !m->is_null()) {
    if (m->kind() != Json::Kind::kObject) return done(rd.fail("\"menu\" must be an object or null"));
    if (!rd.rect(*m, opts.menu, "menu")) return done(false);
    opts.has_menu = true;
  }
  int size_type = 0;
  if (!size_type_for(type, lines, rect, size_type, rd)) return done(false);

  const Json* cells = doc.find("cells");
  // The row count must match before the loop, which indexes the array by row number.
  if (!cells || cells->kind() != Json::Kind::kArray || cells->items().size() != static_cast<size_t>(rect.height())) {
    return done(rd.fail("\"cells\" must hold one string per row of the rectangle"));
  }
  std::vector<uint8_t> canvas(80 * kCanvasRows * 2, 0);
  std::vector<uint8_t> row_bytes;
  for (int r = 0; r < rect.height(); ++r) {
    const Json& row = cells->items()[static_cast<size_t>(r)];
    if (row.kind() != Json::Kind::kString || !unhex(row.as_string(), row_bytes) ||
        row_bytes.size() != static_cast<size_t>(rect.width()) * 2) {
      return done(rd.fail("row " + std::to_string(r + 1) + " of \"cells\" must be " +
                          std::to_string(rect.width() * 4) + " hex digits"));
    }
    // The corners are 1-based and the canvas 0-based. With top 2 and left 3, the first row starts
    // at (1 * 80 + 2) * 2 = byte 164.
    std::copy(row_bytes.begin(), row_bytes.end(),
              canvas.begin() + ((rect.top - 1 + r) * 80 + rect.left - 1) * 2);
  }

  std::vector<FieldBytes> fields;
  if (const Json* fs = doc.find("fields"); fs && !fs->is_null()) {
    if (fs->kind() != Json::Kind::kArray) return done(rd.fail("\"fields\" must be an array"));
    for (const Json& f : fs->items()) {
      FieldBytes raw{};
      if (!read_field(rd, f, raw)) return done(false);
      fields.push_back(raw);
    }
  }
  // Carries over the empty field area that dump_image reports as "field_area": the writer gets a
  // non-empty list although no field lies inside the rectangle. Real fields make the placeholder
  // needless.
  if (const Json* fa = doc.find("field_area");
      type == 0 && fields.empty() && fa && fa->kind() == Json::Kind::kBool && fa->as_bool()) {
    fields.push_back(FieldBytes{});  // at column 0: outside every rectangle
  }
  try {
    // The writer reports arguments it refuses by exception; its text becomes the error message.
    out = zynex::BuildSqzFile(zynex::CellView{canvas.data(), kCanvasRows}, rect, size_type, fields, opts);
  } catch (const std::invalid_argument& e) {
    return done(rd.fail(e.what()));
  }
  // Byte 21 of the built file holds the type the writer chose. A mismatch is refused, so a
  // description asking for type 0 cannot quietly become a full-screen image. out is already filled
  // at this point, so only the return value tells success.
  if (out[21] != type) {
    return done(rd.fail("\"type\" " + std::to_string(type) + " does not match the rectangle and \"lines\""));
  }
  return true;
}

// Emits a colour sequence only where the attribute changes within a row, then the characters as
// UTF-8.
std::string ansi_image(const DecodedImage& img) {
  const bool bright = img.info.blink == 9;
  // DOS colours are IRGB, ANSI ones IBGR.
  auto ansi = [](int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); };
  std::string out;
  for (int row = img.cells.top; row <= img.cells.bottom; ++row) {
    // No attribute byte equals -1, so each row starts with its own sequence; it must, because the
    // previous row ended with a reset.
    int last = -1;
    for (int col = img.cells.left; col <= img.cells.right; ++col) {
      const uint8_t* c = img.cell(col, row);
      const uint8_t a = c[1];
      if (a != last) {
        // Attribute 1E hex has the intensity bit and colour 6, giving 90 + 3 = 93, on background
        // 1, giving 40 + 4 = 44.
        const int fg = ((a & 8) ? 90 : 30) + ansi(a & 7);
        const int bgc = ansi((a >> 4) & 7);
        const bool high = a & 0x80;
        char sgr[32];
        // The top attribute bit means a bright background or blinking, depending on the image. 9E
        // hex gives 0;93;104 in the first case and 0;93;44;5 in the second. The leading 0 drops a
        // blink left by the cell before.
        if (high && bright) {
          std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", fg, 100 + bgc);
        } else {
          std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%d%sm", fg, 40 + bgc, high ? ";5" : "");
        }
        out += sgr;
        last = a;
      }
      zynex::AppendCp437AsUtf8(out, c[0]);
    }
    // Resetting before the line end keeps the last background from running on into the rest of the
    // terminal line.
    out += "\x1b[0m\n";
  }
  return out;
}

// Trailing spaces and zero characters are dropped whatever their colour. In a blank row end falls
// to one before the left edge, so the row still yields an empty line and the row count is kept.
std::string text_image(const DecodedImage& img) {
  std::string out;
  for (int row = img.cells.top; row <= img.cells.bottom; ++row) {
    std::string line;
    int end = img.cells.right;
    while (end >= img.cells.left && (img.cell(end, row)[0] == ' ' || img.cell(end, row)[0] == 0)) --end;
    for (int col = img.cells.left; col <= end; ++col) zynex::AppendCp437AsUtf8(line, img.cell(col, row)[0]);
    out += line;
    out.push_back('\n');
  }
  return out;
}

}  // namespace sqztool
