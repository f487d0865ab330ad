/*
 * Interprets picture strings and edits a fixed-length field against the template they yield.
 * ParsePicture splits a picture into function and template, whose positions are either literals or
 * classes of characters that FitTemplateChar tests. FieldEdit holds text, template and cursor;
 * insertions and deletions shift characters only within a run, a stretch of editable positions
 * between literals. Its put method does not test the character, so that has to pass
 * FitTemplateChar first.
 */
#include "runtime/interact/sayget_picture.h"

#include <algorithm>
#include <string_view>

#include "runtime/ground/country_upcase.h"
#include "runtime/ground/strutil.h"

namespace zynex::picture {

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

uint8_t Upper(uint8_t c) { return CountryUpCase(c); }

}  // namespace

bool IsTemplateChar(char t) {
  switch (t) {
    case '9': case '#': case 'A': case 'a': case 'L': case 'Y': case '!': case 'X': case 'x':
      return true;
    default:
      return false;
  }
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) ||
         (c >= 0xA0 && c <= 0xA7);
}

bool IsLiteralAt(std::string_view tmpl, size_t i) {
  return i < tmpl.size() && !IsTemplateChar(tmpl[i]);
}

// Returns the byte to store, possibly upper-cased, or -1 for a refusal; the int result keeps the
// byte FFh apart from -1.
int FitTemplateChar(char t, uint8_t c, const CharRules& rules) {
  switch (t) {
    case '9':
      if (IsDigit(c) || c == ' ' || (rules.fuzzy_date && c == '?')) return c;
      return -1;
    case '#':
      if (IsDigit(c) || c == ' ' || c == '-' || c == static_cast<uint8_t>(rules.decimal_point)) return c;
      return -1;
    case 'A':
      return IsLetter(c) ? Upper(c) : -1;
    case 'a':
      return IsLetter(c) ? c : -1;
    case 'L':
      // The comparison ignores case but the letter is kept as typed, whereas "Y" below stores it
      // in upper case.
      switch (Upper(c)) {
        case 'F': case 'N': case 'T': case 'Y': return c;
        default: return -1;
      }
    case 'Y': {
      const uint8_t u = Upper(c);
      if (u == Upper(static_cast<uint8_t>(rules.yes)) || u == Upper(static_cast<uint8_t>(rules.no))) return u;
      return -1;
    }
    case '!':
      return Upper(c);
    case 'X':
    case 'x':
      return c;
    default:
      return -1;
  }
}

// "(999)" is all template; "@R 999" gives function R, required and the template "999"; "@M
// red;green" gives the list "red;green;". The character at index 2 of an "@" picture is skipped
// whatever it is.
Picture ParsePicture(std::string_view pic, int width, bool memo) {
  Picture p;
  if (memo || pic.empty()) return p;
  if (pic[0] != '@') {
    p.tmpl = std::string(pic);
    p.end_follows = true;
    return p;
  }
  if (pic.size() < 2) return p;  // a lone "@" names no function
  const char letter = pic[1];
  p.function = static_cast<char>(Upper(static_cast<uint8_t>(letter)));
  p.required = p.function == 'R';
  if (p.function == 'M') {
    // The choice list always ends with ";".
    p.tmpl = pic.size() > 3 ? std::string(pic.substr(3)) : std::string();
    if (p.tmpl.empty() || p.tmpl.back() != ';') p.tmpl.push_back(';');
    return p;
  }
  if (pic.size() > 2) {
    // "@X template": the template starts after the blank.
    if (pic.size() > 3) {
      p.tmpl = std::string(pic.substr(3));
      p.end_follows = true;
    }
    return p;
  }
  switch (p.function) {
    case 'E': case 'K': case 'R': case 'Z':
      break;
    default:
      // Any other letter fills the field with itself as the template.
      if (width > 0) {
        // The letter is used as typed, not upper-cased, because case matters in templates: "@a" on
        // a field 4 wide gives "aaaa".
        p.tmpl.assign(static_cast<size_t>(width), letter);
        p.end_follows = true;
      }
      break;
  }
  return p;
}

std::string ApplyLiterals(std::string_view text, std::string_view tmpl, size_t length) {
  std::string s(text.substr(0, length));
  s.resize(length, ' ');
  // Text and template are matched by position: "12345678" over "99/99/99" becomes "12/45/78",
  // losing the 3 and the 6.
  for (size_t i = 0; i < length && i < tmpl.size(); ++i)
    if (!IsTemplateChar(tmpl[i])) s[i] = tmpl[i];
  return s;
}

std::vector<std::string> Choices(std::string_view tmpl) {
  std::vector<std::string> out;
  size_t start = 0;
  // A closing ";" adds no empty choice, but one between two semicolons is kept: "a;;b;" gives "a",
  // "" and "b".
  while (start < tmpl.size()) {
    const size_t semi = tmpl.find(';', start);
    if (semi == std::string_view::npos) {
      out.emplace_back(tmpl.substr(start));
      break;
    }
    out.emplace_back(tmpl.substr(start, semi - start));
    start = semi + 1;
  }
  return out;
}

namespace {
}  // namespace

std::string NextChoice(std::string_view tmpl, std::string_view field, size_t length) {
  const auto choices = Choices(tmpl);
  std::string out(field.substr(0, length));
  if (!choices.empty()) {
    // A field that matches no choice gets the first one, and the last wraps round: with
    // "red;green;" both "blue" and "green" lead to "red".
    size_t next = 0;
    const std::string_view shown = TrimRightView(field);
    for (size_t i = 0; i < choices.size(); ++i) {
      if (TrimRightView(choices[i]) == shown) {
        next = (i + 1) % choices.size();
        break;
      }
    }
    out = choices[next].substr(0, length);
  }
  out.resize(length, ' ');
  return out;
}

// ---- FieldEdit ----

FieldEdit::FieldEdit(std::string text, std::string tmpl) : text_(std::move(text)), tmpl_(std::move(tmpl)) {
  home();
}

size_t FieldEdit::first() const {
  for (size_t i = 0; i < text_.size(); ++i)
    if (editable(i)) return i;
  return text_.size();
}

size_t FieldEdit::last() const {
  for (size_t i = text_.size(); i > 0; --i)
    if (editable(i - 1)) return i - 1;
  return text_.size();
}

size_t FieldEdit::next(size_t i) const {
  for (size_t j = i + 1; j < text_.size(); ++j)
    if (editable(j)) return j;
  return text_.size();
}

size_t FieldEdit::prev(size_t i) const {
  for (size_t j = std::min(i, text_.size()); j > 0; --j)
    if (editable(j - 1)) return j - 1;
  return std::string::npos;
}

size_t FieldEdit::run_start(size_t i) const {
  while (i > 0 && editable(i - 1)) --i;
  return i;
}

size_t FieldEdit::run_end(size_t i) const {
  while (editable(i)) ++i;
  return i;
}

void FieldEdit::set_text(std::string text) {
  text_ = std::move(text);
  set_cursor(cursor_);
}

// A literal is passed forwards, and past the last editable position the cursor comes back to it:
// with the template "99/99", index 2 becomes 3 and index 5 becomes 4.
void FieldEdit::set_cursor(size_t i) {
  while (i < text_.size() && !editable(i)) ++i;
  if (i >= text_.size()) i = has_editable() ? last() : 0;
  cursor_ = i;
}

void FieldEdit::end() {
  size_t lastchar = std::string::npos;
  for (size_t i = 0; i < text_.size(); ++i)
    if (editable(i) && text_[i] != ' ') lastchar = i;
  if (lastchar == std::string::npos) {
    home();
    return;
  }
  // The cursor goes to the editable position after the last non-blank, jumping literals: "12/  "
  // puts it at 3. A full field keeps it on the last character.
  const size_t n = next(lastchar);
  cursor_ = n < text_.size() ? n : lastchar;
}

bool FieldEdit::left() {
  const size_t p = prev(cursor_);
  if (p == std::string::npos) return false;
  cursor_ = p;
  return true;
}

bool FieldEdit::right() {
  const size_t n = next(cursor_);
  if (n >= text_.size()) return false;
  cursor_ = n;
  return true;
}

void FieldEdit::word_right() {
  auto is_word = [this](size_t i) { return editable(i) && text_[i] != ' '; };
  size_t i = cursor_;
  while (i < text_.size() && is_word(i)) ++i;
  while (i < text_.size() && !is_word(i)) ++i;
  if (i >= text_.size()) end();
  else cursor_ = i;
}

void FieldEdit::word_left() {
  auto is_word = [this](size_t i) { return editable(i) && text_[i] != ' '; };
  size_t j = std::min(cursor_, text_.size());
  while (j > 0 && !is_word(j - 1)) --j;
  while (j > 0 && is_word(j - 1)) --j;
  set_cursor(j);
}

void FieldEdit::put(uint8_t c, bool insert) {
  if (!editable(cursor_)) return;
  if (insert) {
    const size_t re = run_end(cursor_);
    // Copying from the right keeps characters from being overwritten before they move. The run's
    // last one drops out: inserting 7 at the start of "12/45" gives "71/45".
    for (size_t j = re - 1; j > cursor_; --j) text_[j] = text_[j - 1];
  }
  text_[cursor_] = static_cast<char>(c);
}

void FieldEdit::shift_left(size_t at, size_t count) {
  if (!editable(at)) return;
  const size_t re = run_end(at);
  // Blanks fill the run from its right end: removing 2 at index 1 of "1234" leaves "14" and two
  // blanks. Later runs stay put.
  for (size_t j = at; j < re; ++j) text_[j] = j + count < re ? text_[j + count] : ' ';
}

bool FieldEdit::backspace() {
  // The step back can cross a literal: from index 3 of "12/45" it blanks the 2 and leaves the "/"
  // and the 45 alone.
  const size_t p = prev(cursor_);
  if (p == std::string::npos) return false;
  cursor_ = p;
  shift_left(p, 1);
  return true;
}

void FieldEdit::del() { shift_left(cursor_, 1); }

void FieldEdit::clear_to_end() {
  for (size_t j = cursor_; j < text_.size(); ++j)
    if (editable(j)) text_[j] = ' ';
}

void FieldEdit::delete_word() {
  if (!editable(cursor_)) return;
  const size_t re = run_end(cursor_);
  // The blanks after the word go too, so the next word of the run moves up to the cursor: "ab cd"
  // becomes "cd" padded with blanks.
  size_t i = cursor_;
  while (i < re && text_[i] != ' ') ++i;
  while (i < re && text_[i] == ' ') ++i;
  if (i > cursor_) shift_left(cursor_, i - cursor_);
}

void FieldEdit::clear() {
  for (size_t j = 0; j < text_.size(); ++j)
    if (editable(j)) text_[j] = ' ';
}

std::string FieldEdit::editable_text() const {
  std::string s;
  // Literals are dropped but blanks stay: "12/45/78" gives "124578".
  for (size_t j = 0; j < text_.size(); ++j)
    if (editable(j)) s.push_back(text_[j]);
  return s;
}

}  // namespace zynex::picture
