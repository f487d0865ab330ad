/*
 * Floats a rectangle of cells over the screen by keys or mouse and drops it elsewhere, together
 * with the data fields and the menu area that belong to it. Each command ends in Float, which
 * prepares a Floater, runs FloatLoop until a drop is accepted, then stamps the cells and updates
 * the fields and the menu area. Until it is stamped the block lives in the Floater and is drawn
 * over the view by a hook. The user may swap screens while it floats, so the field and menu steps
 * treat a block that has left its original screen separately.
 */
#include "designer/tools/float.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/keyreader.h"
#include "designer/core/settings.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/mouse_modes.h"
#include "runtime/screen/pointer_hidden.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/system.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/sqz.h"

namespace tessora {

namespace {

// kMove takes cells and fields away, kReplicate copies cells without fields, kCopyMove leaves the
// cells but takes the fields along, and kSubScreen floats cells supplied by the caller. Float
// indexes kModeTexts by these values, so both must keep the same order.
enum class Kind { kMove, kReplicate, kCopyMove, kSubScreen };

// Float holds this amount for the whole move, and TakeCarriedFields reserves it a second time.
// Each successful reserve needs its own release.
constexpr size_t kWorkArrayBytes = static_cast<size_t>(zynex::kMaxFields) * zynex::kFieldRecordSize;

Rect Work(const Designer& d) { return {1, d.screen.first_row(), d.screen.width, d.screen.last_row()}; }

bool Inside(const Rect& r, int col, int row) {
  return col >= r.left && col <= r.right && row >= r.top && row <= r.bottom;
}
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}
// Edges count as part of a rectangle, so columns 5 to 10 and 10 to 12 overlap when they share a
// row.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
Rect FromImage(const zynex::ImageRect& m) { return {m.left, m.top, m.right, m.bottom}; }
// A negative or large coordinate would wrap when narrowed to a byte, so FollowMenu first checks
// that the area lies on the working screen.
zynex::ImageRect ToImage(const Rect& r) {
  return {static_cast<uint8_t>(r.left), static_cast<uint8_t>(r.top), static_cast<uint8_t>(r.right),
          static_cast<uint8_t>(r.bottom)};
}

Point PositionOf(const zynex::FieldRecord& f) { return {f.col, f.row}; }

// The floating block with the screen under it.
class Floater {
 public:
  // The block starts exactly over its source. from_ stays fixed, so dx() and dy() give the whole
  // distance: from column 10, row 5 to column 15, row 3 is 5 and -2.
  Floater(Designer& d, Kind kind, const Rect& from) : d_(d), kind_(kind), from_(from) {
    w_ = from.right - from.left + 1;
    h_ = from.bottom - from.top + 1;
    left_ = from.left;
    top_ = from.top;
    cells_.assign(static_cast<size_t>(w_) * h_ * 2, 0);
    origin_display_ = d.on_display;
  }

  Rect rect() const { return {left_, top_, left_ + w_ - 1, top_ + h_ - 1}; }
  // Compares displays instead of remembering a swap, so swapping back makes it false again.
  bool carried() const { return d_.on_display != origin_display_; }
  int dx() const { return left_ - from_.left; }
  int dy() const { return top_ - from_.top; }
  // One flag per field of the origin screen's list, matched by index, so that list must keep its
  // order while the flags are in use.
  std::vector<bool>& moving() { return moving_; }

  // Takes screen coordinates, which must lie inside the block. In a block 10 wide, one row down
  // and two columns across is byte (10 + 2) * 2 = 24, the character, with its attribute after it.
  uint8_t* Cell(int col, int row) {
    return cells_.data() + (static_cast<size_t>(row - top_) * w_ + (col - left_)) * 2;
  }

  // Lifts the cells under the block from the screen.
  void Lift() {
    for (int row = top_; row < top_ + h_; ++row)
      for (int col = left_; col < left_ + w_; ++col) {
        uint8_t* c = Cell(col, row);
        c[0] = design::Char(col, row);
        c[1] = design::Attr(col, row);
      }
  }
  void SetCells(const std::vector<uint8_t>& cells) {
    std::copy_n(cells.begin(), std::min(cells.size(), cells_.size()), cells_.begin());
  }
  // Copies never carry field symbols.
  void BlankSymbols() {
    for (size_t i = 0; i < cells_.size(); i += 2)
      if (cells_[i] == kFieldSymbol) cells_[i] = ' ';
  }

  // The block's cells go into the design where it is (within the working
  // rows): it is dropped there, or leaves a copy there.
  void Stamp() {
    // A block may hang over an edge. Its cells outside are skipped, and are lost if it is dropped
    // there.
    const Rect w = Work(d_), b = rect();
    for (int row = std::max(b.top, w.top); row <= std::min(b.bottom, w.bottom); ++row)
      for (int col = std::max(b.left, w.left); col <= std::min(b.right, w.right); ++col) {
        const uint8_t* c = Cell(col, row);
        design::Put(col, row, c[0], c[1]);
      }
  }
  // The block over the view (the compose step's block overlay).
  void DrawOnView() {
    // Cells for which the view returns null are passed over. Only the view is written, so the
    // design keeps what lies under the block.
    const Rect w = Work(d_), b = rect();
    const ViewWindow view = WindowOf(d_);
    for (int row = std::max(b.top, w.top); row <= std::min(b.bottom, w.bottom); ++row)
      for (int col = std::max(b.left, w.left); col <= std::min(b.right, w.right); ++col)
        if (uint8_t* v = view.Cell(col, row)) {
          const uint8_t* c = Cell(col, row);
          v[0] = c[0];
          v[1] = c[1];
        }
  }

  // Moves the block to a new top-left corner.
  void MoveTo(int left, int top) {
    // The early return keeps a command that moves nothing from marking the design as modified.
    if (left == left_ && top == top_) return;
    left_ = left;
    top_ = top;
    ShowArrows();
    d_.MarkModified();
  }

  // Arrows on the status line for a block wholly off the screen.
  void ShowArrows() {
    const Rect w = Work(d_), b = rect();
    // With a right limit of 80, a block whose left edge is at 81 gets the right arrow, 26; one
    // still showing a single column gets a space.
    d_.view.arrow_across = b.left > w.right ? 26 : b.right < w.left ? 27 : ' ';
    d_.view.arrow_updown = b.bottom < w.top ? 24 : b.top > w.bottom ? 25 : ' ';
  }

  int w() const { return w_; }
  int h() const { return h_; }
  int left() const { return left_; }
  int top() const { return top_; }
  Kind kind() const { return kind_; }
  const Rect& from() const { return from_; }

 private:
  Designer& d_;
  Kind kind_;
  Rect from_;
  int w_ = 1, h_ = 1, left_ = 1, top_ = 1;
  int origin_display_ = 1;
  std::vector<uint8_t> cells_;
  std::vector<bool> moving_;
};

// The field list of the screen the block started on.
std::vector<zynex::FieldRecord>& OriginFields(Designer& d, const Floater& f) {
  return f.carried() ? d.other.fields : d.screen.fields;
}

// Blanks (keeping the attribute) the symbols of the moving fields on screen.
void BlankMovingSymbols(Designer& d, Floater& f) {
  // Once the block is carried, the flags no longer match the list of the screen on display.
  if (f.carried()) return;
  const std::vector<zynex::FieldRecord>& list = d.screen.fields;
  for (size_t i = 0; i < list.size() && i < f.moving().size(); ++i) {
    if (!f.moving()[i]) continue;
    const Point p = PositionOf(list[i]);
    if (design::Char(p.col, p.row) == kFieldSymbol) design::Put(p.col, p.row, ' ', design::Attr(p.col, p.row));
  }
}

// A length of 0 still takes up one cell, so the overlap test sees the field.
int FieldLength(const zynex::FieldRecord& f) { return std::max<int>(1, f.length); }

// Whether the block may be dropped where it is: never with a moving field on
// a staying field's cell; after a question when data areas overlap.
bool DropAllowed(Designer& d, Floater& f) {
  const std::vector<zynex::FieldRecord>& origin = OriginFields(d, f);
  const std::vector<zynex::FieldRecord>& here = d.screen.fields;
  bool overlap = false;
  for (size_t i = 0; i < origin.size() && i < f.moving().size(); ++i) {
    if (!f.moving()[i]) continue;
    const Point p = PositionOf(origin[i]);
    const Point to{p.col + f.dx(), p.row + f.dy()};
    const int len = FieldLength(origin[i]);
    for (size_t j = 0; j < here.size(); ++j) {
      // Fields moving together keep their distance from each other and need no test. On the other
      // screen every field is a staying one.
      if (!f.carried() && j < f.moving().size() && f.moving()[j]) continue;
      const Point s = PositionOf(here[j]);
      if (s == to) {
        Notice(d,
               "You cannot stop \"Moving\" here because;2 or more Data Fields start at the same location! "
               "CENTERTEXT");
        return false;
      }
      // A moving field of length 5 landing on column 10 covers 10 to 14; one staying at 14 with
      // length 3 overlaps it, since 10 <= 16 and 14 <= 14. The search goes on after an overlap,
      // because a later pair may share a start and forbid the drop.
      if (s.row == to.row && to.col <= s.col + FieldLength(here[j]) - 1 && s.col <= to.col + len - 1)
        overlap = true;
    }
  }
  if (!overlap) return true;
  return Ask(d, "The data areas from 2 or more Data Fields overlap!;Do you want to stop the move here? CENTERTEXT",
             "BUTTONS= No   Yes") == 'Y';
}

// The record's details written into the blank lines of a "NOT being kept"
// notice, in the form the Load command's notice uses.
std::string FieldDetails(const Designer& d, const zynex::FieldRecord& f) {
  // Positions are shown less this base. right pads on the left, so 7 at width 2 gets one space
  // before it, and a longer number is left whole.
  const int base = d.current.coord_base();
  const auto yn = [](uint8_t v) { return std::string(v ? "Y" : "N"); };
  const auto right = [](int n, size_t w) {
    std::string t = std::to_string(n);
    return t.size() < w ? std::string(w - t.size(), ' ') + t : t;
  };
  return ";Get Data Field:" + yn(f.get) + ";Variable Name.:" + f.name + ";Database Alias:" + f.alias +
         ";Picture Clause:" + f.picture + ";Blankfield....:" + yn(f.blank) + ";No Edit Field.:" + yn(f.no_edit) +
         ";Lower Range...:" + f.lower + ";Upper Range...:" + f.upper + ";Field Type....:" + f.type +
         ";Field Length..:" + std::to_string(f.length) + ";Field Decimals:" + std::to_string(f.decimals) +
         ";(Col, Row)....: (" + right(f.col - base, 2) + "," + right(f.row - base, 3) + ")";
}

// Fields that came with a block from the other screen join this screen's
// list; for a Move they leave the other one when all of them found room.
void TakeCarriedFields(Designer& d, Floater& f) {
  std::vector<zynex::FieldRecord>& from = d.other.fields;
  std::vector<zynex::FieldRecord>& to = d.screen.fields;
  bool all_kept = true;
  for (size_t i = 0; i < from.size() && i < f.moving().size(); ++i) {
    if (!f.moving()[i]) continue;
    zynex::FieldRecord moved = from[i];
    const Point p = PositionOf(moved);
    moved.col = static_cast<int16_t>(p.col + f.dx());
    moved.row = static_cast<int16_t>(p.row + f.dy());
    if (to.size() < static_cast<size_t>(zynex::kMaxFields)) {
      to.push_back(moved);
      continue;
    }
    all_kept = false;
    Notice(d, "The following Data Field is NOT being kept.;No more room for Data Fields! Maximum allowed = " +
                  std::to_string(zynex::kMaxFields) + ";" + FieldDetails(d, moved) + "; CENTERTEXT");
  }
  // If one field found no room, none is removed from the other screen, so no record is lost; those
  // already added are then on both screens.
  if (!all_kept || f.kind() == Kind::kCopyMove || f.kind() == Kind::kReplicate) return;
  if (!zynex::ReserveHeap(kWorkArrayBytes)) {
    Notice(d, "There is not enough memory to remove Data Fields from the other screen.");
    return;
  }
  std::vector<zynex::FieldRecord> kept;
  for (size_t i = 0; i < from.size(); ++i) {
    if (i < f.moving().size() && f.moving()[i]) {
      // Only the copies were shifted, so this is still the old position and leads to the symbol
      // left in the other screen's cells.
      const Point p = PositionOf(from[i]);
      if (p.col >= 1 && p.col <= kScreenWidth && p.row >= 1 && p.row <= kMaxRows) {
        uint8_t* cell = d.other.cells.data() + (static_cast<size_t>(p.row - 1) * kScreenWidth + (p.col - 1)) * 2;
        if (cell[0] == kFieldSymbol) cell[0] = ' ';
      }
      continue;
    }
    kept.push_back(from[i]);
  }
  from = std::move(kept);
  zynex::ReleaseHeap(kWorkArrayBytes);
}

// Deletes the fields whose position lies off the working screen, and
// blanks field symbols in the block that belong to no field (a field that
// was not kept).
void TidyFields(Designer& d, Floater& f) {
  // Must run after the fields have their new positions, since both the deletion and FieldAt go by
  // them. Deleting also shifts the list, so the flags in moving() cannot be used with it
  // afterwards.
  const Rect w = Work(d);
  std::vector<zynex::FieldRecord>& list = d.screen.fields;
  std::erase_if(list, [&](const zynex::FieldRecord& field) { return !Inside(w, field.col, field.row); });
  const Rect b = f.rect();
  for (int row = std::max(b.top, w.top); row <= std::min(b.bottom, w.bottom); ++row)
    for (int col = std::max(b.left, w.left); col <= std::min(b.right, w.right); ++col)
      if (design::Char(col, row) == kFieldSymbol && d.FieldAt(col, row) < 0)
        design::Put(col, row, ' ', design::Attr(col, row));
}

// The menu area follows a block that wholly contains it; one the block cut
// through is switched off.
void FollowMenu(Designer& d, Floater& f, const SubScreenBlock* sub) {
  if (f.kind() == Kind::kReplicate) return;
  ScreenState& s = d.screen;
  const Rect w = Work(d);
  // Whichever of the three sources the menu comes from, its coordinates are still those from
  // before the move, so a single shift below serves them all.
  bool shift = false;
  if (sub) {
    if (!sub->menu_defined) return;
    s.menu_defined = true;
    s.menu = sub->menu;
    s.bar_attr = sub->bar_attr;
    shift = true;
  } else if (f.carried()) {
    ScreenState& o = d.other;
    if (!o.menu_defined || !Contains(f.from(), FromImage(o.menu))) return;
    s.menu_defined = true;
    s.menu = o.menu;
    s.bar_attr = o.bar_attr;
    if (f.kind() != Kind::kCopyMove) {
      o.menu_defined = false;
      o.menu = {0, 0, 0, 0};
    }
    shift = true;
  } else if (s.menu_defined) {
    const Rect m = FromImage(s.menu);
    if (Contains(f.from(), m))
      shift = true;
    else if (Overlaps(f.from(), m))
      s.menu_defined = false;
  }
  if (!shift) return;
  const Rect m = FromImage(s.menu);
  // Columns 20 to 40 and rows 10 to 15, shifted by 5 and -2, become columns 25 to 45 and rows 8 to
  // 13.
  const Rect moved{m.left + f.dx(), m.top + f.dy(), m.right + f.dx(), m.bottom + f.dy()};
  if (!Contains(w, moved)) {
    // A menu area carried off the screen cannot be shown any more.
    s.menu_defined = false;
    s.menu = {0, 0, 0, 0};
    return;
  }
  s.menu = ToImage(moved);
  if (d.commands.Registered(kQuizBar)) d.commands.Run(d, kQuizBar);
}

// Clamped top row for a centred block: the formula's row, kept on the
// working rows when the block fits between them.
int CentredTop(const Rect& w, int h) {
  const int top = (w.bottom - h) / 2 + 1;
  // With rows 2 to 25 and h = 24 the formula gives 1, which the clamp raises to 2. A taller block
  // must return early, because std::clamp may not be given a low bound above the high one.
  if (h > w.bottom - w.top + 1) return top;
  return std::clamp(top, w.top, w.bottom - h + 1);
}

struct LoopOptions {
  const char* mode_text = "";
  bool drop_on_release = false;  // the block was lifted with a mouse drag
  uint8_t first = kNoCommand;    // a command read before the loop (the sub-screen notice's key)
};

// The floating-block loop: moves the block until it is dropped.
void FloatLoop(Designer& d, Tools&, Floater& f, LoopOptions opt, int& center_choice) {
  // held is the button's state at the last mouse event, and offset is the pointer's place within
  // the block. If the button is still down from the marking, the drag simply continues and its
  // release drops the block.
  bool held = d.mouse.enabled && zynex::LeftButtonDown();
  const bool drop_on_release = opt.drop_on_release || held;
  Point offset{f.w() / 2, f.h() / 2};
  bool place_pointer = !held;
  if (held) offset = {d.mouse.col - f.left(), d.mouse.row - f.top()};
  uint8_t pending = opt.first;
  for (;;) {
    const Rect w = Work(d);
    // After a key the pointer goes to the block's centre, kept on the screen, and offset is taken
    // from that clamped spot. After a mouse event the pointer must stay where the user has it.
    if (d.mouse.enabled && place_pointer) {
      const Point centre{std::clamp(f.left() + f.w() / 2, w.left, w.right),
                         std::clamp(f.top() + f.h() / 2, w.top, w.bottom)};
      zynex::SetMousePosition(centre.col, ScreenRowOf(d, centre.row));
      offset = {centre.col - f.left(), centre.row - f.top()};
    }
    place_pointer = true;
    MoveCursorTo(d, f.left(), f.top());
    // A command handed in is used once and then cleared, so the next round reads a new one.
    const uint8_t code = pending != kNoCommand ? pending : NextCommand(d);
    pending = kNoCommand;
    const Rect b = f.rect();
    int left = f.left(), top = f.top();
    bool drop = false;
    switch (code) {
      case kRight: case kScreenRight: case kTabRight: case kNextItem:
        // The test uses the block's near edge, so a step can take it just out of sight but no
        // further: with a right limit of 80, left stops at 81.
        if (b.left <= w.right) ++left;
        break;
      case kLeft: case kScreenLeft: case kTabLeft: case kLastItem:
        if (b.right >= w.left) --left;
        break;
      case kDown: case kScreenBottom:
        if (b.top <= w.bottom) ++top;
        break;
      case kUp: case kScreenTop:
        if (b.bottom >= w.top) --top;
        break;
      case kUlCorner: left = w.left; top = w.top; break;
      case kLlCorner: left = w.left; top = w.bottom - f.h() + 1; break;
      case kUrCorner: left = w.right - f.w() + 1; top = w.top; break;
      case kLrCorner: left = w.right - f.w() + 1; top = w.bottom - f.h() + 1; break;
      case kChangeFileName:  // C
      case kCenterText: {    // Ctrl-C
        int choice = 1;
        if (code == kChangeFileName) {
          zynex::SetMenuInitialChoice(center_choice);
          zynex::StringMenu(
              "Center [H]orizontally;Center [V]ertically;Move to [C]enter Screen HEADING = \"Center Where?\"");
          choice = zynex::MenuResult().choice;
          if (choice == 0) break;
          center_choice = choice;
        }
        // 1 centres across, 2 centres down and 3 does both; Ctrl-C goes straight to 1. A block 20
        // wide on 80 columns gets (80 - 20) / 2 + 1 = 31 and covers 31 to 50.
        if (choice != 2) left = (w.right - f.w()) / 2 + 1;
        if (choice != 1) top = CentredTop(w, f.h());
        break;
      }
      case kMouseClick: {
        place_pointer = false;
        const bool down = zynex::LeftButtonDown();
        // A new press fixes the grip, so the press itself moves nothing: left at 10 and the
        // pointer at 14 give 4, and dragging to 20 puts left at 16.
        if (down && !held) offset = {d.mouse.col - f.left(), d.mouse.row - f.top()};
        if (down) {
          left = d.mouse.col - offset.col;
          top = d.mouse.row - offset.row;
        } else if (held && drop_on_release) {
          // Without drop_on_release, letting go only ends the drag, and Enter or Esc has to drop
          // the block.
          drop = true;
        }
        held = down;
        break;
      }
      case kSwapScreens: {
        // A copy stays where it is on this screen; a moved block goes along.
        if (f.kind() == Kind::kReplicate || f.kind() == Kind::kCopyMove) f.Stamp();
        RedrawFieldSymbols(d);
        // Follows the redraw so that no symbol of a moving field stays on the screen being left.
        // The call after the swap matters when the block returns to its original screen.
        BlankMovingSymbols(d, f);
        d.MarkModified();
        SwapScreens(d);
        // Taken after the swap and before the block lands here.
        TakeSnapshot(d);
        BlankMovingSymbols(d, f);
        ShowPending(d, opt.mode_text);
        f.ShowArrows();
        break;
      }
      case kReplicate: case kCopyMove:
        // Another copy is left behind and the block floats on. For a moved block or a sub-screen
        // these commands do nothing.
        if (f.kind() == Kind::kReplicate || f.kind() == Kind::kCopyMove) {
          f.Stamp();
          d.MarkModified();
        }
        break;
      // Esc drops the block as well: a moved block has already left its place, so it has to be put
      // down somewhere.
      case kEnter: case kEscape:
        drop = true;
        break;
      default:
        break;
    }
    if (drop) {
      if (DropAllowed(d, f)) break;
      continue;
    }
    f.MoveTo(left, top);
  }
}

// Sets up the block for a marked rectangle and floats it; afterwards the
// fields, the cursor and the menu area follow the drop.
BlockDrop Float(Designer& d, Tools& t, Kind kind, const Rect& from, const SubScreenBlock* sub, bool by_drag) {
  // Comes before any change, so a failure leaves the design as it is.
  if (!zynex::ReserveHeap(kWorkArrayBytes)) {
    Notice(d, "There is not enough memory to Move the area.");
    return {};
  }
  static const char* const kModeTexts[] = {"MOVE BLOCK MODE                     ",
                                           "COPY BLOCK MODE                     ",
                                           "COPY (AND MOVE BLOCK) MODE          ",
                                           "MOVING NEW SCREEN                   "};
  LoopOptions opt;
  opt.mode_text = kModeTexts[static_cast<int>(kind)];
  opt.drop_on_release = by_drag;
  Floater f(d, kind, from);
  // Declared after f, so it is destroyed before the Floater that its lambda refers to.
  const HookSwap<void(Designer&)> overlay(d.hooks.block_overlay, [&f](Designer&) { f.DrawOnView(); });
  // The setting is 0 while the block floats, and the old value has to come back once the loop
  // ends.
  const uint8_t delay = d.settings.type_ahead_ms();
  d.settings.set_byte(kOffTypeAhead, 0);
  {
    std::vector<bool>& moving = f.moving();
    // For kReplicate the flags all stay false, which keeps its fields out of the later steps.
    moving.assign(d.screen.fields.size(), false);
    if (kind == Kind::kMove || kind == Kind::kCopyMove) {
      for (size_t i = 0; i < d.screen.fields.size(); ++i) {
        const Point p = PositionOf(d.screen.fields[i]);
        moving[i] = Inside(from, p.col, p.row);
      }
    } else if (kind == Kind::kSubScreen) {
      for (int i : sub->fields)
        if (i >= 0 && static_cast<size_t>(i) < moving.size()) moving[static_cast<size_t>(i)] = true;
    }
    switch (kind) {
      case Kind::kReplicate:
        f.Lift();
        f.BlankSymbols();
        break;
      case Kind::kCopyMove:
        f.Lift();
        f.BlankSymbols();
        BlankMovingSymbols(d, f);
        break;
      case Kind::kSubScreen:
        f.SetCells(sub->cells);
        break;
      case Kind::kMove: {
        // Lifting has to come before the fill, which wipes the source. The symbols stay in the
        // block, because the fields go with it.
        f.Lift();
        const uint8_t fill = MoveFillAttribute(d, from);
        design::Fill(from.left, from.top, from.right, from.bottom, ' ', fill);
        break;
      }
    }
    ShowPending(d, opt.mode_text);
  }
  if (kind == Kind::kSubScreen) {
    const uint8_t key = Ask(d,
                            "The Sub Screen is movable!;Press any Arrow Key to begin moving the screen, or,;"
                            "press Enter to \"drop\" the screen in its current location. CENTERTEXT",
                            "");
    // Key values from 128 on stand for a scan code plus 128. A key without a command counts as
    // Enter and tries to drop the block at once, while 0 lets the loop read its own first command.
    opt.first = key >= 128 ? CodeForScan(static_cast<uint8_t>(key - 128)) : CodeForChar(key);
    if (opt.first == kNoCommand && key != 0) opt.first = kEnter;
  }
  int center_choice = 1;
  FloatLoop(d, t, f, opt, center_choice);
  d.settings.set_byte(kOffTypeAhead, delay);
  f.Stamp();
  d.view.arrow_across = d.view.arrow_updown = ' ';

  BlockDrop res;
  res.dropped = true;
  res.at = f.rect();
  res.other_screen = f.carried();
  {
    if (f.carried()) {
      TakeCarriedFields(d, f);
    } else {
      // The records keep their old positions until the drop is accepted, because
      // BlankMovingSymbols and DropAllowed work from them.
      std::vector<zynex::FieldRecord>& list = d.screen.fields;
      for (size_t i = 0; i < list.size() && i < f.moving().size(); ++i) {
        if (!f.moving()[i]) continue;
        const Point p = PositionOf(list[i]);
        list[i].col = static_cast<int16_t>(p.col + f.dx());
        list[i].row = static_cast<int16_t>(p.row + f.dy());
      }
    }
    TidyFields(d, f);
  }
  const Rect w = Work(d);
  // The block's corner may lie off the screen, but the cursor may not.
  MoveCursorTo(d, std::clamp(f.left(), w.left, w.right), std::clamp(f.top(), w.top, w.bottom));
  FollowMenu(d, f, sub);
  zynex::ReleaseHeap(kWorkArrayBytes);
  RedrawFieldSymbols(d);
  ClearPending(d);
  d.MarkModified();
  return res;
}

// Marking, then the floating block.
void MarkAndFloat(Designer& d, Tools& t, Kind kind, uint8_t own, std::string_view pending) {
  ShowPending(d, pending);
  const Point start{d.screen.cursor_col, d.screen.cursor_row};
  // Read before the marking, as the button may be up by the time DefineArea returns.
  const bool by_drag = d.mouse.enabled && zynex::LeftButtonDown();
  const AreaResult area = DefineArea(d, t, {own, false, false}, SnapToBoxCorner(d, start));
  if (area.escaped()) {
    ClearPending(d);
    return;
  }
  // Comes after the marking, so an escaped one takes no snapshot.
  TakeSnapshot(d);
  const DataAreasOff areas(d);
  Float(d, t, kind, area.rect(), nullptr, by_drag);
}

}  // namespace

// Chooses the attribute for the gap a moved block leaves: that of the surroundings if the cells
// all round share one background, otherwise 07h. Neighbours off the working screen are ignored.
uint8_t MoveFillAttribute(const Designer& d, const Rect& r) {
  const Rect w = Work(d);
  if (r == w) return 0x07;
  // With bright backgrounds bit 7 belongs to the colour and is compared too; otherwise it means
  // blinking and is left out.
  const uint8_t mask = d.current.bright_backgrounds ? 0xF0 : 0x70;
  // The first of these neighbours on the working screen gives the background that the others must
  // match.
  const Point refs[] = {{r.left - 1, r.top}, {r.right, r.bottom + 1}, {r.right + 1, r.top}, {r.left, r.top - 1}};
  int ref_bg = -1;
  for (const Point& p : refs)
    if (Inside(w, p.col, p.row)) {
      ref_bg = design::Attr(p.col, p.row) & mask;
      break;
    }
  if (ref_bg < 0) return 0x07;
  uint8_t last = 0x07;
  bool same = true;
  auto look = [&](int col, int row) {
    if (!Inside(w, col, row)) return;
    const uint8_t a = design::Attr(col, row);
    if ((a & mask) != ref_bg) same = false;
    // Keeps the whole attribute, foreground included. Neighbours 1Eh and 17h agree on background
    // 10h, and the one looked at last is returned; a single 47h among them gives 07h.
    last = a;
  };
  for (int col = r.left - 1; col <= r.right + 1; ++col) look(col, r.top - 1);
  for (int row = r.top; row <= r.bottom; ++row) look(r.right + 1, row);
  for (int col = r.left - 1; col <= r.right + 1; ++col) look(col, r.bottom + 1);
  for (int row = r.top; row <= r.bottom; ++row) look(r.left - 1, row);
  return same ? last : 0x07;
}

void MoveArea(Designer& d, Tools& t) {
  MarkAndFloat(d, t, Kind::kMove, kMoveArea, "MOVE PENDING........................");
}
void ReplicateArea(Designer& d, Tools& t) {
  MarkAndFloat(d, t, Kind::kReplicate, kReplicate, "COPY PENDING........................");
}
void CopyMoveArea(Designer& d, Tools& t) {
  MarkAndFloat(d, t, Kind::kCopyMove, kCopyMove, "COPY (AND MOVE BLOCK) PENDING.......");
}

BlockDrop PlaceSubScreen(Designer& d, const SubScreenBlock& sub) {
  // The Status screen shows the mode text through the pending-action hook
  // while the block floats.
  Tools t;
  const Rect r = sub.rect;
  BlockDrop res;
  // A reversed rectangle or too few cells gives the default result without floating anything. A
  // block of 10 by 4 needs 80 bytes.
  if (r.left <= r.right && r.top <= r.bottom &&
      sub.cells.size() >= static_cast<size_t>(r.right - r.left + 1) * (r.bottom - r.top + 1) * 2)
    res = Float(d, t, Kind::kSubScreen, r, &sub, false);
  return res;
}

}  // namespace tessora
