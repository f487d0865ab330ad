#include "runtime/screen/menu_find.h"

#include <algorithm>

#include "runtime/ground/country_upcase.h"

namespace zynex {

int ScreenView::usable_rows() const {
  if (mem == nullptr) return 0;
  int by_size = static_cast<int>(size / 160);
  return std::max(0, std::min(rows, by_size));
}

uint8_t ScreenView::ch(int col, int row) const {
  return mem[(static_cast<size_t>(row - 1) * 80 + static_cast<size_t>(col - 1)) * 2];
}

uint8_t ScreenView::attr(int col, int row) const {
  return mem[(static_cast<size_t>(row - 1) * 80 + static_cast<size_t>(col - 1)) * 2 + 1];
}

bool IsTriggerChar(uint8_t c) { return (c >= 33 && c <= 168) || (c >= 224 && c <= 240); }
bool IsChoiceStart(uint8_t c) { return c == 16 || IsTriggerChar(c); }
bool IsChoiceFollow(uint8_t c) { return (c >= 33 && c <= 175) || c >= 224; }

namespace {

uint8_t Up(const ScreenView& s, int col, int row) { return CountryUpCase(s.ch(col, row)); }

// One row of a vertical menu: the first choice-start character is the choice;
// a single character of another attribute later in the row is its trigger,
// unless the first character is the one marked.
bool FindRowChoice(const ScreenView& s, int row, int left, int right, MenuChoice& out) {
  int first = left;
  while (first <= right && !IsChoiceStart(Up(s, first, row))) ++first;
  if (first > right) return false;
  out.row = row;
  out.first_col = first;
  out.last_col = right;
  out.trigger = Up(s, first, row);
  const uint8_t base_attr = s.attr(first, row);
  int differing = 0, other_col = first;
  uint8_t other = 0;
  for (int c = first + 1; c <= right; ++c) {
    uint8_t u = Up(s, c, row);
    if (IsTriggerChar(u) && s.attr(c, row) != base_attr) {
      ++differing;
      other = u;
      other_col = c;
    }
  }
  // A first character that stands out from the cell before it is itself the
  // marked letter when the one character differing from it has that cell's
  // plain colour: in "No" with a bright N the o is no trigger.
  const bool first_marked = first > 1 && s.attr(first - 1, row) != base_attr && differing == 1 &&
                            s.attr(other_col, row) == s.attr(first - 1, row);
  if (differing == 1 && !first_marked) out.trigger = other;
  out.text.clear();
  for (int c = first; c <= right && s.ch(c, row) != ' ' && out.text.size() < kMaxChoiceText; ++c)
    out.text.push_back(static_cast<char>(Up(s, c, row)));
  return true;
}

void FindHorizontal(const ScreenView& s, MenuLayout& out) {
  const int row = out.top;
  int c = out.left;
  while (c <= out.right && out.choices.size() < kMaxHorizontalChoices) {
    while (c <= out.right && !IsTriggerChar(Up(s, c, row))) ++c;
    if (c > out.right) break;
    MenuChoice choice;
    choice.row = row;
    choice.first_col = c;
    int last = c;
    while (last + 1 <= out.right && IsChoiceFollow(Up(s, last + 1, row))) ++last;
    choice.last_col = last;
    // At column 1 there is no cell before the choice; its own first cell
    // stands in, so only a differing later character can become the trigger.
    const uint8_t before_attr = c > 1 ? s.attr(c - 1, row) : s.attr(c, row);
    int differing = 0;
    uint8_t other = 0;
    for (int k = c; k <= last; ++k) {
      uint8_t u = Up(s, k, row);
      if (choice.text.size() < kMaxChoiceText) choice.text.push_back(static_cast<char>(u));
      if (IsTriggerChar(u) && s.attr(k, row) != before_attr) {
        ++differing;
        other = u;
      }
    }
    choice.trigger = differing == 1 ? other : Up(s, c, row);
    out.choices.push_back(std::move(choice));
    c = last + 1;
  }
}

}  // namespace

bool FindMenuChoices(const ScreenView& screen, int left, int top, int right, int bottom,
                     MenuLayout& out) {
  out = MenuLayout{};
  out.horizontal = top == bottom;
  out.left = std::max(left, 1);
  out.top = std::max(top, 1);
  out.right = std::min(right, 80);
  out.bottom = std::min(bottom, screen.usable_rows());
  if (out.left > out.right || out.top > out.bottom) return false;
  if (out.horizontal) {
    FindHorizontal(screen, out);
  } else {
    for (int row = out.top; row <= out.bottom; ++row) {
      MenuChoice choice;
      if (FindRowChoice(screen, row, out.left, out.right, choice)) out.choices.push_back(std::move(choice));
    }
  }
  return !out.choices.empty();
}

}  // namespace zynex
