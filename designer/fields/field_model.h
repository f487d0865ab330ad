// The data field model of the designer: the type table with its length and
// decimals rules, the field symbols in the design and the data-area fill over
// the view, the name a new field takes from
// the label left of it, and the sample text Show Field Data fills a field with.
// A field is a `zynex::FieldRecord` from load to save; only the screen-file
// reader and writer code it as the 183-byte record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/sqz.h"

namespace tessora {

class Designer;

namespace fields {

// One entry of the type table. `min`..`max` are the lengths accepted, `alt`
// a second single length accepted (0: none).
struct FieldType {
  const char* code;    // two characters as the record stores it
  const char* name;
  int forced;          // length set when the type is entered (0: none)
  bool forced_if_zero; // the forced length applies only to a length of 0
  int min, max, alt;
  const char* length_message;
  bool decimals;
};

// The 19 types in table order (the user-defined types "0 " .. "9 " are not
// among them; TypeOf answers them).
const std::vector<FieldType>& TypeTable();
// The type of a stored two-character code, null for an unknown code.
const FieldType* TypeOf(std::string_view code);

// Trims and upper-cases the entry (an empty one becomes a space) and, when
// it is a valid code, stores a one-character code with a trailing space.
bool ValidateTypeCode(std::string& text);
// The length a type sets when it is entered, or -1 for none.
int ForcedLength(std::string_view code, int length);
// "" when the length is accepted for the type, else the refusal.
std::string LengthMessage(int length, std::string_view code);
// "" when the decimals are accepted, else the refusal.
std::string DecimalsMessage(int decimals, std::string_view code, int length);

// The attribute of a field's symbol and data area.
uint8_t FieldAttr(const zynex::FieldRecord& f);
// Draws field i's symbol in its colours, blinking when asked.
void DrawSymbol(Designer& d, size_t i, bool blink = false);
// Writes a space over field i's symbol, keeping the attribute.
void BlankSymbol(Designer& d, size_t i);

// Design cells (0-based index row * 80 + column) of a field's data area: the
// length - 1 cells after its symbol in reading order, within the design.
std::vector<int> DataAreaCells(const Designer& d, const zynex::FieldRecord& f);
// The data-area fill over the view while Show Data Areas is on (the compose
// step's first overlay); the design under it is untouched.
void DrawDataAreaFill(Designer& d);
// Every field's symbol in its colours, in the design.
void RedrawFields(Designer& d);

// The variable name of a new field at (col, row), from the label left of it:
// ten characters, "variable" when there is none.
std::string DerivedName(int col, int row);

// The sample text of a field without real data (Show Field Data): "?" for
// length 0, the picture when there is one, else by type.
std::string SampleText(const zynex::FieldRecord& f);

}  // namespace fields
}  // namespace tessora
