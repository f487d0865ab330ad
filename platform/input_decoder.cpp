#include "platform/input_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace zynex::platform {

namespace {

// Modifier bits as xterm encodes them (parameter - 1); Meta counts as Alt.
enum : uint8_t { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

uint8_t decode_modifier(int m) {
  if (m < 2) return 0;
  const int bits = m - 1;
  uint8_t mods = static_cast<uint8_t>(bits & 7);
  if (bits & 8) mods |= kModAlt;
  return mods;
}

uint8_t shift_flags_of(uint8_t mods) {
  uint8_t f = 0;
  if (mods & kModShift) f |= kShiftLeft;
  if (mods & kModCtrl) f |= kShiftCtrl;
  if (mods & kModAlt) f |= kShiftAlt;
  return f;
}

// Extended keys and their scan codes plain, with Shift, with Ctrl, with Alt.
enum ExtKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCenter,
};
struct ExtScans { uint8_t plain, shift, ctrl, alt; };
constexpr std::array<ExtScans, 23> kExtScans = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x4C, 0x4C, 0x8F, 0x4C},
}};

// Key of "CSI n ~" by n, -1 when n names no key. The Linux console and rxvt
// send Shift-F3 to Shift-F10 as keys 25 to 34 (Shift-F1 and Shift-F2 are
// F11 and F12 there); `mods` gets Shift for those.
int tilde_key(int n, uint8_t& mods) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return kF6 + (n - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: break;
  }
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kShifted[i] != n) continue;
    mods |= kModShift;
    return kF3 + i;
  }
  return -1;
}

// Key of a final letter shared by CSI and SS3 forms, -1 for none.
int letter_key(char f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'E': case 'G': return kCenter;  // G: the Linux console's keypad 5
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return -1;
  }
}

// rxvt's arrows with a modifier end in a lower-case letter: a b c d for up,
// down, right, left (Shift after CSI, Ctrl after SS3).
int rxvt_arrow(char f) { return f == 'a' ? kUp : f == 'b' ? kDown : f == 'c' ? kRight : kLeft; }

constexpr std::string_view kPasteEnd = "\x1b[201~";

// Length of the escape sequence that starts pasted text at s[0] (an Esc), or
// 0 when more bytes are needed. A control character ends the sequence
// without being part of it, so a line break after a cut sequence still
// counts.
size_t pasted_escape_length(std::string_view s, size_t char_length) {
  constexpr size_t kMaxLength = 64;
  if (s.size() < 2) return 0;
  const auto c = static_cast<uint8_t>(s[1]);
  if (c == '[' || c == 'O') {
    // CSI: parameters and intermediates, then a final byte. SS3: an optional
    // modifier, then one final byte.
    auto inside = [c](uint8_t b) {
      return c == '[' ? b >= 0x20 && b <= 0x3F : (b >= '0' && b <= '9') || b == ';';
    };
    size_t i = 2;
    while (i < s.size() && inside(static_cast<uint8_t>(s[i]))) {
      if (i >= kMaxLength) return i;  // runaway sequence
      ++i;
    }
    if (i >= s.size()) return 0;
    const auto f = static_cast<uint8_t>(s[i]);
    return f >= 0x40 && f <= 0x7E ? i + 1 : i;
  }
  if (c < 0x20 || c == 0x7F) return 1;  // the Esc alone
  // Esc and a character, as Alt with that character sends.
  return char_length == 0 ? 0 : 1 + char_length;
}

}  // namespace

AsciiScan ascii_scan(uint8_t c) {
  static constexpr uint8_t kLetterScans[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // Unshifted and shifted character of each remaining key, with its scan code.
  static constexpr struct { char plain, shifted; uint8_t scan; } kKeys[] = {
      {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
      {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09},
      {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C}, {'=', '+', 0x0D},
      {'[', '{', 0x1A}, {']', '}', 0x1B}, {';', ':', 0x27}, {'\'', '"', 0x28},
      {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
      {'/', '?', 0x35}, {' ', ' ', 0x39},
  };
  if (c >= 'a' && c <= 'z') return {kLetterScans[c - 'a'], false};
  if (c >= 'A' && c <= 'Z') return {kLetterScans[c - 'A'], true};
  for (const auto& k : kKeys) {
    if (static_cast<uint8_t>(k.plain) == c) return {k.scan, false};
    if (static_cast<uint8_t>(k.shifted) == c) return {k.scan, true};
  }
  return {};
}

void InputDecoder::reset() {
  buf_.clear();
  events_.clear();
  buttons_ = 0;
  paste_ = false;
  paste_cr_ = false;
  refused_ = 0;
}

bool InputDecoder::next(InputEvent& ev) {
  if (events_.empty()) return false;
  ev = events_.front();
  events_.pop_front();
  return true;
}

void InputDecoder::feed(std::string_view bytes) {
  buf_.append(bytes);
  size_t pos = 0;
  while (pos < buf_.size()) {
    const size_t n = parse_one(std::string_view(buf_).substr(pos), false);
    if (n == 0) break;
    pos += n;
  }
  buf_.erase(0, pos);
}

void InputDecoder::flush() {
  size_t pos = 0;
  while (pos < buf_.size()) pos += parse_one(std::string_view(buf_).substr(pos), true);
  buf_.clear();
}

size_t InputDecoder::parse_one(std::string_view s, bool final) {
  if (paste_) return parse_paste(s, final);
  if (s[0] == '\x1b') return parse_escape(s, final);
  return parse_char(s, 0, false, final);
}

size_t InputDecoder::parse_escape(std::string_view s, bool final) {
  if (s.size() == 1) {
    if (!final) return 0;
    emit_char(0x1B, 0);
    return 1;
  }
  const char c = s[1];
  if (c == '[' || c == 'O') {
    const size_t r = c == '[' ? parse_csi(s, 2, false) : parse_ss3(s, 2, false);
    if (r || !final) return r;
    // Cut short: Esc with only the introducer is what Alt-[ and Alt-O send.
    if (s.size() == 2) emit_char(static_cast<uint8_t>(c), kModAlt);
    return s.size();
  }
  if (c == '\x1b') {
    // Esc before a complete key sequence is Alt with that key; otherwise the
    // first Esc stands alone.
    if (s.size() == 2 && !final) return 0;
    if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
      const size_t r = s[2] == '[' ? parse_csi(s, 3, true) : parse_ss3(s, 3, true);
      if (r) return r;
      if (!final) return 0;
    }
    emit_char(0x1B, 0);
    return 1;
  }
  return parse_char(s, 1, true, final);
}

size_t InputDecoder::parse_csi(std::string_view s, size_t start, bool alt) {
  constexpr size_t kMaxLength = 64;
  size_t i = start;
  if (i >= s.size()) return 0;
  if (s[i] == '[') {
    // Linux console F1-F5: ESC [ [ A..E.
    if (i + 1 >= s.size()) return 0;
    const char f = s[i + 1];
    if (f >= 'A' && f <= 'E') emit_ext(kF1 + (f - 'A'), alt ? kModAlt : 0);
    return i + 2;
  }
  if (s[i] == 'M') {
    // Legacy mouse report: three bytes, each offset by 32.
    if (i + 3 >= s.size()) return 0;
    const int b = static_cast<uint8_t>(s[i + 1]) - 32;
    const int x = static_cast<uint8_t>(s[i + 2]) - 32;
    const int y = static_cast<uint8_t>(s[i + 3]) - 32;
    mouse_report(b, x, y, (b & 3) == 3 && !(b & 32));
    return i + 4;
  }
  char prefix = 0;
  if (s[i] == '<' || s[i] == '>' || s[i] == '?' || s[i] == '=') prefix = s[i++];
  constexpr int kMaxParams = 8;
  int p[kMaxParams] = {};
  int n = 0;
  // Sub-parameters after ":" are skipped, except the first one of the
  // modifier: kitty's event type (1 press, 2 repeat, 3 release).
  int sub = 0;
  int event = 1;
  bool any = false;
  for (; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      if (sub == 0 && n < kMaxParams && p[n] < 100000) p[n] = p[n] * 10 + (ch - '0');
      if (sub == 1 && n == 1) event = std::min(event * 10 + (ch - '0'), 100);
      any = true;
    } else if (ch == ';') {
      if (n < kMaxParams) ++n;
      sub = 0;
      any = true;
    } else if (ch == ':') {
      if (++sub == 1 && n == 1) event = 0;
    } else if (ch < 0x30 || ch > 0x3F) {
      break;
    }
    if (i - start > kMaxLength) return i;  // runaway sequence: drop it
  }
  const int count = any ? (n < kMaxParams ? n + 1 : kMaxParams) : 0;
  if (prefix == 0 && i < s.size() && s[i] == '$') {
    // rxvt's Shift form of a "~" key; no report the console asks for ends so.
    csi_key('$', p, count, alt, event);
    return i + 1;
  }
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;  // intermediates
  if (i >= s.size()) return i - start > kMaxLength ? i : 0;
  const char f = s[i];
  if (f < 0x40 || f > 0x7E) return i;  // malformed: drop what came before
  if (prefix == '<') {
    if ((f == 'M' || f == 'm') && count >= 3) mouse_report(p[0], p[1], p[2], f == 'm');
  } else if (prefix == 0) {
    csi_key(f, p, count, alt, event);
  }
  return i + 1;
}

size_t InputDecoder::parse_ss3(std::string_view s, size_t start, bool alt) {
  size_t i = start;
  int m = 0;
  // Some terminals put a modifier digit between "O" and the final letter.
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
    if (s[i] != ';' && m < 100) m = m * 10 + (s[i] - '0');
    if (s[i] == ';') m = 0;
    ++i;
  }
  if (i >= s.size()) return 0;
  const char f = s[i];
  const uint8_t mods = static_cast<uint8_t>(decode_modifier(m) | (alt ? kModAlt : 0));
  const int key = letter_key(f);
  if (key >= 0) {
    emit_ext(key, mods);
  } else if (f >= 'a' && f <= 'd') {
    emit_ext(rxvt_arrow(f), static_cast<uint8_t>(mods | kModCtrl));
  } else if (f == 'M') {
    emit_char(0x0D, mods);  // keypad Enter
  } else if (f >= 'j' && f <= 'y') {
    // Keypad in application mode: * + , - . / 0..9.
    emit_char(static_cast<char32_t>("*+,-./0123456789"[f - 'j']), mods);
  } else if (f == 'X') {
    emit_char('=', mods);
  }
  return i + 1;
}

// One character in the terminal's character set: UTF-8, or one byte of a
// single-byte set.
size_t InputDecoder::char_at(std::string_view s, size_t at, char32_t& cp) const {
  if (opt_.charset == Charset::Utf8) return utf8_at(s, at, cp);
  const int32_t c = charset_decode(opt_.charset, static_cast<uint8_t>(s[at]));
  cp = c < 0 ? kBadUtf8 : static_cast<char32_t>(c);
  return 1;
}

size_t InputDecoder::parse_char(std::string_view s, size_t at, bool alt, bool final) {
  char32_t cp;
  const size_t len = char_at(s, at, cp);
  if (len == 0) return final ? s.size() : 0;
  const uint8_t mods = alt ? kModAlt : 0;
  if (cp == kBadUtf8) {
    // A stray byte is dropped; after Esc the Esc still counts.
    if (alt) emit_char(0x1B, 0);
    return at + 1;
  }
  if (alt && cp == '\t' && opt_.esc_tab_is_back_tab) emit_char(0x09, kModShift);
  else if (cp < 0x20 || cp == 0x7F) control_byte(static_cast<uint8_t>(cp), mods);
  else emit_char(cp, mods);
  return at + len;
}

// Pasted text is text only: it ends at the end marker, and an escape
// sequence inside it is dropped whole, so a paste never acts as a cursor,
// function or command key.
size_t InputDecoder::parse_paste(std::string_view s, bool final) {
  if (s[0] == '\x1b') {
    if (s.substr(0, kPasteEnd.size()) == kPasteEnd) {
      paste_ = false;
      return kPasteEnd.size();
    }
    char32_t cp;
    const size_t n = pasted_escape_length(s, s.size() < 2 ? 0 : char_at(s, 1, cp));
    if (n || !final) return n;
    return s.size();
  }
  char32_t cp;
  const size_t len = char_at(s, 0, cp);
  if (len == 0) return final ? s.size() : 0;
  if (cp != kBadUtf8) paste_char(cp);
  return len;
}

void InputDecoder::paste_char(char32_t cp) {
  const bool after_cr = paste_cr_;
  paste_cr_ = cp == '\r';
  if (cp == '\r' || (cp == '\n' && !after_cr)) emit_char(0x0D, 0);  // CR LF is one line end
  else if (cp == '\t') emit_char(' ', 0);  // Tab would move between fields
  else if (cp >= 0x20 && cp != 0x7F) emit_char(cp, 0);
  // Other control characters in pasted text are dropped.
}

void InputDecoder::csi_key(char f, const int* p, int n, bool alt, int event) {
  // kitty reports releases only when asked to; a repeat counts as a press.
  if (event == 3 && !opt_.key_releases) return;
  released_ = event == 3;
  const uint8_t altmod = alt ? kModAlt : 0;
  const int first = n > 0 ? p[0] : 0;
  uint8_t mods = static_cast<uint8_t>(decode_modifier(n > 1 ? p[1] : 1) | altmod);
  // rxvt ends a "~" key in "$" with Shift, "^" with Ctrl, "@" with both.
  const bool rxvt = f == '$' || f == '^' || f == '@';
  if (f == '$' || f == '@') mods |= kModShift;
  if (f == '^' || f == '@') mods |= kModCtrl;
  if (f == '~' || rxvt) {
    if (f == '~' && first == 200) {
      paste_ = true;
      paste_cr_ = false;
    } else if (f == '~' && first == 27 && n >= 3) {
      emit_char(static_cast<char32_t>(p[2]), mods);  // modifyOtherKeys
    } else if (const int key = tilde_key(first, mods); key >= 0) {
      emit_ext(key, mods);
    }
    released_ = false;
    return;
  }
  if (f == 'u') {
    // CSI code ; modifiers u; codes from 57344 up are private-use key names.
    if (first > 0 && first < 57344) emit_char(static_cast<char32_t>(first), mods);
  } else if (f == 'Z') {
    emit_char(0x09, static_cast<uint8_t>(mods | kModShift));
  } else if (f >= 'a' && f <= 'd' && n == 0) {
    // rxvt's Shift with the arrows.
    emit_ext(rxvt_arrow(f), static_cast<uint8_t>(mods | kModShift));
  } else if (const int key = letter_key(f); key >= 0 && first <= 1) {
    emit_ext(key, mods);
  }
  released_ = false;
}

void InputDecoder::mouse_report(int b, int x, int y, bool release) {
  if (b < 0 || (b & 64)) return;  // wheel: the PC mouse has none
  const int btn = b & 3;
  const uint8_t bit = btn == 0 ? 1 : btn == 1 ? 4 : btn == 2 ? 2 : 0;
  if (b & 32) {
    buttons_ |= bit;  // motion with that button held
  } else if (release) {
    buttons_ = bit ? static_cast<uint8_t>(buttons_ & ~bit) : 0;
  } else {
    buttons_ |= bit;
  }
  InputEvent ev;
  ev.kind = InputEvent::Mouse;
  ev.col = x > 0 ? x - 1 : 0;
  ev.row = y > 0 ? y - 1 : 0;
  ev.buttons = buttons_;
  uint8_t mods = 0;
  if (b & 4) mods |= kModShift;
  if (b & 8) mods |= kModAlt;
  if (b & 16) mods |= kModCtrl;
  ev.shift = shift_flags_of(mods);
  events_.push_back(ev);
}

void InputDecoder::control_byte(uint8_t b, uint8_t mods) {
  const auto ctrl = static_cast<uint8_t>(mods | kModCtrl);
  switch (b) {
    case 0x00: emit_key(0, 0x03, ctrl); return;  // Ctrl-@ / Ctrl-Space
    case 0x08:
      if (opt_.ctrl_h_is_backspace) emit_char(0x08, mods);
      else emit_char('h', ctrl);
      return;
    case 0x09: case 0x0D: case 0x1B: case 0x7F: emit_char(b, mods); return;
    case 0x1C: emit_char('\\', ctrl); return;
    case 0x1D: emit_char(']', ctrl); return;
    case 0x1E: emit_char('6', ctrl); return;
    case 0x1F: emit_char('-', ctrl); return;
    default: emit_char(static_cast<char32_t>('a' + b - 1), ctrl); return;
  }
}

// One rule for every way a character key arrives (typed, after Esc, as a
// modifyOtherKeys or CSI u report): the BIOS pair the PC gives for it.
void InputDecoder::emit_char(char32_t cp, uint8_t mods) {
  const bool ctrl = mods & kModCtrl, alt = mods & kModAlt, shift = mods & kModShift;
  switch (cp) {
    case 0x0D:
      if (ctrl) return emit_key(0x0A, 0x1C, mods);
      return emit_key(alt ? 0 : 0x0D, 0x1C, mods);
    case 0x09:
      if (ctrl) return emit_key(0, 0x94, mods);
      if (alt) return emit_key(0, 0xA5, mods);
      return emit_key(shift ? 0 : 0x09, 0x0F, mods);
    case 0x1B: return emit_key(alt ? 0 : 0x1B, 0x01, mods);
    case 0x08: case 0x7F:
      if (ctrl) return emit_key(0x7F, 0x0E, mods);
      return emit_key(alt ? 0 : 0x08, 0x0E, mods);
    default: break;
  }
  if (cp < 0x20 || cp == 0x7F) return control_byte(static_cast<uint8_t>(cp), mods);
  if (cp > 0x7E) {
    // Glyphs code page 437 keeps at control codes (☺ ♥ § ¶ → ⌂ ...) are
    // dropped like those it lacks: only control keys give control codes.
    const int c = unicode_to_cp437(cp);
    if (c >= 0x20 && c != 0x7F)
      emit_key(static_cast<uint8_t>(c), 0, mods);
    else
      ++refused_;
    return;
  }
  const auto c = static_cast<uint8_t>(cp);
  const AsciiScan k = ascii_scan(c);
  const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  if (letter) {
    const auto lower = static_cast<uint8_t>(c | 0x20);
    const bool upper = shift || !(c & 0x20);
    const auto m = static_cast<uint8_t>(mods | (upper ? kModShift : 0));
    if (alt) return emit_key(0, k.scan, m);
    if (ctrl) return emit_key(static_cast<uint8_t>(lower & 0x1F), k.scan, m);
    return emit_key(upper ? static_cast<uint8_t>(lower & ~0x20) : lower, k.scan, m);
  }
  const auto m = static_cast<uint8_t>(mods | (k.shifted ? kModShift : 0));
  if (alt) {
    // The digit row, shifted or not (Alt-1 .. Alt-=, 78h .. 83h).
    if (k.scan >= 0x02 && k.scan <= 0x0D) return emit_key(0, static_cast<uint8_t>(k.scan + 0x76), m);
    if (c == ' ' || k.scan == 0) return emit_key(c, k.scan, m);
    return emit_key(0, k.scan, m);
  }
  if (ctrl) {
    switch (c) {
      case '2': case '@': return emit_key(0, 0x03, m);
      case '6': case '^': return emit_key(0x1E, 0x07, m);
      case '-': case '_': return emit_key(0x1F, 0x0C, m);
      case '[': case '{': return emit_key(0x1B, 0x1A, m);
      case ']': case '}': return emit_key(0x1D, 0x1B, m);
      case '\\': case '|': return emit_key(0x1C, 0x2B, m);
      default: break;
    }
  }
  emit_key(c, k.scan, m);
}

void InputDecoder::emit_ext(int key, uint8_t mods) {
  const ExtScans& s = kExtScans[static_cast<size_t>(key)];
  const uint8_t scan = (mods & kModCtrl) ? s.ctrl : (mods & kModAlt) ? s.alt
                       : (mods & kModShift) ? s.shift : s.plain;
  emit_key(0, scan, mods);
}

void InputDecoder::emit_key(uint8_t ch, uint8_t scan, uint8_t mods) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.ch = ch;
  ev.scan = scan;
  ev.shift = shift_flags_of(mods);
  ev.released = released_;
  events_.push_back(ev);
}

}  // namespace zynex::platform
