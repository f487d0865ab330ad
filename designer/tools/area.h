// The rectangle-marking routine every area command uses, the two ways an
// area is found without marking (a box's opposite corner, the enclosed
// area of the fill commands) and the box-part test.
#pragma once

#include <cstdint>
#include <string_view>

#include "designer/core/compose.h"

namespace tessora {

class Designer;
struct Tools;

struct Point {
  int col = 1, row = 1;
  bool operator==(const Point&) const = default;
};

// A normalised rectangle, 1-based and inclusive.
struct Rect {
  int left = 1, top = 1, right = 1, bottom = 1;
  bool operator==(const Rect&) const = default;
};

Rect Normalise(Point a, Point b);

// Area definition display methods (the configuration byte).
enum AreaMethod : uint8_t { kOutline = 0, kReverse = 1, kAnchor = 2 };


struct AreaRequest {
  uint8_t own = 0;            // the command's own code, a terminator with Esc and Enter
  bool centring = false;      // Box, Horizontal Line and Vertical Line
  bool outline = false;       // an outline even where reverse video is configured (Box)
};

struct AreaResult {
  Point anchor, free;
  uint8_t end = 0;            // the terminating code
  bool escaped() const;
  Rect rect() const { return Normalise(anchor, free); }
};

// Lets the user mark a rectangle from the cursor (the anchor) to a free
// corner that starts at `free_start`. The cursor ends on the free corner,
// or on the anchor after Escape; the screen is as it was.
AreaResult DefineArea(Designer& d, Tools& t, const AreaRequest& req, Point free_start);

// The opposite corner of a box whose corner lies under `anchor`, or the
// anchor itself when there is none.
Point SnapToBoxCorner(const Designer& d, Point anchor);

// The rectangle around `at` bounded by box characters on its row and column.
Rect FindEnclosedArea(const Designer& d, Point at);

// Box-drawing and block characters, and the data-area fill character while
// data areas show.
bool IsBoxPart(const Designer& d, int col, int row);

// Shows and clears the pending-action text on the status line.
void ShowPending(Designer& d, std::string_view text);
void ClearPending(Designer& d);

}  // namespace tessora
