// Pure parts of the dialog engine: the message and options grammar, the menu
// string grammar, the layout of boxes and menus, and the progress scale.
#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/ground/country_upcase.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_words.h"

namespace zynex {

namespace dialog_detail {

// Finds the word only where no letter or digit touches it, so HEADING is not found in SUBHEADING.
// The text must already be in upper case, as the comparison is exact.
size_t FindWord(const std::string& upper, std::string_view word, size_t from) {
  const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = upper.find(word, from); at != std::string::npos; at = upper.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !word_char(upper[at - 1])) && (end >= upper.size() || !word_char(upper[end]))) return at;
  }
  return std::string::npos;
}

}  // namespace dialog_detail

using namespace dialog_detail;

namespace {

constexpr int kScreenCols = 80;

// Erases [at, end) together with the blanks right before it.
void EraseWithBlanks(std::string& s, size_t at, size_t end) {
  // Taking the blanks before the word turns "Save CENTERTEXT" into "Save", with no tail to upset
  // the width or centring. Blanks after the word stay.
  size_t start = at;
  while (start > 0 && IsBlank(s[start - 1])) --start;
  s.erase(start, end - start);
}

// Removes every occurrence of the directive word. Returns whether one was found.
bool RemoveDirective(std::string& s, std::string_view word) {
  bool found = false;
  for (;;) {
    // The upper-case copy is made afresh on each pass because the erase shifts all later offsets.
    const std::string upper = AsciiUpper(s);
    const size_t at = FindWord(upper, word);
    if (at == std::string::npos) return found;
    EraseWithBlanks(s, at, at + word.size());
    found = true;
  }
}

// Takes every "TIMEOUT=n" out of the line; the first number counts.
void RemoveTimeouts(std::string& line, int& timeout, bool& have_timeout) {
  static constexpr std::string_view kTimeout = "TIMEOUT=";
  for (;;) {
    const std::string upper = AsciiUpper(line);
    // A plain search, not FindWord, so the text also matches when letters stand right before it.
    const size_t at = upper.find(kTimeout);
    if (at == std::string::npos) return;
    size_t end = at + kTimeout.size();
    const size_t number_start = end;
    while (end < line.size() && !IsBlank(line[end]) && end - number_start < 6) ++end;
    // The flag is shared by all lines of a message and is set even for a bad number. A first
    // "TIMEOUT=x" therefore gives 0, and later ones are removed but not read.
    if (!have_timeout) {
      have_timeout = true;
      const std::string_view number(line.data() + number_start, end - number_start);
      int value = 0;
      bool ok = !number.empty();
      for (char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
          ok = false;
          break;
        }
        // At most six characters were taken, so the value stays within 999999 and cannot overflow
        // a 32-bit int. Further digits stay in the line as text.
        value = value * 10 + (c - '0');
      }
      timeout = ok ? value : 0;
    }
    EraseWithBlanks(line, at, end);
  }
}

// Gives one part more than there are separators: an empty string gives one empty part, and "A;;B"
// gives three.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, at - start));
    start = at + 1;
  }
}

// The line cut after `width` visible columns (control characters kept).
std::string CutVisible(const std::string& line, int width) {
  std::string out;
  int used = 0;
  for (char c : line) {
    // Codes 0 to 5 take no column. Those right after the last visible character that fits are
    // still kept, since only the next visible one ends the loop. VisibleWidth must use the same
    // limit.
    const bool control = static_cast<unsigned char>(c) <= 5;
    if (!control) {
      if (used >= width) break;
      ++used;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages

int VisibleWidth(std::string_view line) {
  int w = 0;
  for (char c : line)
    if (static_cast<unsigned char>(c) > 5) ++w;
  return w;
}

// Works on a text attribute: foreground in bits 0 to 2, intensity in bit 3, background in bits 4
// to 6, blink in bit 7. Code 0 drops all earlier changes by going back to base.
uint8_t ApplyColourCode(uint8_t base, uint8_t current, uint8_t code, uint8_t highlight_fg) {
  switch (code) {
    case 0: return base;
    case 1: return static_cast<uint8_t>(current | 0x08);
    case 2: return static_cast<uint8_t>(current & ~0x08);
    case 3: return static_cast<uint8_t>((current & 0xF0) | (highlight_fg & 0x0F));
    case 4: return static_cast<uint8_t>(current | 0x80);
    case 5: {
      // Colours swap; the intensity and blink bits stay where they are.
      const uint8_t fg = current & 0x07, bg = (current >> 4) & 0x07;
      // For example 0x1E has foreground 6 and background 1, and becomes 0x69 with the intensity
      // bit still in bit 3.
      return static_cast<uint8_t>((current & 0x88) | bg | (fg << 4));
    }
    default: return current;
  }
}

MessageText ParseMessage(std::string_view message) {
  MessageText out;
  bool have_timeout = false;
  for (std::string& line : Split(message, ';')) {
    if (RemoveDirective(line, "CENTERTEXT")) out.centre = true;
    RemoveTimeouts(line, out.timeout, have_timeout);
    out.lines.push_back(std::move(line));
  }
  // A message of one line is centred without asking; an empty message counts as one empty line.
  if (out.lines.size() == 1) out.centre = true;
  return out;
}

MessageOptions ParseOptions(std::string_view options) {
  MessageOptions out;
  if (options.empty()) return out;
  // These are the raw byte values 0 to 4, used as an index into kKinds, so the order of that table
  // matters. The digit '3' is not one of them and is taken as a key.
  if (options.size() == 1 && static_cast<unsigned char>(options[0]) <= 4) {
    static constexpr BoxKind kKinds[] = {BoxKind::LeaveOpen, BoxKind::LeaveOpenHidden, BoxKind::Prompt,
                                         BoxKind::PromptScroll, BoxKind::PromptInverse};
    out.kind = kKinds[static_cast<unsigned char>(options[0])];
    return out;
  }
  const std::string upper = AsciiUpper(options);
  size_t at = 0;
  while (at < upper.size() && IsBlank(upper[at])) ++at;
  if (upper.compare(at, 7, "BUTTONS") == 0) {
    size_t eq = at + 7;
    while (eq < upper.size() && IsBlank(upper[eq])) ++eq;
    if (eq < upper.size() && upper[eq] == '=') {
      // The words are cut from the original options to keep their case: "BUTTONS=Yes No" gives Yes
      // and No. Words past kMaxButtons are dropped.
      size_t i = eq + 1;
      while (i < options.size() && out.buttons.size() < kMaxButtons) {
        while (i < options.size() && IsBlank(options[i])) ++i;
        const size_t start = i;
        while (i < options.size() && !IsBlank(options[i])) ++i;
        if (i > start) out.buttons.emplace_back(options.substr(start, i - start));
      }
      // With no word after the sign there is nothing to press, so any key will do.
      out.kind = out.buttons.empty() ? BoxKind::AnyKey : BoxKind::Buttons;
      return out;
    }
  }
  // Everything else is a list of keys, including text that starts with BUTTONS but has no equals
  // sign after it.
  out.kind = BoxKind::Keys;
  out.keys = CountryUpCase(options);
  return out;
}

// Sizes the box in steps that depend on each other: the button bar, the lines that fit, the width
// from both, then the position, and last the columns inside it.
MessageLayout LayoutMessage(const MessageText& text, const MessageOptions& options, int rows,
                            int top_setting, bool button_shadows) {
  MessageLayout L;
  rows = std::clamp(rows, 25, 66);  // the display has at least 25 lines
  const bool buttons = options.kind == BoxKind::Buttons && !options.buttons.empty();
  const bool prompt = options.kind == BoxKind::Prompt || options.kind == BoxKind::PromptScroll ||
                      options.kind == BoxKind::PromptInverse;

  // Buttons that fit on one row inside the widest box.
  const int gap = button_shadows ? 2 : 1;
  int bar = 0;
  if (buttons) {
    for (const std::string& word : options.buttons) {
      std::string shown = word.substr(0, static_cast<size_t>(kMaxMessageWidth - 2 - (button_shadows ? 1 : 0)));
      const int width = static_cast<int>(shown.size()) + 2;
      const int grown = bar + (L.buttons.empty() ? 0 : gap) + width;
      // The first button is always taken, and the first that does not fit ends the bar, so a
      // shorter one behind it is not tried. Without shadows Yes and No are 5 and 4 wide, at
      // offsets 0 and 6, in a bar of 10.
      if (!L.buttons.empty() && grown > kMaxMessageWidth) break;
      ButtonPlace b;
      b.col = bar + (L.buttons.empty() ? 0 : gap);  // offset inside the bar for now
      b.width = width;
      b.hot = CountryUpCase(static_cast<uint8_t>(shown[0]));
      b.word = std::move(shown);
      L.buttons.push_back(std::move(b));
      bar = grown;
    }
  }

  // Lines that fit: the frame takes two rows, a button bar three more.
  const size_t max_lines = static_cast<size_t>(std::max(rows - 2 - (buttons ? 3 : 0), 1));
  int w = 0;
  for (size_t i = 0; i < text.lines.size() && i < max_lines; ++i) {
    L.lines.push_back(CutVisible(text.lines[i], kMaxMessageWidth));
    w = std::max(w, VisibleWidth(L.lines.back()));
  }
  if (L.lines.empty()) L.lines.emplace_back();
  w = std::max(w, bar);
  if (prompt) w = std::max(w, 18);
  L.width = w;

  // Centres on 80 columns: width 10 gives text columns 36 to 45 and the frame at 34 and 47, with
  // one blank column on each side.
  L.left = 41 - (w + 1) / 2;
  L.frame_left = L.left - 2;
  L.frame_right = L.left + w + 1;

  const int n = static_cast<int>(L.lines.size());
  const int h = n + (buttons ? 3 : 0);
  // On 25 rows three lines without buttons give top 10 and bottom 14.
  int top = top_setting == kDialogCentre ? (rows - h - 2) / 2 : top_setting;
  top = std::max(top, 1);
  int bottom = top + h + 1;
  // A box set too low moves up whole: three lines from row 24 would end on row 28, so it takes
  // rows 21 to 25.
  if (bottom > rows) {
    bottom = rows;
    top = std::max(bottom - h - 1, 1);
  }
  L.top = top;
  L.bottom = bottom;

  for (const std::string& line : L.lines) {
    const int len = VisibleWidth(line);
    L.line_cols.push_back(text.centre ? L.left + (w - len) / 2 : L.left);
  }
  if (buttons) {
    // Lines fill rows top + 1 to top + n, then one row stays free above the buttons and one below
    // them, which makes up the three extra rows in h.
    L.button_row = top + n + 2;
    // Turns the offsets inside the bar into screen columns.
    const int start = text.centre ? L.left + (w - bar) / 2 : L.left;
    for (ButtonPlace& b : L.buttons) b.col += start;
  }
  // Centres 18 columns, the least width a prompt box was given above, so this never falls left of
  // the text area.
  if (prompt) L.prompt_col = L.left + w / 2 - 9;
  return L;
}

// ---------------------------------------------------------------------------
// String menus

MenuItemText ParseMenuItem(std::string_view item) {
  // "[F]ile" becomes "File" with hot position 0, and "[[X]]" keeps one pair of brackets, giving
  // "[X]" with hot position 1. A bracket that fits neither form stays as text. Positions refer to
  // the finished text, not to the source.
  MenuItemText out;
  const size_t n = item.size();
  size_t i = 0;
  while (i < n) {
    if (item[i] == '[' && i + 4 < n && item[i + 1] == '[' && item[i + 3] == ']' && item[i + 4] == ']') {
      out.text.push_back('[');
      out.hot.push_back(static_cast<int>(out.text.size()));
      out.text.push_back(item[i + 2]);
      out.text.push_back(']');
      i += 5;
    } else if (item[i] == '[' && i + 2 < n && item[i + 2] == ']') {
      out.hot.push_back(static_cast<int>(out.text.size()));
      out.text.push_back(item[i + 1]);
      i += 3;
    } else {
      out.text.push_back(item[i]);
      ++i;
    }
  }
  // Only the first marked letter becomes the item's key, though all are drawn as hot.
  if (!out.hot.empty())
    out.hot_char = CountryUpCase(static_cast<uint8_t>(out.text[static_cast<size_t>(out.hot.front())]));
  return out;
}

MenuSpec ParseMenuString(std::string_view menu, char separator) {
  MenuSpec parsed;
  std::string s(menu);

  // HEADING first: its text may hold anything, separators included.
  {
    const std::string upper = AsciiUpper(s);
    const size_t at = FindWord(upper, "HEADING");
    if (at != std::string::npos) {
      parsed.heading_given = true;
      // Until an equals sign is seen only the word itself is to be erased, so the blanks skipped
      // by i stay for a bare HEADING.
      size_t end = at + 7;
      size_t i = end;
      while (i < s.size() && IsBlank(s[i])) ++i;
      if (i < s.size() && s[i] == '=') {
        ++i;
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i < s.size() && s[i] == '"') {
          const size_t close = s.find('"', i + 1);
          // A missing closing quote makes the rest of the string the heading and leaves no items
          // text behind it.
          const size_t stop = close == std::string::npos ? s.size() : close;
          parsed.heading = s.substr(i + 1, stop - i - 1);
          end = close == std::string::npos ? s.size() : close + 1;
        } else {
          const size_t start = i;
          while (i < s.size() && !IsBlank(s[i])) ++i;
          parsed.heading = s.substr(start, i - start);
          end = i;
        }
        // Set even when the text is empty, so "HEADING=" shows no heading and does not fall back
        // on the stored one.
        parsed.heading_has_text = true;
      }
      EraseWithBlanks(s, at, end);
    }
  }
  parsed.centre = RemoveDirective(s, "CENTERTEXT");
  parsed.stay_on = RemoveDirective(s, "STAYON");

  // Without a separator the whole string is one row, and its choices are found along that row.
  // This is tested after the heading is gone, so a separator inside the heading does not count.
  if (s.find(separator) == std::string::npos) {
    parsed.one_line = true;
    parsed.items.push_back(ParseMenuItem(std::string(TrimRightView(s, kBlanks))));
    return parsed;
  }
  // Empty parts stay as items, which keeps item numbers in step with the string and lets a blank
  // row split a menu.
  for (const std::string& part : Split(s, separator)) parsed.items.push_back(ParseMenuItem(std::string(TrimRightView(part, kBlanks))));
  return parsed;
}

// Checks the limits, gives up frame or heading if rows are short, then sizes and places the box
// and derives the item area from it. limit is written only for TooMany.
MenuLayoutError LayoutStringMenu(const MenuSpec& parsed, const std::string& heading,
                                 const StringMenuSettings& settings, int rows, StringMenuLayout& out,
                                 int* limit) {
  out = StringMenuLayout{};
  rows = std::clamp(rows, 1, 66);
  const int most = std::min(rows, static_cast<int>(kMaxMenuItems));
  const int n = static_cast<int>(parsed.items.size());
  if (n > most) {
    if (limit) *limit = most;
    return MenuLayoutError::TooMany;
  }
  const int margin = std::max(settings.margin, 0);
  bool framed = settings.frame_style != 0;
  int widest = 0;
  for (const MenuItemText& item : parsed.items) widest = std::max(widest, static_cast<int>(item.text.size()));
  // An item row (with the frame around it) must fit between the margins.
  if (widest + (framed ? 2 : 0) > kScreenCols - 2 * margin) return MenuLayoutError::TooWide;

  // A box that is taller than the screen loses its frame (and its heading
  // line) rather than reaching off the screen.
  if (framed && n + 2 > rows) framed = false;
  std::string head = heading;
  // Without a frame the heading needs a row of its own. On 25 rows, 24 items lose the frame but
  // keep the heading, while 25 items lose both.
  if (!framed && !head.empty() && n + 1 > rows) head.clear();

  int inner = widest + 2 * margin;
  const int room = kScreenCols - (framed ? 2 : 0);
  if (static_cast<int>(head.size()) > room) head.resize(static_cast<size_t>(room));
  inner = std::max({inner, static_cast<int>(head.size()), 1});

  const int width = inner + (framed ? 2 : 0);
  // A framed heading sits on the top frame row and adds no height.
  const int height = n + (framed ? 2 : 0) + (!framed && !head.empty() ? 1 : 0);

  auto place = [](int setting, int size, int extent) {
    // A width of 20 is centred at column 31; set to column 75 it would end at 94, so it is pulled
    // back to 61.
    int p = setting == kDialogCentre ? (extent - size) / 2 + 1 : std::max(setting, 1);
    if (p + size - 1 > extent) p = extent - size + 1;
    return std::max(p, 1);
  };
  out.framed = framed;
  out.box_left = place(settings.col, width, kScreenCols);
  out.box_top = place(settings.row, height, rows);
  out.box_right = out.box_left + width - 1;
  out.box_bottom = out.box_top + height - 1;

  out.item_left = out.box_left + (framed ? 1 : 0);
  out.item_right = out.item_left + inner - 1;
  out.item_top = out.box_top + (framed ? 1 : 0) + (!framed && !head.empty() ? 1 : 0);
  out.item_bottom = out.item_top + n - 1;
  if (!head.empty()) {
    out.heading = head;
    out.heading_row = out.box_top;
    out.heading_col = out.item_left + (inner - static_cast<int>(head.size())) / 2;
  }
  for (const MenuItemText& item : parsed.items) {
    const int len = static_cast<int>(item.text.size());
    // A long heading can make inner wider than the items need, so items that are not centred keep
    // to the left margin.
    out.item_cols.push_back(parsed.centre ? out.item_left + (inner - len) / 2 : out.item_left + margin);
  }
  return MenuLayoutError::None;
}

// ---------------------------------------------------------------------------
// Progress window

ProgressTitle ParseProgressTitle(std::string_view title) {
  ProgressTitle out;
  out.title = std::string(title);
  // The word is taken out of the title that is shown, along with the blanks before it.
  out.with_scale = RemoveDirective(out.title, "WITHSCALE");
  return out;
}

std::string ProgressScale(int inner_width) {
  struct Row { int from, step, dots; };
  // from is the exact length of the scale a row makes: step 10 with one dot takes 2 for "0", 27
  // for 10 to 90 and 4 for "100%", so 33. Rows must run from wide to narrow, as the first that
  // fits is used; below 11 columns there is no scale.
  static constexpr Row kRows[] = {
      {73, 10, 5}, {63, 10, 4}, {53, 10, 3}, {43, 10, 2}, {33, 10, 1},
      {23, 20, 2}, {19, 25, 2}, {15, 25, 1}, {11, 50, 2},
  };
  for (const Row& r : kRows) {
    if (inner_width < r.from) continue;
    std::string s;
    for (int v = 0; v < 100; v += r.step) {
      s += std::to_string(v);
      s.append(static_cast<size_t>(r.dots), static_cast<char>(249));
    }
    return s + "100%";
  }
  return {};
}

// The result is in half cells in both modes. For 1 of 3 over 10 cells, half cells give 43 / 6 = 7,
// while whole cells give 23 / 6 = 3, returned as 6.
int ProgressHalfCells(long done, long total, int width, bool half_cells) {
  if (total <= 0 || width <= 0 || done <= 0) return 0;
  // Holding done to total keeps the bar within its width, at most 2 * width half cells.
  done = std::min(done, total);
  const long long units = half_cells ? 2LL * width : width;
  // Nearest whole (or half) cell.
  const long long filled = (2LL * done * units + total) / (2LL * total);
  return static_cast<int>(half_cells ? filled : filled * 2);
}

}  // namespace zynex
