// Finding the choices of a moving-bar menu from the characters and attributes
// on the screen. No list of choices is stored anywhere: a rectangle of text is
// the menu. Pure functions over a view of video memory, so they can be tested
// and fuzzed without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zynex {

// Read-only view of text video memory: rows of 80 cells, two bytes a cell
// (character, attribute).
struct ScreenView {
  const uint8_t* mem = nullptr;
  size_t size = 0;   // bytes available at mem
  int rows = 25;     // display rows in use

  // Rows the view really holds (never more than the bytes allow).
  int usable_rows() const;
  uint8_t ch(int col, int row) const;    // 1-based; caller keeps inside usable_rows()
  uint8_t attr(int col, int row) const;
};

struct MenuChoice {
  int row = 0;          // display row (1-based)
  int first_col = 0;    // first character of the choice
  int last_col = 0;     // horizontal: last character of the choice; vertical: the rectangle's right column
  uint8_t trigger = 0;  // upper-case trigger character
  std::string text;     // upper case, at most 80 characters
};

struct MenuLayout {
  bool horizontal = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // the rectangle, clipped to the screen
  std::vector<MenuChoice> choices;               // in screen order
};

inline constexpr size_t kMaxHorizontalChoices = 24;
inline constexpr size_t kMaxChoiceText = 80;

// Character classes of the finder (tested on the upper-case form).
bool IsChoiceStart(uint8_t c);        // vertical menus: 16, 33..168, 224..240
bool IsTriggerChar(uint8_t c);        // 33..168, 224..240
bool IsChoiceFollow(uint8_t c);       // horizontal, after the first: 33..175, 224..255

// Finds the choices in the rectangle (1-based, inclusive). A rectangle of one
// row is a horizontal menu, any taller one vertical. The rectangle is clipped
// to the screen; an empty or inverted one has no choices. Returns false when
// no choice was found (out.choices is then empty).
bool FindMenuChoices(const ScreenView& screen, int left, int top, int right, int bottom,
                     MenuLayout& out);

}  // namespace zynex
