// Pictures of GET fields: the parser that turns a picture text into a
// function letter and a template, the template character rules, and the
// editing primitives of a field text laid over its template (cursor moves
// over literals, typing, insert and delete within the runs between literals).
// Pure functions over strings; nothing here touches the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::picture {

// Template characters: "9" digit or blank; "#" digit, blank, "-" or the
// decimal point; "A" letter, to capitals; "a" letter; "L" one of FNTY in
// either case; "Y" an answer letter, to capitals; "!" anything, to capitals;
// "X" and "x" anything. Every other character is a literal.
bool IsTemplateChar(char t);
// Letters: A-Z, a-z and the accented letters 80h-9Ah and A0h-A7h.
bool IsLetter(uint8_t c);
// True when position `i` of a field with template `tmpl` holds a literal.
// Positions past the template (and every position without one) are not.
bool IsLiteralAt(std::string_view tmpl, size_t i);

struct CharRules {
  char decimal_point = '.';
  char yes = 'Y', no = 'N';
  bool fuzzy_date = false;  // "?" passes "9" positions
};
// The character to store for `c` typed at template character `t`, or -1 when
// the template refuses it. Capitals for "A", "Y" and "!".
int FitTemplateChar(char t, uint8_t c, const CharRules& rules);

// A parsed picture for GETs that take their template from the picture
// (everything except Date, Time and Real).
struct Picture {
  char function = ' ';      // upper-cased function letter after "@", blank: none
  std::string tmpl;         // template, "" for none
  bool end_follows = false; // the field's length becomes the template's
  bool required = false;    // function R
};
// `width` is the GET's width (used by "@X" with a repeated letter); `memo`
// GETs take no function and no template.
Picture ParsePicture(std::string_view pic, int width, bool memo);

// The template's literals put into their positions of `text`, which is cut
// or blank-padded to `length` first.
std::string ApplyLiterals(std::string_view text, std::string_view tmpl, size_t length);

// Choices of an "@M" template ("A;B;C;").
std::vector<std::string> Choices(std::string_view tmpl);
// The choice after the one the field shows (the first when it shows none),
// blank-padded or cut to `length`.
std::string NextChoice(std::string_view tmpl, std::string_view field, size_t length);

// A field text with its template and cursor. Positions are 0-based; the
// cursor rests on an editable (non-literal) position, or at 0 when the
// field has none.
class FieldEdit {
 public:
  FieldEdit(std::string text, std::string tmpl);

  const std::string& text() const { return text_; }
  const std::string& tmpl() const { return tmpl_; }
  size_t length() const { return text_.size(); }
  size_t cursor() const { return cursor_; }
  bool editable(size_t i) const { return i < text_.size() && !IsLiteralAt(tmpl_, i); }
  bool has_editable() const { return first() < text_.size(); }

  // First and last editable positions (length() when there are none).
  size_t first() const;
  size_t last() const;
  // The editable position after / before `i` (length() / npos when none).
  size_t next(size_t i) const;
  size_t prev(size_t i) const;
  // Start and end (exclusive) of the run of editable positions holding `i`.
  size_t run_start(size_t i) const;
  size_t run_end(size_t i) const;

  void set_text(std::string text);
  void set_cursor(size_t i);     // to the nearest editable position at or after i
  void home() { cursor_ = first() < length() ? first() : 0; }
  // Just after the last non-blank editable character (the last position
  // when the field is full).
  void end();
  bool left();   // false: already on the first position
  bool right();  // false: already on the last position
  void word_right();
  void word_left();

  // Puts `c` at the cursor (shifting the run right in insert mode).
  void put(uint8_t c, bool insert);
  bool backspace();          // false when nothing is left of the cursor
  void del();
  void clear_to_end();
  void delete_word();
  // Blanks in every editable position.
  void clear();
  // The characters of the editable positions, in order.
  std::string editable_text() const;

 private:
  void shift_left(size_t at, size_t count);

  std::string text_;
  std::string tmpl_;
  size_t cursor_ = 0;
};

}  // namespace zynex::picture
