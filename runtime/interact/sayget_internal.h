// Shared internals of the data entry engine: the type rules (widths,
// automatic ranges, templates, conversions between field texts and
// variables, the leaving checks) and the drawing helpers the READ uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <zynex/runtime/interact/sayget.h>
#include <zynex/runtime/interact/sayget_picture.h>

namespace zynex::sayget {

// ---- types (sayget_types.cpp) ----
// The template whose literals the field shows: none for "@M" choice lists.
inline std::string_view FieldTemplate(const GetRecord& g) {
  return g.function == 'M' ? std::string_view() : std::string_view(g.tmpl);
}
bool VarFitsType(int type, const GetVar& var);
// Date template of a date format: "99/99/99", "99.99.99", "99-99-99", with
// four-digit years "99/99/9999" (format 1: "9999.99.99").
std::string DateTemplate(int date_format, bool four_digit_years);
// Real template: width "#" with the decimal point at position width - decimals.
std::string RealTemplate(int width, int decimals, char decimal_point);
// Fills width, decimals, automatic range and template of a new record from
// the width given to SayGet (0: the type's default).
void ApplyTypeDefaults(GetRecord& g, int width, const SayGetSettings& s);

picture::CharRules RulesFor(const GetRecord& g, const SayGetSettings& s);
// True when the type lets `c` into the field (before the template's check).
bool TypeAccepts(const GetRecord& g, uint8_t c, const SayGetSettings& s);

// Field text of the variable's value, laid over the template.
std::string FieldTextFromVar(const GetRecord& g, const SayGetSettings& s);
// False when the text is not a value of the type (a number that does not
// parse, a real beyond the 6-byte range).
bool ValueParses(const GetRecord& g, std::string_view text, const SayGetSettings& s);
// Stores the field text into the variable (nothing for Static and Memo).
void StoreFieldText(const GetRecord& g, std::string_view text, const SayGetSettings& s);

// Block number of a Memo GET's variable.
uint32_t MemoBlock(const GetRecord& g);
void SetMemoBlock(const GetRecord& g, uint32_t block);

bool DateValid(std::string_view text, int date_format, bool fuzzy);
bool TimeValid(std::string_view text, bool hours);
bool RequiredSatisfied(const GetRecord& g, std::string_view text);
// Range check, true when no range is set.
bool InRange(const GetRecord& g, std::string_view text, const SayGetSettings& s);
std::string RangeMessage(const GetRecord& g);
// Checks and normalises the bounds of Range for the GET's type; false when a
// bound is not a value of the type.
bool NormaliseRange(const GetRecord& g, std::string& low, std::string& high,
                    const SayGetSettings& s);

// Integer of a text: blanks around it, an optional "-", digits; an empty
// text (or a lone "-") is 0. Saturates far beyond 32 bits.
std::optional<int64_t> ParseInteger(std::string_view text);
// Number with the decimal point `dp` (or "."): blanks around it and next to
// the point are allowed, none between digits.
std::optional<double> ParseReal(std::string_view text, char dp);

// ---- drawing (sayget.cpp) ----
// Writes `text` from field position `pos` (1-based, past 80 continues on the
// next rows) of `row`, clipped to the display and to position 400.
void PutText(int pos, int row, std::string_view text, uint8_t attr);
// Draws a GET with the given field text; `as_say` uses the prompt colour.
void DrawGet(const GetRecord& g, std::string_view field_text, bool as_say);
// Puts the display cursor on field position `pos` of `row` (when on screen).
void PlaceCursor(int pos, int row);
void ErrorTone();

// The current level's table, or null when the level has none.
GetLevel* CurrentLevel();
// Releases every GET of a level.
void ReleaseGets(GetLevel& level);

// Runs a procedure the way key procedures run: in the next GET level with
// the mouse state saved, publishing the current GET, its type and `text`.
// Afterwards `text` holds the procedure's edit text (reloaded by the caller
// when the procedure emptied it).
void RunProcedure(const GetProc& proc, int get_number, uint8_t type, std::string& text);

}  // namespace zynex::sayget
