// The keys the kit's programs act on, what each terminal kind sends for them,
// and the table docs/keys.md is made from: every cell's bytes are run through
// the input decoder, so the table says what the decoder really does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zynex::keys {

enum class Term { Xterm, Tmux, Linux, Vte, Kitty };
inline constexpr Term kTerms[] = {Term::Xterm, Term::Tmux, Term::Linux, Term::Vte, Term::Kitty};

// The terminfo entry the terminal kind is used with (empty for none).
const char* TermType(Term t);
const char* TermTitle(Term t);

enum class Base : uint8_t {
  Char, F, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Tab, Enter, Esc, Backspace,
  MouseSgr, MouseX10,
};
enum : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

struct Key {
  Base base;
  char c = 0;        // Char: the key's unshifted character
  int n = 0;         // F: the number
  uint8_t mods = 0;  // kShift, kAlt, kCtrl
  std::string used;      // what the programs do with it
  std::string fallback;  // the way round where a terminal cannot send it
};

// Every key, in the table's order.
const std::vector<Key>& Keys();
std::string KeyName(const Key& k);

// What a terminal sends for a key: empty bytes when it cannot send it (the
// note says why). `cap` names the terminfo capability that holds the bytes.
struct Sent {
  std::string bytes;
  std::string cap;
  std::string note;
};
Sent SentBy(Term t, const Key& k);

// What the PC keyboard gives for the key: BIOS character, scan code and the
// modifiers held (kShift, kAlt, kCtrl).
struct Bios {
  uint8_t ch = 0, scan = 0, mods = 0;
};
Bios BiosOf(const Key& k);

// Whether the decoder, set up as the console sets it up for that terminal,
// turns the bytes into the key.
bool Decodes(Term t, const Key& k, const std::string& bytes);

// The whole of docs/keys.md.
std::string Markdown();

}  // namespace zynex::keys
