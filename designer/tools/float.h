// The floating block: a lifted rectangle of cells, shown over the view, that
// the user carries over the working screen (and to the other screen) until it is dropped, with the
// data fields and the menu area that travel with it. Move Area, Replicate
// Area and Copy/Move Area run on it, and so does placing a sub-screen loaded
// from a file.
#pragma once

#include <cstdint>
#include <vector>

#include "designer/tools/area.h"
#include "runtime/screen/image.h"

namespace tessora {

class Designer;
struct Tools;

// A sub-screen loaded from a file, to be placed on the working screen.
struct SubScreenBlock {
  Rect rect;                   // where its cells lie at first (1-based, inclusive)
  std::vector<uint8_t> cells;  // its rows, top to bottom: character and attribute per cell
  std::vector<int> fields;     // indexes in d.screen.fields of the fields that came with it
  bool menu_defined = false;   // it brought a menu area, at `rect`'s place
  zynex::ImageRect menu{0, 0, 0, 0};
  uint8_t bar_attr = 0x70;
};

// Where a block ended.
struct BlockDrop {
  bool dropped = false;        // false: there was no memory for it and nothing changed
  Rect at;                     // its last position; may lie partly or wholly off the screen
  bool other_screen = false;   // it was carried to the other screen, which is now on display
};

// Shows the sub-screen at its rectangle, tells the user it is movable and
// lets them move it with the floating-block keys and the mouse until Enter,
// Esc or a mouse drop; its fields move with it, fields that end off the
// screen are deleted, and its menu area becomes the menu of the screen it
// was dropped on. The caller has put the fields into d.screen.fields.
BlockDrop PlaceSubScreen(Designer& d, const SubScreenBlock& sub);

// Move Area (M), Replicate Area (R) and Copy/Move Area (Shift-R): mark a
// rectangle, then float it.
void MoveArea(Designer& d, Tools& t);
void ReplicateArea(Designer& d, Tools& t);
void CopyMoveArea(Designer& d, Tools& t);

// The attribute Move fills the vacated rectangle with: the attribute of the
// ring of cells around it when the whole ring shares one background, else
// 07h (also for the whole working screen).
uint8_t MoveFillAttribute(const Designer& d, const Rect& r);

}  // namespace tessora
