// The generation run: reads the template line by line, copies the plain body
// to the output with its directives replaced, and keeps the lines of the
// stored sections in a virtual file until a PUT macro expands them once per
// data field.
#include "designer/output/generate.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "designer/output/cpp_names.h"
#include "designer/output/dos_names.h"
#include "designer/output/run_writer.h"
#include "designer/output/template_text.h"
#include "runtime/database/datetime.h"
#include "runtime/database/dbf.h"
#include "runtime/database/vfile.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/files.h"
#include "runtime/ground/strutil.h"

namespace tessora::output {

using zynex::FieldRecord;
using zynex::Trim;

namespace {

constexpr char kListName[] = "*TEMPLATS* LINKED LIST";
// The limit must fit the one-byte length of StoredLine. GenerateRunFile cuts the template's lines
// to it, but directives may expand a line beyond it.
constexpr size_t kMaxLine = 255;
// Directives replaced in one line; Expand copies what follows the last of them as it stands.
constexpr int kMaxDirectives = 254;
constexpr size_t kMaxTemplateBytes = 16u << 20;

// Section codes, as stored with each line of a stored section.
enum Section : uint8_t {
  // Lines in this state are expanded at once and not stored, so the code does not occur in the
  // virtual file.
  kBody = 0,
  kComment = 1,
  kMenuCode = 3,
  kAtStart = 4,
  kAtEnd = 5,
  kAllFields = 6,
  kAllGets = 7,
  kAllSays = 8,
  // With 30 type words the codes run from 16 to 75, clear of the fixed codes above.
  kTypeSections = 16,  // 16 + 2 * type + (1 for SAY)
};

// The position of a word is its type index, which TypeIndex returns and TypeSection turns into a
// code. Reordering the words means changing the indexes in TypeIndex as well; the digit types must
// stay together from index 20.
constexpr std::array<const char*, 30> kTypeWords = {
    "BLANK",  "BOOLEAN", "BYTE",   "CHAR",   "CHARACTER", "DATE",         "FLOAT",  "FUZZY DATE", "INTEGER", "LOGICAL",
    "LONGINT", "MEMO",   "NUMERIC INT", "NUMERIC REAL", "REAL", "SHORT INT", "STATIC", "STRING", "TIME", "WORD",
    "TYPE 0", "TYPE 1",  "TYPE 2", "TYPE 3", "TYPE 4",    "TYPE 5",       "TYPE 6", "TYPE 7",     "TYPE 8",  "TYPE 9"};

// Type word index of a field's type code, or -1 when it has no section.
int TypeIndex(const FieldRecord& f) {
  // The code is cut or padded to two characters so that one-letter types compare with their
  // trailing blank: "C" becomes "C " and cannot be taken for "CH".
  std::string code = f.type.substr(0, 2);
  code.resize(2, ' ');
  static constexpr std::array<std::pair<const char*, int>, 19> kCodes = {{
      {"  ", 0}, {"B ", 1}, {"BY", 2}, {"CH", 3}, {"C ", 4}, {"D ", 5}, {"F ", 6}, {"FD", 7}, {"I ", 8}, {"L ", 9},
      {"LI", 10}, {"M ", 11}, {"R ", 14}, {"SI", 15}, {"ST", 16}, {"S ", 17}, {"T ", 18}, {"W ", 19}, {"N ", 12},
  }};
  for (const auto& [c, index] : kCodes) {
    // Type N splits by its decimals: none gives index 12 (NUMERIC INT), any other count 13
    // (NUMERIC REAL).
    if (code == c) return index == 12 && f.decimals != 0 ? 13 : index;
  }
  // A single digit maps to the TYPE words, so "7" gives 27, which is TYPE 7.
  if (code[0] >= '0' && code[0] <= '9' && code[1] == ' ') return 20 + (code[0] - '0');
  return -1;
}

// Even codes are GET sections and odd ones SAY sections. NUMERIC INT, index 12, gives 40 for GET
// and 41 for SAY.
uint8_t TypeSection(int type_index, bool get) {
  return static_cast<uint8_t>(kTypeSections + 2 * type_index + (get ? 0 : 1));
}

// What a line whose first directive is a section keyword does.
enum class Keyword { kNone, kSection, kComment, kEndComment, kExit };

// Sorts a normalised directive into what it does to the section state. The section is written only
// when kSection is returned; for the other results the caller's value stays as it was.
Keyword SectionKeyword(const std::string& n, uint8_t* section) {
  // Each of these words leads back to the body whatever section is open, so END MENU also closes a
  // field section.
  static constexpr std::array<const char*, 7> kBodyWords = {"CODE BODY", "END",     "END CODE", "END MENU",
                                                            "END START", "END END", "END ALL"};
  for (const char* w : kBodyWords) {
    if (n == w) {
      *section = kBody;
      return Keyword::kSection;
    }
  }
  if (n == "COMMENT") return Keyword::kComment;
  if (n == "END COMMENT") return Keyword::kEndComment;
  if (n == "EXIT TEMPLATE") return Keyword::kExit;
  static constexpr std::array<std::pair<const char*, uint8_t>, 6> kStored = {{{"MENU CODE", kMenuCode},
                                                                              {"AT START", kAtStart},
                                                                              {"AT END", kAtEnd},
                                                                              {"ALL FIELDS", kAllFields},
                                                                              {"ALL GETS", kAllGets},
                                                                              {"ALL SAYS", kAllSays}}};
  for (const auto& [w, s] : kStored) {
    if (n == w) {
      *section = s;
      return Keyword::kSection;
    }
  }
  // The split is at the last space because type words may hold spaces themselves: "NUMERIC INT
  // GET" gives "NUMERIC INT" and "GET".
  const size_t space = n.rfind(' ');
  if (space == std::string::npos) return Keyword::kNone;
  const std::string kind = n.substr(space + 1);
  if (kind != "GET" && kind != "SAY") return Keyword::kNone;
  const std::string word = n.substr(0, space);
  for (size_t i = 0; i < kTypeWords.size(); ++i) {
    if (word == kTypeWords[i]) {
      *section = TypeSection(static_cast<int>(i), kind == "GET");
      return Keyword::kSection;
    }
  }
  return Keyword::kNone;
}

constexpr std::array<const char*, 16> kColourNames = {
    "BLACK",    "BLUE",      "GREEN",      "CYAN",      "RED",      "MAGENTA",      "BROWN",  "LIGHTGRAY",
    "DARKGRAY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "WHITE"};
constexpr std::array<const char*, 16> kColourTexts = {
    "Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "LightGray",
    "DarkGray", "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White"};


// The text after the first word (of a normalised directive).
std::string AfterWord(const std::string& n) {
  const size_t space = n.find(' ');
  return space == std::string::npos ? std::string() : n.substr(space + 1);
}

// The raw directive text after its first `words` words, spaces trimmed.
std::string RawAfterWords(std::string_view raw, int words) {
  // Each pass skips blanks and then one word, so leading and doubled blanks in the raw text do no
  // harm. Too few words leave an empty result.
  size_t i = 0;
  for (int w = 0; w < words; ++w) {
    while (i < raw.size() && raw[i] == ' ') ++i;
    while (i < raw.size() && raw[i] != ' ') ++i;
  }
  return Trim(raw.substr(i));
}

// A number word as a count: its absolute value, 0 when it is not a number.
int64_t NumberWord(const std::string& w) {
  if (w.empty()) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(w.c_str(), &end, 10);
  // Trailing characters void the whole word, so "12x" counts as 0 and not as 12.
  if (*end != '\0') return 0;
  const long long cap = 1000000000000LL;
  // The limit is tested before the sign is changed, because negating the lowest long long would
  // overflow. "-5" gives 5, and anything beyond the cap in either direction gives the cap.
  return v < 0 ? (v < -cap ? cap : -v) : (v > cap ? cap : v);
}

// Splits at single blanks, so two in a row would give an empty word between them; an empty text
// gives no words.
std::vector<std::string> Words(const std::string& n) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < n.size()) {
    const size_t space = n.find(' ', i);
    words.push_back(n.substr(i, space == std::string::npos ? std::string::npos : space - i));
    if (space == std::string::npos) break;
    i = space + 1;
  }
  return words;
}

std::string DirectiveError(const std::string& text) { return "Template Directive Error: --> " + text; }

// A template line and its place in the stored-line record.
struct StoredLine {
  uint8_t code = 0;
  uint8_t length = 0;
  // The text has no terminating zero; length says how many bytes count.
  char text[kMaxLine] = {};
};
// The whole struct is handed to the virtual file as its record, 257 bytes, so padding between the
// members must not creep in.
static_assert(sizeof(StoredLine) == 2 + kMaxLine);

// One generation run.
class Run {
 public:
  // The settings, the screen and the show function are kept as references and must outlive the
  // run. GenerateRunFile holds all of them for the length of the call.
  Run(const GenerateSettings& settings, const GenerateScreen& screen, std::string& report, const ShowMessage& show,
      std::string eol)
      : settings_(settings),
        screen_(screen),
        show_(show),
        delims_(settings.begin_delimiter, settings.end_delimiter),
        writer_(screen.dir + screen.base, std::move(eol), report) {
    for (size_t i = 0; i < kColourTexts.size(); ++i) colours_[i] = kColourTexts[i];
    coordinates_ = settings.coordinates;
    // Taken once, so every DATE TIME in the output shows the same moment even when the run passes
    // a minute or midnight.
    date_time_ = zynex::Today() + " " + zynex::TimeNow();
    screen_type_ = ScreenTypeText();
    std::vector<std::string> names;
    for (const FieldRecord& f : screen.fields) names.push_back(Trim(f.name));
    // Built from all fields in screen order, which makes identifiers_ and identifier_told_ share
    // their index with screen.fields.
    identifiers_ = CppIdentifiers(names);
    identifier_told_.assign(screen.fields.size(), false);
  }

  GenerateResult Process(const std::vector<std::string>& lines);

 private:
  // Tells Expand what becomes of the line. kValue puts text in place of the directive and kLines
  // several lines; kSetting drops the whole line, kSettingError replaces it by the error text.
  // kFalse cuts the line off at the condition, kTrue adds nothing and goes on, and kContinue joins
  // its text to the line before.
  enum class Kind { kValue, kLines, kSetting, kSettingError, kFalse, kTrue, kContinue };
  struct Outcome {
    Kind kind = Kind::kValue;
    std::string text;                 // value, error line or continuation
    std::vector<std::string> lines;   // kLines
  };

  void ProcessLines(const std::vector<std::string>& lines);
  std::string ScreenTypeText() const;
  std::string Corner(int row, int col) const;
  bool OpenList();
  void CloseList();
  bool Store(uint8_t code, const std::string& line);
  std::vector<std::string> StoredLines(const std::function<bool(uint8_t)>& wanted);
  void ClearStored(const std::function<bool(uint8_t)>& which);
  void StoreFailed();

  // The line with its directives replaced; nothing when it is suppressed.
  std::optional<std::string> Expand(const std::string& line);
  Outcome Evaluate(const std::string& n, std::string_view raw);
  std::optional<Outcome> Macro(const std::string& n);
  std::optional<Outcome> Global(const std::string& n, std::string_view raw);
  std::optional<Outcome> FieldValue(const std::string& n, std::string_view raw);
  std::optional<Outcome> Condition(const std::string& n);
  std::vector<std::string> ExpandFields(char select);
  void ExpandStored(const std::function<bool(uint8_t)>& wanted, std::vector<std::string>& out);
  std::string MenuText() const;
  std::string ColourText(int colour, bool blink) const;
  void Emit(const std::string& line);
  void Stop(GenerateStatus status) {
    stop_ = true;
    // The first failure decides the status; later ones do not replace it.
    if (result_.status == GenerateStatus::kDone) result_.status = status;
  }

  const GenerateSettings& settings_;
  const GenerateScreen& screen_;
  const ShowMessage& show_;
  Delimiters delims_;
  RunWriter writer_;
  GenerateResult result_;

  uint8_t section_ = kBody;
  // The section that a COMMENT interrupted, taken up again at END COMMENT.
  uint8_t before_comment_ = kBody;
  std::array<std::string, 16> colours_;
  std::string blink_text_ = "+Blink";
  Coordinates coordinates_ = Coordinates::kBasic;  // as COLUMN and ROW give positions
  std::string date_time_, screen_type_;
  // Index into screen_.fields. It is set during a field macro only, and FieldValue refuses its
  // directives while it is -1.
  int current_ = -1;                            // current field, -1 none
  int depth_ = 0;                               // PUT macro being expanded
  // Null means that lines go to the writer. Otherwise it points at a vector of the running macro,
  // which puts the previous value back before that vector goes away.
  std::vector<std::string>* collector_ = nullptr;  // its lines
  // Once set, the loops end at their next test and Expand returns nothing.
  bool stop_ = false;
  bool error_ = false;
  // Area 0 stands for no list opened, which makes CloseList do nothing.
  int area_ = 0, previous_area_ = 1;
  // The record buffer given to USE: Store fills it before Append, and StoredLines and ClearStored
  // read from it after each move. It has to live as long as the list is open.
  StoredLine buffer_;
  // The fields' C++ identifiers (none for a name that cannot be one), and
  // whether that was told.
  std::vector<std::optional<std::string>> identifiers_;
  std::vector<bool> identifier_told_;
};

// For row 3, column 5 this gives " (2, 4)" for dBASE, " (5, 3)" for Pascal and " (3, 5)" for
// BASIC. It follows the settings, so a COORDINATES directive in the template does not alter it.
std::string Run::Corner(int row, int col) const {
  int a = row, b = col;
  if (settings_.coordinates == Coordinates::kDbase) {
    a = row - 1;
    b = col - 1;
  } else if (settings_.coordinates == Coordinates::kPascal) {
    a = col;
    b = row;
  }
  return " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

std::string Run::ScreenTypeText() const {
  const auto& r = screen_.rect;
  const std::string size = std::to_string(r.height()) + " Rows by " + std::to_string(r.width()) + " Cols";
  std::string text = screen_.full_screen ? "Full Screen, " + size : "Sub-Screen, " + size + Corner(r.top, r.left);
  if (screen_.has_menu) text += " with Menu" + Corner(screen_.menu.top, screen_.menu.left);
  return text;
}

bool Run::OpenList() {
  namespace db = zynex::db;
  // Remembered so that CloseList can give the caller back the work area it had selected.
  previous_area_ = db::SelectedArea();
  db::Select(0);
  // Selecting 0 leaves the choice of area to the database, so its number is read back for the
  // later Select calls.
  area_ = db::SelectedArea();
  if (zynex::ErrorNumber() == 0) db::USE(std::string(kListName), &buffer_, sizeof buffer_);
  if (zynex::ErrorNumber() != 0) {
    StoreFailed();
    return false;
  }
  return true;
}

void Run::CloseList() {
  namespace db = zynex::db;
  if (area_ == 0) return;
  // The list's area is selected first, since USE with an empty name acts on the selected one. The
  // error is cleared last so that closing leaves none pending for the caller.
  db::Select(area_);
  db::USE("");
  db::Select(previous_area_);
  zynex::ClearError();
}

void Run::StoreFailed() {
  // The number is read before it is cleared, because the message below depends on it.
  const int err = zynex::ErrorNumber();
  zynex::ClearError();
  show_(err == 217 ? std::string("There is not enough memory to Load the Template File; CENTERTEXT")
                   : "Could not load the Template file - got error #" + std::to_string(err) + "; CENTERTEXT",
        true);
  Stop(GenerateStatus::kStopped);
}

bool Run::Store(uint8_t code, const std::string& line) {
  namespace db = zynex::db;
  // Selected anew for each line, as the other list methods do, so no method relies on what was
  // selected before it.
  db::Select(area_);
  buffer_.code = code;
  buffer_.length = static_cast<uint8_t>(std::min(line.size(), kMaxLine));
  // Bytes past the new length may remain from a longer line stored earlier; readers go by the
  // length and do not see them.
  std::memcpy(buffer_.text, line.data(), buffer_.length);
  db::Append();
  if (zynex::ErrorNumber() != 0) {
    StoreFailed();
    return false;
  }
  return true;
}

// Returns copies in template order, and the walk is over before any line is expanded. A CLEAR
// directive inside a stored line can thus change the list without upsetting a loop over it. A
// database error ends the walk with the lines read so far.
std::vector<std::string> Run::StoredLines(const std::function<bool(uint8_t)>& wanted) {
  namespace db = zynex::db;
  std::vector<std::string> lines;
  db::Select(area_);
  for (db::GoTop(); !db::dEOF() && zynex::ErrorNumber() == 0; db::SKIP()) {
    if (wanted(buffer_.code)) lines.emplace_back(buffer_.text, buffer_.length);
  }
  zynex::ClearError();
  return lines;
}

void Run::ClearStored(const std::function<bool(uint8_t)>& which) {
  namespace db = zynex::db;
  db::Select(area_);
  db::GoTop();
  while (!db::dEOF() && zynex::ErrorNumber() == 0) {
    if (which(buffer_.code)) {
      // There is no SKIP after a removal: the loop goes on with the record that then stands at the
      // current position, and skipping as well would pass over it untested.
      db::SnipRec();
    } else {
      db::SKIP();
    }
  }
  zynex::ClearError();
}

void Run::Emit(const std::string& line) {
  if (collector_) {
    collector_->push_back(line);
    return;
  }
  // A failed write stops the run with kOutputFailed, and Process then does not call Finish.
  if (!writer_.Write(line)) {
    show_(writer_.failure, true);
    Stop(GenerateStatus::kOutputFailed);
  }
}

std::string Run::ColourText(int colour, bool blink) const {
  // The mask keeps the index within the 16 colours whatever the field record holds.
  return colours_[static_cast<size_t>(colour & 15)] + (blink ? blink_text_ : "");
}

std::string Run::MenuText() const {
  if (!screen_.has_menu) return {};
  std::string text;
  const auto& m = screen_.menu;
  for (int row = m.top; row <= m.bottom; ++row) {
    // The menu rectangle may reach beyond the screen; rows and columns outside it are left out.
    if (row < 1 || row > screen_.rows) continue;
    std::string chars;
    for (int col = m.left; col <= m.right && col <= zynex::kScreenCols; ++col) {
      if (col < 1) continue;
      // Each cell takes two bytes with the character first. At 80 columns, row 2, column 3 is byte
      // (80 + 2) * 2 = 164.
      const size_t at = (static_cast<size_t>(row - 1) * zynex::kScreenCols + (col - 1)) * 2;
      if (at < screen_.cells.size()) chars.push_back(static_cast<char>(screen_.cells[at]));
    }
    // Trimmed before the blank test, so empty menu rows give neither text nor a separator.
    chars = Trim(chars).substr(0, 80);
    if (chars.empty()) continue;
    // The output is UTF-8: the screen's code page 437 text and the
    // separator (a small square) are written in it.
    if (!text.empty()) text += " \u25A0 ";
    text += zynex::Cp437ToUtf8(chars);
  }
  return text;
}

void Run::ExpandStored(const std::function<bool(uint8_t)>& wanted, std::vector<std::string>& out) {
  for (const std::string& line : StoredLines(wanted)) {
    if (stop_) return;
    // A suppressed line, for instance one with a false condition, adds nothing, not even an empty
    // line.
    if (auto expanded = Expand(line)) out.push_back(std::move(*expanded));
  }
}

// The lines of a field macro: 'F' every field as GET or SAY, 'G' GET
// fields, 'S' SAY fields, 'W' every field as a SAY field.
std::vector<std::string> Run::ExpandFields(char select) {
  std::vector<std::string> out;
  // Without fields there is no output at all, not even from the AT START and AT END sections.
  if (screen_.fields.empty()) return out;
  std::vector<std::string>* outer = collector_;
  // This is the same vector that ExpandStored fills, so a CONTINUE WITH in a stored line finds the
  // line before it at the end of it.
  collector_ = &out;
  ++depth_;
  // AT START lines are expanded with the first field as the current one, and so are the AT END
  // lines below, which lets them use field directives.
  current_ = 0;
  ExpandStored([](uint8_t c) { return c == kAtStart; }, out);
  for (size_t i = 0; i < screen_.fields.size() && !stop_; ++i) {
    const FieldRecord& f = screen_.fields[i];
    // 'W' treats GET fields as SAY fields, so their SAY sections are used and the GET sections
    // stay out.
    const bool get = select != 'W' && f.get != 0;
    if ((select == 'G' && !get) || (select == 'S' && get)) continue;
    current_ = static_cast<int>(i);
    const int type = TypeIndex(f);
    // A type without a section gives -1, which equals no stored code; the field still gets the ALL
    // GETS or ALL SAYS lines and the ALL FIELDS lines.
    const int own = type < 0 ? -1 : TypeSection(type, get);
    // One pass serves all three kinds of section, so a field's lines come out in the order the
    // template has them, not grouped by section.
    ExpandStored(
        [&](uint8_t c) { return c == own || c == (get ? kAllGets : kAllSays) || c == kAllFields; }, out);
  }
  current_ = 0;
  ExpandStored([](uint8_t c) { return c == kAtEnd; }, out);
  current_ = -1;
  --depth_;
  collector_ = outer;
  return out;
}

// Returns nothing for text that is no macro, which lets Evaluate try the next group. ADD MENU
// gives a plain value and works inside stored lines too; the other macros are refused there and
// end up reported as not recognised.
std::optional<Run::Outcome> Run::Macro(const std::string& n) {
  char select = 0;
  if (n == "PUT FIELDS HERE") select = 'F';
  else if (n == "PUT GETS HERE") select = 'G';
  else if (n == "PUT SAYS HERE") select = 'S';
  else if (n == "SHOW FIELDS HERE") select = 'W';
  else if (n == "PUT MENU HERE") select = 'M';
  else if (n == "ADD MENU") return Outcome{Kind::kValue, MenuText(), {}};
  if (!select) return std::nullopt;
  // Stored lines cannot place the macros again: a macro inside the lines it
  // expands would never end.
  if (depth_ > 0) return std::nullopt;
  Outcome o{Kind::kLines, {}, {}};
  if (select != 'M') {
    o.lines = ExpandFields(select);
  } else if (screen_.has_menu) {
    std::vector<std::string>* outer = collector_;
    // The menu lines are gathered like field lines but without a current field, so field values
    // are not available in them.
    collector_ = &o.lines;
    ++depth_;
    ExpandStored([](uint8_t c) { return c == kMenuCode; }, o.lines);
    --depth_;
    collector_ = outer;
  }
  return o;
}

// Handles the directives that need no current field. A setting takes effect at once and removes
// its whole line from the output, along with any text beside it.
std::optional<Run::Outcome> Run::Global(const std::string& n, std::string_view raw) {
  const Outcome setting{Kind::kSetting, {}, {}};
  auto error = [](const std::string& text) { return Outcome{Kind::kSettingError, DirectiveError(text), {}}; };
  if (n == "DATE TIME") return Outcome{Kind::kValue, date_time_, {}};
  if (n == "SCREEN TYPE") return Outcome{Kind::kValue, screen_type_, {}};
  if (n == "SQZ NAME") return Outcome{Kind::kValue, screen_.base, {}};
  if (n == "CLEAR SAYGETS") {
    // Clears everything except the menu code, so the AT START and AT END lines go as well.
    ClearStored([](uint8_t c) { return c != kMenuCode; });
    return setting;
  }
  if (n == "CLEAR MENU") {
    ClearStored([](uint8_t c) { return c == kMenuCode; });
    return setting;
  }
  // These keywords are recognised by their first five characters, so COORD and COORDINATES do the
  // same.
  const std::string head = n.substr(0, 5);
  const std::string first = n.substr(0, n.find(' '));
  if (head == "COORD") {
    const std::string name = AfterWord(n);
    if (name.empty()) return error("COORDINATES  [Keyword Missing]");
    if (name == "DBASE") coordinates_ = Coordinates::kDbase;
    else if (name == "BASIC") coordinates_ = Coordinates::kBasic;
    else if (name == "PASCAL") coordinates_ = Coordinates::kPascal;
    else return error("COORDINATES " + name + " [Unrecognized Keyword]");
    return setting;
  }
  if (head == "DELIM") {
    // A template written in UTF-8 names its delimiters in UTF-8 too.
    std::string chars;
    const std::string parameter = RawAfterWords(raw, 1);
    const auto cp437 = zynex::Utf8ToCp437(parameter, zynex::BadText::kRefuse);
    // Text that does not convert is taken byte by byte as it stands.
    for (char c : cp437 ? *cp437 : parameter) {
      if (c != ' ') chars.push_back(c);
    }
    // DELIMITERS without characters goes back to the pair from the settings.
    if (chars.empty()) {
      delims_ = Delimiters(settings_.begin_delimiter, settings_.end_delimiter);
    } else if (chars.size() <= 2) {
      // A single character is both front and back and so opens and closes directives; "<>" gives
      // "<" to open and ">" to close. The pair applies from the next line on, since this one is
      // dropped.
      delims_ = Delimiters(static_cast<uint8_t>(chars.front()), static_cast<uint8_t>(chars.back()));
    } else {
      return error("DELIMITERS --> " + chars + " [Unrecognized Keyword]");
    }
    return setting;
  }
  if (head == "EXTEN") {
    const std::vector<std::string> words = Words(AfterWord(n));
    if (words.empty()) return error("EXTENSION  [Parameters Missing]");
    // Cut to three characters before the checks below, so "SQZX" counts as the reserved SQZ.
    const std::string ext = words[0].substr(0, 3);
    const std::string backup = words.size() > 1 ? words[1].substr(0, 3) : std::string();
    auto reserved = [](const std::string& e) { return e == "SQZ" || e == "BAK" || e == "TXT"; };
    // The backup extension is checked as well: backing up under one of
    // these names would erase or replace the screen files.
    for (const std::string& e : {ext, backup}) {
      if (!reserved(e)) continue;
      show_("Could not open the file named: " + screen_.dir + screen_.base + "." + e + ";" + "because" +
                " this file extension is reserved for Tessora use.;Template processing stopped." + " CENTERTEXT",
            true);
      Stop(GenerateStatus::kStopped);
      return setting;
    }
    // An extension names a file beside the screen, never another place, and
    // one that can be shown and typed.
    for (const std::string& e : {ext, backup}) {
      if (e.find_first_of("/\\:.*?\"<>|") != std::string::npos || zynex::HasControlCharacter(e))
        return error("EXTENSION " + e + " [Unrecognized Keyword]");
    }
    // Naming the extension already in use keeps the current output going instead of closing it.
    if (ext == writer_.extension()) return setting;
    // The output under the old extension must be completed before the writer turns to the new one;
    // when that fails, the run stops without switching.
    if (writer_.opened() && !writer_.Close()) {
      show_(writer_.failure, true);
      Stop(GenerateStatus::kOutputFailed);
      return setting;
    }
    writer_.SetExtension(ext, backup);
    return setting;
  }
  if (first == "COLOR") {
    const std::vector<std::string> words = Words(AfterWord(n));
    if (words.empty()) return error("COLOR  [Parameters Missing]");
    // Points at the text to change, either the blink suffix or one of the sixteen colour names.
    // The new text lasts for this run, as the tables belong to the Run object.
    std::string* target = nullptr;
    if (words[0] == "BLINK") target = &blink_text_;
    for (size_t i = 0; i < kColourNames.size() && !target; ++i) {
      if (words[0] == kColourNames[i]) target = &colours_[i];
    }
    if (!target) return error("COLOR " + words[0] + " [Unrecognized Keyword]");
    if (words.size() < 2) return error("COLOR " + words[0] + " [Parameters Missing]");
    *target = AfterWord(AfterWord(n)).substr(0, 20);
    return setting;
  }
  if (n.compare(0, 5, "LINE ") == 0) {
    // The numbers are looked for after the first 12 characters, the length of "LINE NUMBERS".
    // "LINE NUMBERS 100 5 4" gives next 100, step 5 and width 4.
    const std::vector<std::string> words = Words(Trim(n.size() > 12 ? n.substr(12) : std::string()));
    auto number = [&](size_t i) { return i < words.size() ? NumberWord(words[i]) : 0; };
    auto& numbering = writer_.numbering;
    numbering.next = number(0);
    // A step that is missing, zero or not a number becomes 10, while a missing start or width
    // stays 0. The width is held to at most 10.
    numbering.step = number(1) == 0 ? 10 : number(1);
    numbering.width = static_cast<int>(std::min<int64_t>(number(2), 10));
    return setting;
  }
  if (first == "BLINK") {
    const std::string parameter = AfterWord(n);
    if (parameter.empty()) return error("BLINK  [Parameters Missing]");
    // Written to the shared output state, so unlike the colours the choice carries over to later
    // runs until ResetOutputState.
    if (parameter == "FOREGROUND") Output().blink = BlinkMode::kForeground;
    else if (parameter == "BACKGROUND") Output().blink = BlinkMode::kBackground;
    else return error("BLINK " + parameter + " [Unrecognized Keyword]");
    return setting;
  }
  return std::nullopt;
}

std::optional<Run::Outcome> Run::FieldValue(const std::string& n, std::string_view raw) {
  // Outside a field macro the directive falls through to Condition and, unless it is one, is
  // reported as not recognised.
  if (current_ < 0) return std::nullopt;
  const FieldRecord& f = screen_.fields[static_cast<size_t>(current_)];
  auto value = [](const std::string& v) { return Outcome{Kind::kValue, Trim(v), {}}; };
  // "C name": the value as the inside of a C++ string literal.
  if (n.compare(0, 2, "C ") == 0) {
    // The inner value is already trimmed when it is escaped, so "C PICTURE" turns a picture of
    // "A\B" into "A\\B". Errors and continuations pass through unescaped.
    auto inner = FieldValue(n.substr(2), raw);
    if (!inner || inner->kind != Kind::kValue) return inner;
    inner->text = CppStringText(inner->text);
    return inner;
  }
  if (n == "ALIAS") return value(f.alias);
  if (n == "BACKGROUND") {
    // A background above 7 means blinking: 12 gives 12 & 7 = 4, Red, plus the blink text when the
    // mode is background.
    return value(ColourText(f.bg & 7, f.bg > 7 && Output().blink == BlinkMode::kBackground));
  }
  if (n == "COLUMN") return value(std::to_string(f.col - CoordinateBase(coordinates_)));
  if (n == "ROW") return value(std::to_string(f.row - CoordinateBase(coordinates_)));
  // The test of the next character keeps a longer word such as WITHOUT from matching. The text
  // itself is taken from the raw directive, not the normalised one.
  if (n.compare(0, 13, "CONTINUE WITH") == 0 && (n.size() == 13 || n[13] == ' ')) {
    const std::string text = RawAfterWords(raw, 2);
    if (text.empty()) return Outcome{Kind::kSettingError, DirectiveError("CONTINUE WITH  [Parameters Missing]"), {}};
    return Outcome{Kind::kContinue, text, {}};
  }
  if (n == "DECIMALS") return value(std::to_string(f.decimals));
  if (n == "FIELD") return value(f.name);
  if (n == "IDENTIFIER") {
    const auto& id = identifiers_[static_cast<size_t>(current_)];
    if (id) return value(*id);
    // The message box appears once per field, however often its lines ask for the identifier; the
    // error line is written each time.
    if (!identifier_told_[static_cast<size_t>(current_)]) {
      identifier_told_[static_cast<size_t>(current_)] = true;
      show_("The field name \"" + Trim(f.name) + "\" at column " + std::to_string(f.col) + ", row " +
                std::to_string(f.row) + " cannot be a C++ name.;Give it letters, digits and _ only. CENTERTEXT",
            true);
    }
    return Outcome{Kind::kSettingError, DirectiveError("IDENTIFIER " + Trim(f.name) + " [Not a C++ Name]"), {}};
  }
  if (n == "FOREGROUND") {
    // Blinking is read from the background value here too. The two mode tests exclude each other,
    // so a field's blink text appears with one of its colours and not with both.
    return value(ColourText(f.fg, f.bg > 7 && Output().blink == BlinkMode::kForeground));
  }
  if (n == "LENGTH") return value(std::to_string(f.length));
  if (n == "PICTURE") return value(f.picture);
  if (n == "RANGE HI") return value(f.upper);
  if (n == "RANGE LOW") return value(f.lower);
  if (n == "TYPE") return value(f.type);
  if (n == "VALID") return value(f.valid);
  if (n == "WHEN") return value(f.when);
  return std::nullopt;
}

// Conditions about a field are false, not unrecognised, when no field is current. Those about the
// screen work anywhere.
std::optional<Run::Outcome> Run::Condition(const std::string& n) {
  if (n.compare(0, 3, "IF ") != 0) return std::nullopt;
  const std::string what = n.substr(3);
  const FieldRecord* f = current_ >= 0 ? &screen_.fields[static_cast<size_t>(current_)] : nullptr;
  auto any = [&](bool get) {
    // IF GETS is true when at least one field has get set, IF SAYS when at least one does not; a
    // mixed screen satisfies both.
    for (const auto& field : screen_.fields) {
      if ((field.get != 0) == get) return true;
    }
    return false;
  };
  std::optional<bool> truth;
  if (what == "BLANKFIELD") truth = f && f->blank != 0;
  else if (what == "DATAFIELDS") truth = !screen_.fields.empty();
  else if (what == "FULLSCREEN") truth = screen_.full_screen;
  else if (what == "GETS") truth = any(true);
  else if (what == "MENU") truth = screen_.has_menu;
  else if (what == "NOEDIT") truth = f && f->no_edit != 0;
  else if (what == "PICTURE") truth = f && !Trim(f->picture).empty();
  else if (what == "RANGE") truth = f && !Trim(f->lower).empty() && !Trim(f->upper).empty();
  else if (what == "REQUIRED") truth = f && f->required != 0;
  else if (what == "RENAMED") {
    // True when the identifier had to differ, as with class and class_. A name that cannot be an
    // identifier counts as not renamed.
    const auto& id = f ? identifiers_[static_cast<size_t>(current_)] : std::nullopt;
    truth = id && *id != Trim(f->name);
  }
  else if (what == "ALIAS") truth = f && !Trim(f->alias).empty();
  else if (what == "SAYS") truth = any(false);
  else if (what == "SUBSCREEN") truth = !screen_.full_screen;
  else if (what == "VALID") truth = f && !Trim(f->valid).empty();
  else if (what == "WHEN") truth = f && !Trim(f->when).empty();
  // An unknown word after IF leaves truth unset, and Evaluate then reports it.
  if (!truth) return std::nullopt;
  return Outcome{*truth ? Kind::kTrue : Kind::kFalse, {}, {}};
}

// The groups are tried in this order and the first that knows the directive wins. An unknown
// directive does not stop the run: its message goes into the output line and error_ makes
// GenerateRunFile tell the user at the end.
Run::Outcome Run::Evaluate(const std::string& n, std::string_view raw) {
  if (auto o = Macro(n)) return *o;
  if (auto o = Global(n, raw)) return *o;
  if (auto o = FieldValue(n, raw)) return *o;
  if (auto o = Condition(n)) return *o;
  error_ = true;
  return Outcome{Kind::kValue, "Do not recognize the Macro: " + n, {}};
}

// Works from left to right: text before a directive is copied, the directive evaluated, and the
// search goes on after it. Replacement text is not searched again, so delimiters inside a field's
// value are left alone.
std::optional<std::string> Run::Expand(const std::string& line) {
  std::string result;
  std::string_view rest = line;
  bool continued = false;
  for (int count = 0; count < kMaxDirectives; ++count) {
    const auto d = delims_.Find(rest);
    if (!d) break;
    const std::string_view raw = rest.substr(d->text_begin, d->text_end - d->text_begin);
    result.append(rest.substr(0, d->begin));
    Outcome o = Evaluate(NormaliseDirective(raw), raw);
    // A stopped run gives no partial line.
    if (stop_) return std::nullopt;
    switch (o.kind) {
      case Kind::kSetting:
        return std::nullopt;
      // The error text takes the place of the entire line, including what was already gathered
      // from it.
      case Kind::kSettingError:
        error_ = true;
        return o.text;
      case Kind::kFalse:
        // Text before a false condition stays and the rest is dropped. With nothing but blanks
        // before it, the line disappears altogether.
        if (zynex::AllBlanks(result)) return std::nullopt;
        return result;
      case Kind::kTrue:
        break;
      case Kind::kContinue:
        continued = true;
        // Inside a macro the line to extend is the last one gathered. When none is gathered yet,
        // it is the last line the writer was given.
        if (collector_ && !collector_->empty()) collector_->back() += " " + o.text;
        else writer_.Continue(o.text);
        break;
      case Kind::kValue:
        result += o.text;
        break;
      case Kind::kLines:
        if (!o.lines.empty()) {
          // Later lines are indented by the width of the text before the macro. With four blanks
          // before it and lines A, B, C, the first two are emitted as "    A" and "    B", and "
          // C" remains as the result so that text after the macro follows it.
          const size_t indent = result.size();
          for (size_t i = 0; i + 1 < o.lines.size() && !stop_; ++i) {
            Emit((i == 0 ? result : std::string(indent, ' ')) + o.lines[i]);
          }
          if (stop_) return std::nullopt;
          result = (o.lines.size() == 1 ? result : std::string(indent, ' ')) + o.lines.back();
        }
        break;
    }
    rest = rest.substr(d->after);
    // Blanks after the last directive are dropped, so a value at the end of a line leaves no
    // trailing spaces.
    if (zynex::AllBlanks(rest)) {
      rest = {};
      break;
    }
  }
  result.append(rest);
  // A line that only continues the line before it adds no line of its own.
  if (continued && zynex::AllBlanks(result)) return std::nullopt;
  return result;
}

// Opens the list, runs the template and closes the list before the output is completed. When the
// list cannot be opened, StoreFailed has already told the user and set the status.
GenerateResult Run::Process(const std::vector<std::string>& lines) {
  if (!OpenList()) {
    result_.files = writer_.files;
    return result_;
  }
  try {
    ProcessLines(lines);
  } catch (const std::bad_alloc&) {
    // The output so far stays in its temporary, which the writer removes:
    // the file before the run is left as it was.
    CloseList();
    show_("There is not enough memory to create the .RUN file; CENTERTEXT", true);
    result_.status = GenerateStatus::kOutputFailed;
    result_.files = writer_.files;
    return result_;
  }
  CloseList();
  // A run stopped for another reason, or ended by EXIT TEMPLATE, still completes the output
  // written so far; only a failed output is left unfinished.
  if (result_.status != GenerateStatus::kOutputFailed && !writer_.Finish()) {
    show_(writer_.failure, true);
    result_.status = GenerateStatus::kOutputFailed;
  }
  result_.files = writer_.files;
  result_.template_error = error_;
  return result_;
}

void Run::ProcessLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (stop_) break;
    // Only the first directive of a line can be a section keyword, and text around such a keyword
    // is thrown away with it.
    const auto d = delims_.Find(line);
    std::string first;
    if (d) first = NormaliseDirective(std::string_view(line).substr(d->text_begin, d->text_end - d->text_begin));
    if (section_ == kComment) {
      // Inside a comment nothing else is looked at, not even EXIT TEMPLATE or another COMMENT, so
      // comments do not nest.
      if (d && first == "END COMMENT") section_ = before_comment_;
      continue;
    }
    uint8_t section = kBody;
    switch (d ? SectionKeyword(first, &section) : Keyword::kNone) {
      case Keyword::kSection:
        section_ = section;
        continue;
      case Keyword::kComment:
        before_comment_ = section_;
        section_ = kComment;
        continue;
      // An END COMMENT without a comment is dropped without a message.
      case Keyword::kEndComment:
        continue;
      case Keyword::kExit:
        // Set directly and not through Stop, so the status remains kDone and the output is
        // completed normally.
        stop_ = true;
        continue;
      case Keyword::kNone:
        break;
    }
    if (section_ == kBody) {
      if (auto expanded = Expand(line)) {
        // Expanding may itself stop the run, for instance when a line of a macro could not be
        // written.
        if (!stop_) Emit(*expanded);
      }
    } else {
      // Stored unexpanded: directives in it are evaluated when a macro places the line, with the
      // field and settings of that time. A section must therefore come before the macro that uses
      // it.
      Store(section_, line);
    }
  }
}

}  // namespace

// One state for the whole program, created at first use and shared by all runs.
OutputState& Output() {
  static OutputState state;
  return state;
}

void ResetOutputState() { Output() = OutputState{}; }

// The texts start with a blank because they are joined directly to the word "because".
std::string OpenFailureReason(int dos_error) {
  switch (dos_error) {
    case 2: return " file not found";
    case 3: return " - Path not found!";
    case 4: return " too many files open";
    case 5: return " file access denied";
    case 6: return " invalid drive specification";
    default: return " unknown error opening file, DOS error # " + std::to_string(dos_error);
  }
}

GenerateResult GenerateRunFile(const GenerateSettings& settings, const GenerateScreen& screen, std::string& report,
                               const ShowMessage& given) {
  // Calling an empty std::function throws, so a caller without a message function gets one that
  // does nothing.
  const ShowMessage show = given ? given : ShowMessage([](const std::string&, bool) {});
  GenerateResult result;
  if (Trim(settings.template_name).empty()) {
    show("No Template File name specified!;(Template File name is assigned on the \"I\"nstallation screen.);"
         "Cannot create a .RUN file without a Template file. CENTERTEXT",
         true);
    result.status = GenerateStatus::kNoTemplateName;
    return result;
  }
  std::string name = zynex::AddExtension(Trim(settings.template_name), "TQT");
  // Only a bare name is looked for in the template directories; one with a separator or a drive is
  // used as given. A file found under the name itself comes before the directories, and among
  // those the first match wins.
  if (!zynex::PathExists(name) && name.find_first_of("/\\:") == std::string::npos) {
    for (const std::string& dir : settings.template_dirs) {
      const std::string there = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
      if (zynex::PathExists(there)) {
        name = there;
        break;
      }
    }
  }
  if (!zynex::PathExists(name)) {
    show("Template File named: " + name + " does not exist!" + ";" +
             "(Template File name is assigned on the \"I\"nstallation screen.)" + ";" +
             "Cannot create a .RUN file without a Template file." + " CENTERTEXT",
         true);
    result.status = GenerateStatus::kTemplateMissing;
    return result;
  }
  std::vector<uint8_t> bytes;
  // A template above 16 MB is over the limit passed here, and a result other than 0 ends the run
  // before any output is touched.
  if (const int err = zynex::ReadWholeFile(name, &bytes, kMaxTemplateBytes)) {
    const std::string why = zynex::NotARegularFile(name) ? std::string(" it is ") + zynex::kNotARegularFileText
                                                         : OpenFailureReason(err);
    show("Could not open the file named: " + name + ";" + "because" + why + " CENTERTEXT", true);
    result.status = GenerateStatus::kTemplateMissing;
    return result;
  }

  // Lines of at most 255 characters; a line ends at LF or CR LF. The output
  // ends its lines the way the template's first line ends.
  std::vector<std::string> lines;
  std::string eol = "\n";
  size_t start = 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      // Only the first line decides, and only when it really ends in LF: a lone CR at the end of a
      // one-line file leaves the default.
      if (lines.empty() && !last) eol = "\r\n";
    }
    // Cut after the CR is removed, so the CR does not use up one of the 255 characters.
    lines.emplace_back(line.substr(0, kMaxLine));
    // For the last line this moves past the end and ends the loop. A file ending in LF gives no
    // extra empty line.
    start = end + 1;
  }

  show("Creating the .RUN  file... Please wait", false);
  auto& errors = zynex::Errors();
  const bool halt = errors.halt;
  // Halting is switched off for the run because Run tests ErrorNumber itself and reports in its
  // own words. The caller's setting is put back afterwards.
  errors.halt = false;
  Run run(settings, screen, report, show, eol);
  result = run.Process(lines);
  errors.halt = halt;
  if (result.template_error) {
    show("An error was found in the Template file: " + name + ";" +
             "The RUN file contains error messages wherever a problem was found." + " CENTERTEXT",
         true);
  }
  return result;
}

// An empty result means the name can be used. The special cases come first so that a drive,
// extension or path gets its own message; ValidDosName then catches the rest, including an empty
// name.
std::string CheckScreenFileName(std::string_view name) {
  const std::string n(name);
  if (n.find(':') != std::string::npos)
    return "No Drive specifications allowed in file names!Cannot use the file name: " + n;
  if (n.find('.') != std::string::npos) return "No Extensions allowed in file names!Cannot use the file name: " + n;
  if (n.find('\\') != std::string::npos) return "No Paths allowed in file names!Cannot use the file name: " + n;
  if (!ValidDosName(n)) return n + "is not a valid DOS file name.";
  return {};
}

}  // namespace tessora::output
