// The modern layer's guards for the runtime's stacks, and its menus and
// message boxes that return their answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zynex {

// Saves the rectangle (1-based, inclusive) on the window stack and puts it
// back when it goes out of scope, with any window pushed above it and left
// there. Throws Error (217) inside a Session when memory is short.
class WindowScope {
 public:
  WindowScope(int left, int top, int right, int bottom);
  ~WindowScope();
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;

 private:
  size_t depth_;
};

// Saves the data entry colours (say, get, edit and text) and puts them back.
class ColourScope {
 public:
  ColourScope();
  ~ColourScope();
  ColourScope(const ColourScope&) = delete;
  ColourScope& operator=(const ColourScope&) = delete;

 private:
  size_t depth_;
};

// Parks the mouse state and zones (PushMouse) and takes them back
// (PopMouse), so the owner can add and activate zones of its own. Throws
// Error (217) inside a Session when memory is short.
class MouseScope {
 public:
  MouseScope();
  ~MouseScope();
  MouseScope(const MouseScope&) = delete;
  MouseScope& operator=(const MouseScope&) = delete;

 private:
  size_t depth_;
};

// Runs a string menu ("[N]ew;[O]pen;E[x]it" with the directives of
// StringMenu) and returns the item chosen, 1 for the first, 0 for Esc.
int Choose(std::string_view menu);

// Shows a message box ("line;line" with the directives of MessageBox) and
// returns its answer: with options "BUTTONS= Yes No" the hot letter of the
// button ('Y', 'N'), 27 for Esc; with a list of keys ("YN") the key pressed,
// upper case; with "" any key, returned.
uint8_t Ask(std::string_view message, std::string_view options);

}  // namespace zynex
