// The browse command text: option words, a FIELDS list in brackets.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/database/browse/browse.h"

namespace zynex::db {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts at runs of blanks, so leading, trailing and doubled blanks give no empty words.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Field names of a list: separated by commas or blanks.
void AddNames(std::string_view list, std::vector<std::string>& out) {
  std::string name;
  for (char c : list) {
    if (c == ',' || IsBlank(c)) {
      // "A, B" meets a comma and then a blank; the empty name between them is dropped.
      if (!name.empty()) out.push_back(name);
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) out.push_back(name);
}

// True when "FIELDS" starts at `at` as a word of its own.
bool FieldsWordAt(const std::string& text, size_t at) {
  // A longer word that ends in FIELDS, such as NOFIELDS, does not start the list.
  if (at > 0 && !IsBlank(text[at - 1])) return false;
  const size_t end = at + 6;
  return end == text.size() || IsBlank(text[end]) || text[end] == '[';
}

// Takes the FIELDS part out of `text` into `opt`.
void TakeFields(std::string& text, BrowseOptions& opt) {
  size_t at = text.find("FIELDS");
  while (at != std::string::npos && !FieldsWordAt(text, at)) at = text.find("FIELDS", at + 1);
  if (at == std::string::npos) return;
  // Set even when the list turns out empty, so that BuildColumns can tell an empty list, an error,
  // from no list, which means every field.
  opt.has_fields = true;
  size_t i = at + 6;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end;
  if (i < text.size() && text[i] == '[') {
    const size_t close = text.find(']', i + 1);
    // With no closing bracket the list runs to the end of the text, and no option words are left
    // behind it.
    end = close == std::string::npos ? text.size() : close + 1;
    AddNames(std::string_view(text).substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1),
             opt.fields);
  } else {
    // Without brackets: one word of names joined by commas.
    end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    AddNames(std::string_view(text).substr(i, end - i), opt.fields);
  }
  text = text.substr(0, at) + " " + text.substr(end);
}

int Number(const std::string& word) {
  int n = 0;
  const char* first = word.data();
  // from_chars reads a minus but not a plus, so the plus is stepped over: "+3" gives 3.
  if (!word.empty() && word[0] == '+') ++first;
  auto [p, ec] = std::from_chars(first, word.data() + word.size(), n);
  // Trailing characters and overflow give 0 as well: "3X" is 0, not 3.
  if (ec != std::errc() || p != word.data() + word.size()) return 0;
  return n;
}

}  // namespace

BrowseOptions ParseBrowseCommand(std::string_view raw) {
  BrowseOptions opt;
  std::string text(raw);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Taken out before the text is split, so a field called LOCK or PLAIN is not read as an option.
  TakeFields(text, opt);
  const std::vector<std::string> words = Words(text);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_next = i + 1 < words.size();
    if (w == "PLAIN") {
      // The append, pack and delete flags stay as they are; KeyLine drops those keys anyway once
      // no_modify is set.
      opt.no_menu = opt.no_status = opt.no_modify = opt.no_prompt = true;
    } else if (w == "NOMENU") {
      opt.no_menu = true;
    } else if (w == "NOSTATUS") {
      opt.no_status = true;
    } else if (w == "NOMODIFY") {
      opt.no_modify = true;
    } else if (w == "NOAPPEND") {
      opt.no_append = true;
    } else if (w == "NOPACK") {
      opt.no_pack = true;
    } else if (w == "NODELETE") {
      opt.no_delete = true;
    } else if (w == "NOFOLLOW") {
      opt.no_follow = true;
    } else if (w == "NOPROMPT") {
      opt.no_prompt = true;
    } else if (w == "COMMAND") {
      opt.command = true;
    } else if (w == "FREEZE" && has_next) {
      // Using up the next word keeps it from being read as an option; FREEZE as the last word is
      // ignored.
      opt.freeze = words[++i];
    } else if (w == "LOCK" && has_next) {
      opt.lock = Number(words[++i]);
    } else if (w.rfind("FIRSTFIELD=", 0) == 0) {
      // The 11 characters of "FIRSTFIELD=" are cut off, so the name must follow the sign without a
      // blank.
      opt.first_field = w.substr(11);
    }
  }
  return opt;
}

}  // namespace zynex::db
