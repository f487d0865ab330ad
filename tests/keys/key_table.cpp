/*
 * Models each key twice, as the bytes a terminal sends for it and as the BIOS code a PC keyboard
 * gives, and lets the input decoder show whether the first turns into the second. Markdown()
 * drives it: for each entry of Keys() it asks SentBy() for every terminal, and a cell with bytes
 * goes through Decodes(), which compares the decoder's event with BiosOf(). XtermStyle() is the
 * common encoding, and the other terminals handle their own exceptions first or adjust its result.
 * The key list is built once and the functions keep no other state, so the text is the same on
 * every run.
 */
#include "tests/keys/key_table.h"

#include <cstdio>

#include "platform/input_decoder.h"
#include "platform/machine.h"

namespace zynex::keys {

namespace {

using platform::InputDecoder;
using platform::InputEvent;

// The character goes in unshifted, so Shift-F is Ch('f', kShift, ...) and `?` is Ch('/', kShift,
// ...). The encoders below derive the shifted form by subtracting 32 or by the special case for
// '/', so a capital passed here would come out as another character.
Key Ch(char c, uint8_t mods, std::string used, std::string fallback = "") {
  return {Base::Char, c, 0, mods, std::move(used), std::move(fallback)};
}
// The number counts from 1, as printed on the key. The tables below index with n - 1 and do not
// check the range, and the longest of them ends at 12.
Key Fn(int n, uint8_t mods, std::string used, std::string fallback = "") {
  return {Base::F, 0, n, mods, std::move(used), std::move(fallback)};
}
Key K(Base b, uint8_t mods, std::string used, std::string fallback = "") {
  return {b, 0, 0, mods, std::move(used), std::move(fallback)};
}

// A char array cannot be added to a string literal, so most uses wrap it in std::string first. The
// text ends in a space because a menu path follows it directly.
const char kMenu[] = "the F10 menu: ";

}  // namespace

// The list is built by a lambda on the first call and then lives until the program ends, so
// callers may hold the reference and pointers into it. The order of the push_back calls is the
// order of the table's rows, and moving one changes the generated document.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> v;
    // Plain letters: the designer's letter commands and pellora's browser.
    static const char* const kLetters[26] = {
        "tessora: Color Chart", "tessora: Box", "tessora: Change File Name; pellora: alternative order",
        "tessora: DOS Shell", "tessora: Erase Area; pellora: extract", "tessora: Fill with Color",
        "tessora: New Data Field", "tessora: Horizontal Line; pellora: help", "tessora: Customize Tessora",
        "tessora: Join Intersections", "tessora: Pick a Database", "tessora: Load SQZ File; pellora: library information",
        "tessora: Move Area; pellora: mark", "tessora: Non-ASCII Chart", "tessora: Order Data Fields; pellora: options",
        "tessora: Paint Area", "tessora: Quiz Moving Bar", "tessora: Replicate Area",
        "tessora: Save Full Screen; pellora: shell", "tessora: Text Mode; pellora: top line",
        "tessora: Undo; pellora: update", "tessora: Vertical Line", "tessora: Walkabout Character",
        "tessora: EXIT (asks); pellora: leave", "tessora: Change Directory", "tessora: Zap Screen"};
    // The texts are matched to letters by position alone: index 0 is 'a' and index 25 is 'z'. A
    // text put in or taken out in the middle shifts the meaning of every letter after it.
    for (int i = 0; i < 26; ++i) v.push_back(Ch(static_cast<char>('a' + i), 0, kLetters[i]));
    v.push_back(Ch('f', kShift, "tessora: Fill with Character"));
    v.push_back(Ch('k', kShift, "tessora: List DBF Fields"));
    v.push_back(Ch('l', kShift, "tessora: Load Template File"));
    v.push_back(Ch('r', kShift, "tessora: Copy/Move Area"));
    v.push_back(Ch(' ', 0, "tessora: cursor right; pellora: mark"));
    v.push_back(Ch('/', 0, "tessora, pellora: help"));
    v.push_back(Ch('/', kShift, "tessora, pellora: help (`?`)"));
    const std::string alt_fallback =
        "Esc and the letter within ESCDELAY ms (set ESCDELAY=1000 to type it at ease); the F10 menu";
    // The letters not listed here have no Alt command and so get no row. Each pair takes the same
    // fallback text, since the way round does not depend on the letter.
    const std::pair<char, const char*> alts[] = {
        {'a', "Current Color"}, {'b', "Define Menu Area"}, {'c', "Coordinate System"}, {'e', "Erase Characters"},
        {'g', "Show Field Data"}, {'i', "Resize Screen"}, {'k', "Browse DBF Data"}, {'l', "Line Draw"},
        {'m', "Mono Emulation"}, {'o', "Review Field List"}, {'p', "Paint Background"}, {'q', "New Bar Color"},
        {'r', "Reset Defaults"}, {'s', "Save Sub-Screen"}, {'v', "Toggle Status"}, {'w', "Cover Area w/Character"},
        {'x', "EXIT (no confirmation)"}, {'z', "Clear Data Fields"}};
    for (const auto& [c, what] : alts) v.push_back(Ch(c, kAlt, std::string("tessora: ") + what, alt_fallback));
    // Two modifiers at once, so it cannot come from the loop above. In the xterm style it becomes
    // ESC and a capital L, and in kitty's protocol CSI 108;4u, where 4 is 1 + Shift 1 + Alt 2.
    v.push_back(Ch('l', kShift | kAlt, "tessora: Lines w/o Color", alt_fallback));
    // Ctrl-I and Ctrl-M are not in the list. Outside kitty's protocol they send bytes 9 and 13,
    // the same as Tab and Enter, and one byte cannot decode to both keys, so such a row would show
    // a cell that is not decoded.
    const std::pair<char, const char*> ctrls[] = {
        {'a', "data entry: word left"},
        {'b', "tessora: Show Menu Area"},
        {'c', "tessora: Center Text; data entry: last field"},
        {'d', "tessora: Delete Text; data entry: right"},
        {'e', "data entry: previous field"},
        {'f', "data entry: word right"},
        {'g', "tessora: Toggle Data Areas; data entry: delete"},
        {'k', "tessora: Create/Modify DBFs; data entry: start of entry"},
        {'l', "tessora: Left Justify Text; data entry: memo editor"},
        {'n', "data entry: next page"},
        {'o', "data entry: end of entry"},
        {'p', "tessora: Paint Data Fields; data entry: previous page"},
        {'q', "tessora: Test Menu; data entry: quit"},
        {'r', "tessora: Right Justify Text; data entry: first field"},
        {'s', "tessora: Save File Format; data entry: left"},
        {'t', "data entry: delete word"},
        {'u', "data entry: restore the entry"},
        {'v', "tessora: Position Status; data entry: insert on/off"},
        {'w', "tessora: Word Wrap; data entry: store and leave"},
        {'x', "data entry: next field"},
        {'y', "data entry: clear to the end"}};
    // Only Ctrl-B needs a way round, because tmux keeps it as its prefix and SentBy() returns no
    // bytes for it there. The other letters get an empty fallback, which Markdown() prints as a
    // dash.
    for (const auto& [c, what] : ctrls)
      v.push_back(Ch(c, kCtrl, what, c == 'b' ? std::string("under tmux: Ctrl-B twice; ") + kMenu + "Menus" : ""));
    // Indexed by n - 1 and used by both loops below, so a changed text here also changes the row
    // of the same key with Shift.
    static const char* const kF[10] = {"tessora, pellora: help", "tessora: Swap Screens", "tessora: Foreground Color",
                                       "tessora: Background Color", "tessora: Border Color",
                                       "tessora: Foreground Bright/Dim", "tessora: Bright or Blink Mode",
                                       "tessora: Bright/Blink On/Off", "tessora: Select Line Style",
                                       "tessora: the menu bar"};
    // n % 10 turns F10 into the digit 0, so its fallback starts with Esc 0, while F1 to F9 keep
    // their own digit. F1 and F10 have further ways round, which are added to the same text.
    for (int n = 1; n <= 10; ++n) {
      std::string fb = "tessora: Esc " + std::to_string(n % 10);
      if (n == 1) fb += ", `?` or `/`";
      if (n == 10) fb += " or the right mouse button";
      v.push_back(Fn(n, 0, kF[n - 1], fb));
    }
    // Only F3 to F9 have a stepping-down form. kShifted is indexed by n itself, not by n - 1,
    // because its first character belongs to the digit 0. For n = 3 it gives '#', the shifted 3 of
    // a US keyboard, and the row reads Esc `#` (Esc, then Shift-3).
    for (int n = 3; n <= 9; ++n) {
      static const char kShifted[] = ")!@#$%^&*(";
      v.push_back(Fn(n, kShift, std::string(kF[n - 1]) + ", stepping down",
                     std::string("tessora: Esc `") + kShifted[n] + "` (Esc, then Shift-" + std::to_string(n) + ")"));
    }
    v.push_back(Fn(10, kAlt, "tessora: Status", std::string(kMenu) + "System, Status"));
    v.push_back(Fn(10, kCtrl, "tessora: Misc Info", std::string(kMenu) + "System, Misc Info"));
    const std::string menus = "trovex, pellora: menu bar";
    v.push_back(K(Base::Up, 0, "cursor up; " + menus + "; data entry: previous field"));
    v.push_back(K(Base::Down, 0, "cursor down; " + menus + "; data entry: next field"));
    v.push_back(K(Base::Left, 0, "cursor left; trovex: menu bar; data entry: left"));
    v.push_back(K(Base::Right, 0, "cursor right; trovex: menu bar; data entry: right"));
    v.push_back(K(Base::Up, kShift, "tessora: Screen Top", std::string(kMenu) + "Cursor, Screen Top"));
    v.push_back(K(Base::Down, kShift, "tessora: Screen Bottom", std::string(kMenu) + "Cursor, Screen Bottom"));
    v.push_back(K(Base::Left, kShift, "tessora: Screen Left", std::string(kMenu) + "Cursor, Screen Left"));
    v.push_back(K(Base::Right, kShift, "tessora: Screen Right", std::string(kMenu) + "Cursor, Screen Right"));
    v.push_back(K(Base::Left, kCtrl, "tessora: Last Item", std::string(kMenu) + "Cursor, Last Item"));
    v.push_back(K(Base::Right, kCtrl, "tessora: Next Item", std::string(kMenu) + "Cursor, Next Item"));
    v.push_back(K(Base::Home, 0, "tessora: UL Corner; pellora: first screen; data entry: start of entry",
                  "data entry: Ctrl-K"));
    v.push_back(K(Base::End, 0, "tessora: LL Corner; pellora: last screen; data entry: end of entry",
                  "data entry: Ctrl-O"));
    v.push_back(K(Base::PgUp, 0, "tessora: UR Corner; pellora: five back; data entry: previous page",
                  "data entry: Ctrl-P"));
    v.push_back(K(Base::PgDn, 0, "tessora: LR Corner; pellora: five on; data entry: next page",
                  "data entry: Ctrl-N"));
    v.push_back(K(Base::Home, kCtrl, "data entry: memo editor", "Ctrl-L"));
    v.push_back(K(Base::End, kCtrl, "data entry: store and leave", "Ctrl-W"));
    v.push_back(K(Base::Ins, 0, "tessora: Toggle Insert; data entry: insert on/off", "data entry: Ctrl-V"));
    v.push_back(K(Base::Del, 0, "tessora: Delete; data entry: delete", "data entry: Ctrl-G"));
    v.push_back(K(Base::Tab, 0, "tessora: Tab Right; data entry: next field"));
    v.push_back(K(Base::Tab, kShift, "tessora: Tab Left; trovex: previous item; data entry: previous field",
                  std::string(kMenu) + "Cursor, Tab Left; data entry: Up or Ctrl-E"));
    v.push_back(K(Base::Enter, 0, "tessora: next row; menus: choose; data entry: next field"));
    v.push_back(K(Base::Esc, 0, "tessora: ESCape Activity; menus, data entry, pellora: leave"));
    v.push_back(K(Base::Backspace, 0, "tessora: cursor left; data entry: delete left"));
    // The position is fixed in three places that must agree: this text, the report bytes in
    // XtermStyle() and the zero-based column 4 and row 2 that Decodes() expects.
    v.push_back(K(Base::MouseSgr, 0, "left button press at column 5, row 3",
                  "the keyboard: every mouse command has a key or menu item"));
    v.push_back(K(Base::MouseX10, 0, "the same in the old form (terminals without SGR reports)",
                  "the keyboard: every mouse command has a key or menu item"));
    return v;
  }();
  return keys;
}

namespace {

// Char and F have no name here because KeyName() builds theirs from the character or the number
// before it would call this.
const char* BaseName(Base b) {
  switch (b) {
    case Base::Up: return "Up";
    case Base::Down: return "Down";
    case Base::Left: return "Left";
    case Base::Right: return "Right";
    case Base::Home: return "Home";
    case Base::End: return "End";
    case Base::PgUp: return "PgUp";
    case Base::PgDn: return "PgDn";
    case Base::Ins: return "Ins";
    case Base::Del: return "Del";
    case Base::Tab: return "Tab";
    case Base::Enter: return "Enter";
    case Base::Esc: return "Esc";
    case Base::Backspace: return "Backspace";
    case Base::MouseSgr: return "Mouse (SGR)";
    case Base::MouseX10: return "Mouse (X10)";
    default: return "";
  }
}

}  // namespace

// This is the expected side of the check in Decodes(), so a wrong code here shows up as a cell
// that is not decoded. For the key types it handles, the modifiers are returned as given, which
// keeps apart keys whose codes are equal.
Bios BiosOf(const Key& k) {
  const uint8_t m = k.mods;
  // With several modifiers held only one column counts: Ctrl wins over Alt, and Alt over Shift.
  // The arguments come in the order plain, Shift, Ctrl, Alt, which is not the order of the bits in
  // the enum.
  auto pick = [m](uint8_t plain, uint8_t shift, uint8_t ctrl, uint8_t alt) -> uint8_t {
    return (m & kCtrl) ? ctrl : (m & kAlt) ? alt : (m & kShift) ? shift : plain;
  };
  switch (k.base) {
    case Base::Char: {
      const uint8_t c = static_cast<uint8_t>(k.c);
      const platform::AsciiScan s = platform::ascii_scan(c);
      const bool letter = c >= 'a' && c <= 'z';
      // Alt gives character 0, so the scan code alone identifies the letter. This test comes
      // before Ctrl and Shift, so Shift-Alt-L has the same character and scan code as Alt-L and
      // differs only in mods.
      if (m & kAlt) return {0, s.scan, m};
      // The low five bits give the control code: 'b' is 0x62, and 0x62 & 0x1F is 2.
      if (m & kCtrl) return {static_cast<uint8_t>(c & 0x1F), s.scan, m};
      if (m & kShift) {
        // A letter drops by 32 to its capital, so 'f' (102) becomes 'F' (70), and '/' becomes '?'.
        // Any other character stays as it is.
        const uint8_t shifted = letter ? static_cast<uint8_t>(c - 32) : c == '/' ? '?' : c;
        return {shifted, s.scan, m};
      }
      return {c, s.scan, m};
    }
    case Base::F: {
      // F11 and F12 have codes of their own, away from the first ten. For F11 k.n - 10 is 1, which
      // gives 0x85 plain and 0x87, 0x89 and 0x8B with Shift, Ctrl and Alt.
      if (k.n > 10) return {0, pick(0x84 + k.n - 10, 0x86 + k.n - 10, 0x88 + k.n - 10, 0x8A + k.n - 10), m};
      const auto i = static_cast<uint8_t>(k.n - 1);
      // Each modifier has its own run of ten consecutive codes. Shift-F3 has i = 2 and gives 0x54
      // + 2 = 0x56, and Alt-F10 has i = 9 and gives 0x68 + 9 = 0x71.
      return {0, pick(0x3B + i, 0x54 + i, 0x5E + i, 0x68 + i), m};
    }
    // The plain and Shift columns are equal here and in the cursor keys below, so Up and Shift-Up
    // both give 0x48. Only mods separates them, which is why Decodes() has to compare the
    // modifiers too.
    case Base::Up: return {0, pick(0x48, 0x48, 0x8D, 0x98), m};
    case Base::Down: return {0, pick(0x50, 0x50, 0x91, 0xA0), m};
    case Base::Left: return {0, pick(0x4B, 0x4B, 0x73, 0x9B), m};
    case Base::Right: return {0, pick(0x4D, 0x4D, 0x74, 0x9D), m};
    case Base::Home: return {0, pick(0x47, 0x47, 0x77, 0x97), m};
    case Base::End: return {0, pick(0x4F, 0x4F, 0x75, 0x9F), m};
    case Base::PgUp: return {0, pick(0x49, 0x49, 0x84, 0x99), m};
    case Base::PgDn: return {0, pick(0x51, 0x51, 0x76, 0xA1), m};
    case Base::Ins: return {0, 0x52, m};
    case Base::Del: return {0, 0x53, m};
    // Shift-Tab has no character: it gives 0 with the scan code of Tab, where plain Tab gives 9.
    case Base::Tab: return {static_cast<uint8_t>(m & kShift ? 0 : 9), 0x0F, m};
    case Base::Enter: return {0x0D, 0x1C, m};
    case Base::Esc: return {0x1B, 0x01, m};
    case Base::Backspace: return {0x08, 0x0E, m};
    default: return {};
  }
}

namespace {

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4.
std::string Param(uint8_t mods) { return std::to_string(1 + mods); }

// The "CSI n ~" number of a function key (xterm's numbering).
int TildeNumber(int n) {
  // The numbering skips 16 and 22, so it cannot be computed from n. F5 is 15, F6 is 17 and F11 is
  // 23. n must lie between 1 and 12.
  static constexpr int kNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  return kNumbers[n - 1];
}

// The terminfo name of function key n with modifiers, as xterm's entries
// number them (kf13.. Shift, kf25.. Ctrl, kf37.. Ctrl-Shift, kf49.. Alt).
std::string FCap(int n, uint8_t mods) {
  int base = 0;
  // The modifiers are compared as a whole, not bit by bit, so a combination without a block of its
  // own gets an empty name, and the terminfo test then skips the cell. Shift-F3 becomes kf15 (12 +
  // 3) and Ctrl-F10 becomes kf34 (24 + 10).
  if (mods == kShift) base = 12;
  else if (mods == kCtrl) base = 24;
  else if (mods == (kCtrl | kShift)) base = 36;
  else if (mods == kAlt) base = 48;
  else if (mods != 0) return "";
  return "kf" + std::to_string(base + n);
}

// The xterm-style encoding xterm, tmux and VTE share (cursor keys in normal
// mode, as the console leaves them); `home_end` is what Home and End send.
Sent XtermStyle(const Key& k, bool tmux) {
  const uint8_t m = k.mods;
  const std::string esc = "\x1b";
  switch (k.base) {
    case Base::Char: {
      // Shift is taken to come only with a lower-case letter or '/'. The shifted character is also
      // what follows ESC when Alt is held.
      const char c = (m & kShift) ? (k.c == '/' ? '?' : static_cast<char>(k.c - 32)) : k.c;
      if (m & kAlt) return {esc + c, "", ""};
      if (m & kCtrl) return {std::string(1, static_cast<char>(k.c & 0x1F)), "", ""};
      return {std::string(1, c), "", ""};
    }
    case Base::F: {
      // F1 to F4 end in the letters P to S instead of a number. F3 is ESC O R when plain, and
      // Shift-F3 is ESC [1;2R, where 2 is the modifier parameter. The plain form starts with ESC
      // O, the modified one with ESC [.
      if (k.n <= 4) {
        const char f = static_cast<char>('P' + k.n - 1);
        if (m == 0) return {esc + "O" + f, FCap(k.n, m), ""};
        return {esc + "[1;" + Param(m) + f, FCap(k.n, m), ""};
      }
      const std::string n = std::to_string(TildeNumber(k.n));
      if (m == 0) return {esc + "[" + n + "~", FCap(k.n, m), ""};
      return {esc + "[" + n + ";" + Param(m) + "~", FCap(k.n, m), ""};
    }
    case Base::Up: case Base::Down: case Base::Left: case Base::Right: case Base::Home: case Base::End: {
      const char f = k.base == Base::Up ? 'A' : k.base == Base::Down ? 'B' : k.base == Base::Right ? 'C'
                     : k.base == Base::Left ? 'D' : k.base == Base::Home ? 'H' : 'F';
      // The name stays empty unless Shift alone or Ctrl alone is held. An empty name leaves the
      // bytes usable but takes the cell out of the terminfo comparison.
      std::string cap;
      if (m == kShift) cap = f == 'A' ? "kri" : f == 'B' ? "kind" : f == 'C' ? "kRIT" : f == 'D' ? "kLFT"
                             : f == 'H' ? "kHOM" : "kEND";
      if (m == kCtrl) cap = f == 'A' ? "kUP5" : f == 'B' ? "kDN5" : f == 'C' ? "kRIT5" : f == 'D' ? "kLFT5"
                            : f == 'H' ? "kHOM5" : "kEND5";
      // tmux sends numbered forms for plain Home and End, and its entry holds the same strings, so
      // they can name a capability. The plain keys handled on the next line cannot: their bytes
      // are the normal-mode ones, while terminfo lists the keypad-mode ones.
      if (m == 0 && tmux && (f == 'H' || f == 'F')) return {esc + (f == 'H' ? "[1~" : "[4~"), f == 'H' ? "khome" : "kend", ""};
      if (m == 0) return {esc + "[" + f, "", ""};
      return {esc + "[1;" + Param(m) + f, cap, ""};
    }
    case Base::PgUp: case Base::PgDn: case Base::Ins: case Base::Del: {
      const int n = k.base == Base::Ins ? 2 : k.base == Base::Del ? 3 : k.base == Base::PgUp ? 5 : 6;
      const char* plain = n == 2 ? "kich1" : n == 3 ? "kdch1" : n == 5 ? "kpp" : "knp";
      if (m == 0) return {esc + "[" + std::to_string(n) + "~", plain, ""};
      // With a modifier the number gains a parameter, so Ctrl-PgDn is ESC [6;5~. No capability is
      // named for these forms.
      return {esc + "[" + std::to_string(n) + ";" + Param(m) + "~", "", ""};
    }
    case Base::Tab: return m & kShift ? Sent{esc + "[Z", "kcbt", ""} : Sent{"\t", "", ""};
    case Base::Enter: return {"\r", "", ""};
    case Base::Esc: return {esc, "", ""};
    case Base::Backspace: return {"\x7f", "kbs", ""};
    case Base::MouseSgr: return {esc + "[<0;5;3M", "", ""};
    // The old report adds 32 to each value to keep it printable. The space is button 0, '%' (37)
    // is column 5 and '#' (35) is row 3, the same press as in the SGR form above.
    case Base::MouseX10: return {esc + "[M %#", "", "sent where SGR reports are off"};
  }
  return {};
}

// Keys the console cannot tell apart or keeps for itself return no bytes and a note, which
// Markdown() prints after the cross. Character keys, Enter, Esc and Backspace fall through to the
// common encoding at the end.
Sent Linux(const Key& k) {
  const uint8_t m = k.mods;
  const std::string esc = "\x1b";
  switch (k.base) {
    case Base::F: {
      if (m & kAlt) return {"", "", "switches to console " + std::to_string(k.n)};
      if (m & kCtrl) return {"", "", "sends nothing (default keymap)"};
      // The console's shifted function keys run on from F10, so Shift-F1 arrives as F11 and
      // Shift-F2 as F12. They are reported as another key instead of being given bytes.
      if (m == kShift && k.n <= 2) return {"", "", std::string("sends F1") + char('0' + k.n)};
      if (m == kShift) {
        // Starts at F3, hence the index n - 3, and skips 27 and 30. Shift-F3 sends ESC [25~ and is
        // named kf13 (n + 10), where the xterm entries call the same key kf15.
        static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
        return {esc + "[" + std::to_string(kShifted[k.n - 3]) + "~", "kf" + std::to_string(k.n + 10), ""};
      }
      // F1 to F5 have a second bracket and a letter, ESC [[A to ESC [[E. From F6 on the console
      // uses the same numbers as xterm.
      if (k.n <= 5) return {esc + "[[" + static_cast<char>('A' + k.n - 1), "kf" + std::to_string(k.n), ""};
      return {esc + "[" + std::to_string(TildeNumber(k.n)) + "~", "kf" + std::to_string(k.n), ""};
    }
    case Base::Up: case Base::Down: case Base::Left: case Base::Right:
      if (m & kAlt) return {"", "", "switches console"};
      if (m != 0) return {"", "", "sends the plain arrow"};
      return {esc + "[" + (k.base == Base::Up ? "A" : k.base == Base::Down ? "B" : k.base == Base::Right ? "C" : "D"),
              k.base == Base::Up ? "kcuu1" : k.base == Base::Down ? "kcud1" : k.base == Base::Right ? "kcuf1" : "kcub1",
              ""};
    case Base::Home: case Base::End: case Base::PgUp: case Base::PgDn: case Base::Ins: case Base::Del: {
      if (m != 0) return {"", "", "sends the plain key"};
      const int n = k.base == Base::Home ? 1 : k.base == Base::Ins ? 2 : k.base == Base::Del ? 3
                    : k.base == Base::End ? 4 : k.base == Base::PgUp ? 5 : 6;
      // Indexed by the number in the sequence, from 1 to 6; the empty first element only fills
      // index 0. The order therefore differs from that of the Base values.
      static const char* const kCaps[] = {"", "khome", "kich1", "kdch1", "kend", "kpp", "knp"};
      return {esc + "[" + std::to_string(n) + "~", kCaps[n], ""};
    }
    // Back tab is ESC and Tab here, which elsewhere would read as Alt-Tab. Decodes() sets a
    // decoder option for this terminal so that it counts as Shift-Tab.
    case Base::Tab: return m & kShift ? Sent{esc + "\t", "kcbt", ""} : Sent{"\t", "", ""};
    case Base::MouseSgr: case Base::MouseX10: return {"", "", "no mouse reports (GPM is not used)"};
    default: return XtermStyle(k, false);
  }
}

// The bytes are xterm's and only notes are added. A key that the terminal program may keep still
// shows its bytes and the decoder's verdict, with the note in brackets, because it does arrive
// once the shortcut is free.
Sent Vte(const Key& k) {
  Sent s = XtermStyle(k, false);
  if (k.base == Base::F && k.mods == 0 && (k.n == 1 || k.n == 10 || k.n == 11))
    s.note = "GNOME Terminal keeps it unless its shortcut is switched off";
  if (k.base == Base::F && k.mods == kShift && k.n == 10) s.note = "GNOME Terminal keeps it (context menu)";
  if (k.base == Base::F && k.mods == kCtrl) s.note = "some desktops keep it";
  if ((k.base == Base::PgUp || k.base == Base::PgDn) && k.mods == kCtrl) s.note = "GNOME Terminal keeps it (tabs)";
  return s;
}

// kitty with its keyboard protocol (flag 1, disambiguate): Esc, Ctrl and
// Alt with text keys come as CSI code ; modifiers u; the rest as xterm sends.
Sent Kitty(const Key& k) {
  const uint8_t m = k.mods;
  const std::string csi = "\x1b[";
  if (k.base == Base::Char && (m & (kCtrl | kAlt))) {
    // The code is that of the unshifted key, and Shift is carried by the parameter alone. Ctrl-B
    // is therefore ESC [98;5u, not the control byte 2.
    const int code = static_cast<uint8_t>(k.c);
    return {csi + std::to_string(code) + ";" + Param(m) + "u", "", ""};
  }
  if (k.base == Base::Esc) return {csi + "27u", "", ""};
  // F3 has to be caught before the next test, which would give it ESC [R, a form that shares its
  // final letter with the cursor position report. It sends ESC [13~ instead, and ESC [13;2~ with
  // Shift.
  if (k.base == Base::F && k.n == 3)
    return {csi + "13" + (m ? ";" + Param(m) : "") + "~", "", ""};
  if (k.base == Base::F && k.n <= 4 && m == 0) return {csi + static_cast<char>('P' + k.n - 1), "", ""};
  if (k.base == Base::Home && m == 0) return {csi + "H", "", ""};
  if (k.base == Base::End && m == 0) return {csi + "F", "", ""};
  Sent s = XtermStyle(k, false);
  // XtermStyle() names capabilities of xterm's entry, which do not describe the protocol. Clearing
  // the name keeps the terminfo test from looking it up in kitty's entry.
  s.cap.clear();
  return s;
}

// Makes the bytes readable inside a table cell. ESC is set off by spaces, so ESC [ A without its
// spaces prints as ESC [A, and the space left after a lone ESC is trimmed at the end. Control
// bytes appear as a caret and a letter, 2 as ^B, and a bar is escaped because it would end the
// cell.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == 0x1B) out += out.empty() || out.back() == ' ' ? "ESC " : " ESC ";
    else if (c == 0x7F) out += "^?";
    else if (c == '\t') out += "Tab";
    else if (c == '\r') out += "^M";
    else if (c < 0x20) out += std::string("^") + static_cast<char>(c + 64);
    else if (c == '|') out += "\\|";
    else out += static_cast<char>(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

// The final return is reached only for a value outside the enum. An empty name makes the terminfo
// test skip that terminal.
const char* TermType(Term t) {
  switch (t) {
    case Term::Xterm: return "xterm-256color";
    case Term::Tmux: return "tmux-256color";
    case Term::Linux: return "linux";
    case Term::Vte: return "vte-256color";
    case Term::Kitty: return "xterm-kitty";
  }
  return "";
}

const char* TermTitle(Term t) {
  switch (t) {
    case Term::Xterm: return "xterm";
    case Term::Tmux: return "tmux";
    case Term::Linux: return "Linux console";
    case Term::Vte: return "VTE";
    case Term::Kitty: return "kitty protocol";
  }
  return "";
}

std::string KeyName(const Key& k) {
  std::string name;
  // `?` is shown as a character of its own, so it takes no Shift prefix. For the other keys the
  // prefixes come in the fixed order Shift, Ctrl, Alt, as in Shift-Alt-L.
  if (k.mods & kShift && !(k.base == Base::Char && k.c == '/')) name += "Shift-";
  if (k.mods & kCtrl) name += "Ctrl-";
  if (k.mods & kAlt) name += "Alt-";
  if (k.base == Base::Char) {
    if (k.c == ' ') return name + "Space";
    if (k.c == '/') return k.mods & kShift ? "`?`" : "`/`";
    return name + static_cast<char>(k.c - 32);
  }
  if (k.base == Base::F) return name + "F" + std::to_string(k.n);
  return name + BaseName(k.base);
}

Sent SentBy(Term t, const Key& k) {
  switch (t) {
    case Term::Xterm: return XtermStyle(k, false);
    case Term::Tmux: {
      // Only the exact Ctrl-B is held back. The result has no bytes, so the tests skip it and the
      // table shows a cross with this note.
      if (k.base == Base::Char && k.c == 'b' && k.mods == kCtrl) return {"", "", "tmux's prefix"};
      Sent s = XtermStyle(k, true);
      if (k.base == Base::MouseX10) s.note = "sent where SGR reports are off";
      return s;
    }
    case Term::Linux: return Linux(k);
    case Term::Vte: return Vte(k);
    case Term::Kitty: return Kitty(k);
  }
  return {};
}

// A new decoder is made for each call, so nothing left over from one cell can affect the next. An
// event of another kind, a second event or no event at all counts as not decoded.
bool Decodes(Term t, const Key& k, const std::string& bytes) {
  InputDecoder::Options opt;
  opt.esc_tab_is_back_tab = t == Term::Linux;  // its terminfo kcbt is Esc Tab
  InputDecoder d(opt);
  d.feed(bytes);
  // All the input is in at this point and no timer runs here. flush() tells the decoder that
  // nothing more follows, which matters for a lone ESC, since that byte also begins the longer
  // sequences.
  d.flush();
  InputEvent ev;
  if (!d.next(ev)) return false;
  InputEvent extra;
  if (d.next(extra)) return false;  // one key, one event
  // Mouse reports have no BIOS code, so they are judged by position and button instead. Reports
  // count from 1 and the event from 0: column 5 and row 3 become 4 and 2.
  if (k.base == Base::MouseSgr || k.base == Base::MouseX10)
    return ev.kind == InputEvent::Mouse && ev.col == 4 && ev.row == 2 && ev.buttons == 1;
  if (ev.kind != InputEvent::Key) return false;
  const Bios want = BiosOf(k);
  // The decoder's shift state is folded into the table's three bits, with either Shift key
  // counting as Shift. The comparison is exact, so a missing modifier and an extra one both fail.
  uint8_t got = 0;
  if (ev.shift & (platform::kShiftLeft | platform::kShiftRight)) got |= kShift;
  if (ev.shift & platform::kShiftCtrl) got |= kCtrl;
  if (ev.shift & platform::kShiftAlt) got |= kAlt;
  return ev.ch == want.ch && ev.scan == want.scan && got == want.mods;
}

// The result is compared byte for byte with docs/keys.md by the --check mode of keys_md, so any
// change to the wording, the key list or the decoder's behaviour means that the file has to be
// generated again.
std::string Markdown() {
  std::string md =
      "# Keys on each terminal\n"
      "\n"
      "<!-- Made by tests/keys/keys_md (the test keys_md_matches_the_decoder fails when this file differs);\n"
      "     regenerate with: build/tests/keys_md > docs/keys.md -->\n"
      "\n"
      "Every key the kit's programs act on (tessora, pellora, trovex's menus, the data entry engine) and\n"
      "what each terminal sends for it. A cell shows the bytes, the terminfo capability that holds them\n"
      "where the terminal's entry has the key (xterm-256color, tmux-256color, linux, vte-256color; kitty's\n"
      "protocol has no terminfo), and ✓ when the input decoder turns them into the key. ✗ marks a key the\n"
      "terminal cannot send, or sends as another key; the last column gives the way round.\n"
      "\n"
      "- The console leaves the cursor keys in normal mode, so terminals send `ESC [ A` where terminfo's\n"
      "  keypad-mode strings have `ESC O A`; the decoder takes both.\n"
      "- Alt is Esc before the key (xterm with `metaSendsEscape`, the distributions' default; the Linux\n"
      "  console's default Meta mode). Where no Meta key exists, Esc typed just before the key within\n"
      "  `ESCDELAY` milliseconds counts as Alt.\n"
      "- tmux runs with its defaults (`xterm-keys on`); its prefix Ctrl-B reaches the program when typed\n"
      "  twice. kitty sends xterm's forms until a program asks for its keyboard protocol; the kitty column\n"
      "  is what it sends with the protocol on (Esc, and Ctrl and Alt with a text key as `CSI code ; m u`),\n"
      "  and its release reports are dropped.\n"
      "- The Linux console has no mouse reports (GPM is not used): every mouse command has a key or a menu\n"
      "  item. Every other column reports the mouse in the SGR form (1006), the old X10 form where that is off.\n"
      "- **The prefix.** In tessora every command is in the F10 menu, and Esc then a digit is a function\n"
      "  key: Esc `1` … Esc `9` are F1 … F9, Esc `0` is F10 (the menu bar); Esc then a shifted digit\n"
      "  (`!` … `(`) is Shift with that function key. The help pages say so.\n"
      "\n"
      "| Key | Used for |";
  for (Term t : kTerms) md += std::string(" ") + TermTitle(t) + " |";
  // The separator row needs one group for each heading: two for the key and its use, one for each
  // terminal in kTerms, and one for the way round. A terminal added to kTerms gets its column in
  // all three places by itself.
  md += " Way round |\n|---|---|";
  for (size_t i = 0; i < std::size(kTerms); ++i) md += "---|";
  md += "---|\n";
  for (const Key& k : Keys()) {
    md += "| " + KeyName(k) + " | " + k.used + " |";
    for (Term t : kTerms) {
      const Sent s = SentBy(t, k);
      std::string cell;
      // Empty bytes mean that the key cannot be sent, so nothing is decoded and the note becomes
      // the reason. Otherwise the note is only a remark after the verdict.
      if (s.bytes.empty()) {
        cell = "✗ " + s.note;
      } else {
        cell = "`" + Shown(s.bytes) + "`";
        if (!s.cap.empty()) cell += " " + s.cap;
        cell += Decodes(t, k, s.bytes) ? " ✓" : " ✗ not decoded";
        if (!s.note.empty()) cell += " (" + s.note + ")";
      }
      md += " " + cell + " |";
    }
    md += " " + (k.fallback.empty() ? std::string("—") : k.fallback) + " |\n";
  }
  return md;
}

}  // namespace zynex::keys
