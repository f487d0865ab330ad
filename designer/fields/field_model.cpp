/*
 * Holds the rules for field types, lengths and decimals, and does the drawing that shows fields on
 * the screen. The checks look a type up through TypeOf and return an empty string to accept a
 * value or a message to refuse it, so a caller can show the result directly. Symbols are written
 * into the design itself, while the data-area fill goes only onto the view and reads the design to
 * decide which cells to cover. DerivedName and SampleText make text for a field: a name from the
 * label on its left, and sample contents from its picture or type.
 */
#include "designer/fields/field_model.h"

#include <algorithm>

#include "designer/core/compose.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "runtime/ground/strutil.h"

namespace tessora::fields {

namespace {

constexpr int kAny = 254;  // longest field

const char* const kNumericLengths = "Valid Numeric field lengths are between 1 and 20";
const char* const kDateLengths = "Valid Date fields are 8 or 10 characters long";
const char* const kLogicalLength = "Valid Logical fields are 1 character long";
const char* const kStringLengths = "Valid Character String field lengths are between 1 and 254";
const char* const kAnyLength = "Valid field lengths are at least 1 wide";

// Stands for all ten digit codes, so its code member reads "0 " even when the field stores "7 ";
// take the digit from the record.
const FieldType kUserDefined{"0 ", "User Defined Types", 0, false, 1, kAny, 0, kAnyLength, false};

bool OnScreen(const Designer& d, const zynex::FieldRecord& f) {
  return f.col >= 1 && f.col <= kScreenWidth && f.row >= 1 && f.row <= d.screen.rows;
}

}  // namespace

// Built once and never changed, so the pointers TypeOf hands out stay valid. A date shows how the
// numbers combine: 8 is forced on a zero length, 8 to 8 is the accepted range, and 10 is the extra
// length.
const std::vector<FieldType>& TypeTable() {
  static const std::vector<FieldType> table = {
      {"  ", "Blank", 0, false, 1, kAny, 0, kAnyLength, false},
      {"B ", "Boolean", 1, false, 1, 1, 0, kLogicalLength, false},
      {"BY", "Byte", 0, false, 1, 3, 0, "Valid Byte field lengths are between 1 and 3", false},
      {"C ", "Character String", 0, false, 1, kAny, 0, kStringLengths, false},
      {"CH", "Single CHARacter", 1, false, 1, 1, 0, "Valid Character fields are 1 character long", false},
      {"D ", "Date", 8, true, 8, 8, 10, kDateLengths, false},
      {"F ", "Float", 0, false, 1, 20, 0, kNumericLengths, true},
      {"FD", "Fuzzy Date", 0, false, 8, 8, 10, kDateLengths, false},
      {"I ", "Integer", 0, false, 1, 5, 0, "Valid Integer field lengths are between 1 and 5", false},
      {"L ", "Logical", 1, false, 1, 1, 0, kLogicalLength, false},
      {"LI", "LongInt", 0, false, 1, 10, 0, "Valid LongInt field lengths are between 1 and 10", false},
      {"M ", "Memo", 4, false, 4, 4, 0, "Valid Memo fields are 4 characters (for display)", false},
      {"N ", "Numeric", 0, false, 1, 20, 0, kNumericLengths, true},
      {"R ", "Real", 0, false, 1, 20, 0, kNumericLengths, true},
      {"S ", "String", 0, false, 1, kAny, 0, kStringLengths, false},
      {"SI", "Short Integer", 0, false, 1, 3, 0, "Valid Short Int field lengths are between 1 and 3", false},
      {"ST", "Static", 0, false, 1, kAny, 0, "Valid Static field lengths are between 1 and 254", false},
      {"T ", "Time", 0, false, 5, 5, 8, "Valid Time field lengths are either 5 or 8 characters", false},
      {"W ", "Word", 0, false, 1, 5, 0, "Valid Word field lengths are between 1 and 5", false},
  };
  return table;
}

const FieldType* TypeOf(std::string_view code) {
  // Padding lets "C" find "C " and an empty code find the Blank type. Case is not folded, so "c"
  // is unknown here.
  std::string c(code.substr(0, 2));
  c.resize(2, ' ');
  if (c[0] >= '0' && c[0] <= '9' && c[1] == ' ') return &kUserDefined;
  for (const FieldType& t : TypeTable())
    if (c == t.code) return &t;
  return nullptr;
}

// Works on the caller's text even when it refuses it: "xyz" comes back as "XYZ" with false. The
// accepted codes are listed here apart from TypeTable, so a new type has to be added in both
// places.
bool ValidateTypeCode(std::string& text) {
  text = zynex::AsciiUpper(zynex::Trim(text));
  if (text.empty()) text = " ";
  if (text.size() > 2) return false;
  if (text.size() == 1) {
    if (std::string_view("BCDFILMNRSTW 0123456789").find(text[0]) == std::string_view::npos) return false;
    text += ' ';
    return true;
  }
  for (const char* two : {"BY", "CH", "FD", "LI", "SI", "ST"})
    if (text == two) return true;
  return false;
}

// A Boolean gives 1 whatever the length. A Date gives 8 for length 0 but -1 for length 10, so a
// length already entered survives.
int ForcedLength(std::string_view code, int length) {
  const FieldType* t = TypeOf(code);
  if (!t || t->forced == 0) return -1;
  if (t->forced_if_zero && length != 0) return -1;
  return t->forced;
}

std::string LengthMessage(int length, std::string_view code) {
  // Zero passes for every type, and so does any length under an unknown code. For Time, 5 is in
  // range and 8 matches the extra length, while 6 is refused.
  if (length == 0) return {};
  const FieldType* t = TypeOf(code);
  if (!t) return {};
  if ((length >= t->min && length <= t->max) || (t->alt != 0 && length == t->alt)) return {};
  return t->length_message;
}

std::string DecimalsMessage(int decimals, std::string_view code, int length) {
  if (decimals == 0) return {};
  const FieldType* t = TypeOf(code);
  if (!t || !t->decimals)
    return "Decimals are only valid in;Float, Real and Numeric data fields. CENTERTEXT";
  // Leaves room for the point and one digit before it: a Numeric field of length 8 takes up to 6
  // decimals, and 7 is refused.
  if (decimals > length - 2)
    return "Valid Numeric field decimals are between 1 and 18,;and must be at least 2 less than the Field Length. "
           "CENTERTEXT";
  return {};
}

// Foreground in the low four bits, background in the high four: foreground 15 on background 1
// gives 1Fh.
uint8_t FieldAttr(const zynex::FieldRecord& f) { return static_cast<uint8_t>((f.fg & 15) + 16 * (f.bg & 15)); }

void DrawSymbol(Designer& d, size_t i, bool blink) {
  const zynex::FieldRecord& f = d.screen.fields[i];
  // A record positioned outside the design is skipped, so Put is not given coordinates beyond it.
  if (!OnScreen(d, f)) return;
  d.screen.Put(f.col, f.row, kFieldSymbol, static_cast<uint8_t>(FieldAttr(f) | (blink ? 0x80 : 0)));
}

void BlankSymbol(Designer& d, size_t i) {
  const zynex::FieldRecord& f = d.screen.fields[i];
  if (!OnScreen(d, f)) return;
  // Bit 7 is dropped, so a symbol that was drawn blinking leaves a steady cell behind.
  d.screen.Put(f.col, f.row, ' ', static_cast<uint8_t>(d.screen.Attr(f.col, f.row) & 0x7F));
}

std::vector<int> DataAreaCells(const Designer& d, const zynex::FieldRecord& f) {
  std::vector<int> cells;
  const CellSpan span = DataAreaSpan(d.screen, f.col, f.row, f.length);
  for (int k = span.first; k <= span.last; ++k) cells.push_back(k);
  return cells;
}

void DrawDataAreaFill(Designer& d) {
  const ScreenState& s = d.screen;
  if (!s.data_areas_visible) return;
  const uint8_t fill = d.settings.fill_char();
  const ViewWindow view = WindowOf(d);
  for (const zynex::FieldRecord& f : s.fields) {
    const uint8_t attr = FieldAttr(f);
    const CellSpan span = DataAreaSpan(s, f.col, f.row, f.length);
    for (int k = span.first; k <= span.last; ++k) {
      // Turns the 0-based cell index into 1-based coordinates: index 165 is column 6, row 3.
      const int col = k % kScreenWidth + 1, row = k / kScreenWidth + 1;
      // Field symbols and cells that hold the fill character already show as they are.
      const uint8_t ch = s.Char(col, row);
      if (ch == fill || ch == kFieldSymbol) continue;
      // Cells outside the view have no pointer and are passed over. As the test above reads the
      // design and not the view, the later field in the list gives the colour where two areas
      // overlap.
      if (uint8_t* c = view.Cell(col, row)) {
        c[0] = fill;
        c[1] = attr;
      }
    }
  }
}

void RedrawFields(Designer& d) {
  for (size_t i = 0; i < d.screen.fields.size(); ++i) DrawSymbol(d, i);
}

std::string DerivedName(int col, int row) {
  const std::string fallback = "variable";
  if (col <= 1) return fallback;
  const auto ch = [&](int c) { return static_cast<char>(design::Char(c, row)); };
  int end = 0;
  // Walks left past blanks and punctuation to the label's last character. With "Last Name:" in
  // columns 1 to 10 and the field at 12, end is 9. Column 1 is not tried, so a lone character
  // there gives the fallback.
  for (int c = col - 1; c >= 2 && end == 0; --c)
    if (std::string_view(" ,.:?").find(ch(c)) == std::string_view::npos) end = c;
  if (end == 0) return fallback;
  int start = 1;
  // Only a space ends the word to the left, so punctuation inside it is kept. In the example the
  // space in column 5 makes start 6, and the name becomes "name" padded to ten.
  for (int c = end - 1; c >= 1; --c)
    if (ch(c) == ' ') {
      start = c + 1;
      break;
    }
  std::string name;
  for (int c = start; c <= end && c < start + 40; ++c) {
    char x = ch(c);
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x >= 32 && x <= 126 && x != '~') name += x;
  }
  if (name.empty()) return fallback;
  name.resize(10, ' ');
  return name;
}

std::string SampleText(const zynex::FieldRecord& f) {
  const int len = f.length;
  if (len == 0) return "?";
  // A picture goes before the type rules and is cut to the field length.
  if (const std::string pic = zynex::RTrim(f.picture); !pic.empty()) return pic.substr(0, static_cast<size_t>(len));
  std::string code = f.type;
  code.resize(2, ' ');
  // Negative counts become empty, which matters when the decimals fill the whole length: length 2
  // with 2 decimals makes ".99", cut to ".9" at the end.
  const auto nines = [](int n) { return std::string(static_cast<size_t>(std::max(n, 0)), '9'); };
  std::string text;
  if (code == "B " || code == "L ") {
    text = "Y";
  } else if (code == "D ") {
    text = len == 10 ? "01/01/1980" : "01/01/80";
  } else if (code == "M ") {
    text = "MEMO";
  } else if (code == "  " || code == "C " || code == "CH" || code == "S " || code == "ST") {
    text = std::string(static_cast<size_t>(len), 'x');
  } else if (code == "BY" || code == "LI" || code == "SI") {
    text = nines(len);
  } else if (code == "F " || code == "I " || code == "N " || code == "R " || code == "W ") {
    // The point takes one place, so length 8 with 2 decimals gives "99999.99".
    text = f.decimals > 0 ? nines(len - f.decimals - 1) + "." + nines(f.decimals) : nines(len);
  }
  // Fits fixed texts such as MEMO to shorter fields. A code without a branch above, such as "FD"
  // or "T ", yields an empty text.
  return text.substr(0, static_cast<size_t>(len));
}

}  // namespace tessora::fields
