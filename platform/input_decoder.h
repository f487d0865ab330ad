// Turns the bytes a terminal sends into BIOS-style key events and mouse
// events: plain and UTF-8 characters, control keys, the xterm cursor and
// function key sequences with their modifier forms, the Linux console's and
// rxvt's forms, modifyOtherKeys and kitty's CSI u reports, SGR and X10 mouse
// reports and bracketed paste. docs/keys.md lists what each terminal sends.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include <zynex/platform/charset.h>
#include <zynex/platform/console.h>

namespace zynex::platform {

// PC scan code (US layout) of a printable ASCII character and whether it is
// typed with Shift; scan 0 for characters without a key of their own.
struct AsciiScan {
  uint8_t scan = 0;
  bool shifted = false;
};
AsciiScan ascii_scan(uint8_t c);

class InputDecoder {
 public:
  struct Options {
    // Byte 08h means the Backspace key (terminals that send ^H for it); when
    // false it is Ctrl-H. 7Fh is always Backspace.
    bool ctrl_h_is_backspace = true;
    // The character set typed text arrives in (the locale's).
    Charset charset = Charset::Utf8;
    // Esc Tab is the back-tab key (Shift-Tab), not Alt-Tab: the Linux
    // console sends it so (terminfo kcbt).
    bool esc_tab_is_back_tab = false;
    // kitty's key release reports become key events with `released` set;
    // otherwise they are dropped.
    bool key_releases = false;
  };

  InputDecoder() = default;
  explicit InputDecoder(Options o) : opt_(o) {}

  // Takes bytes as read from the terminal; complete events queue up.
  void feed(std::string_view bytes);
  // True while the bytes fed so far end inside a sequence that more bytes
  // may complete (a lone Esc, a cut CSI). The caller waits a short while for
  // more and then calls flush(). Inside a bracketed paste there is nothing
  // to time out (no key to tell from a sequence): a tail cut between reads
  // waits for the rest, however slowly the paste comes, so its end marker
  // is never lost.
  bool pending() const { return !buf_.empty() && !paste_; }
  // Gives up waiting: a lone Esc becomes the Esc key, Esc + "[" or "O" the
  // Alt key, anything else cut short is dropped.
  void flush();
  // Takes the oldest complete event.
  bool next(InputEvent& ev);
  size_t queued() const { return events_.size(); }
  // Typed characters dropped since the last call because code page 437
  // has no glyph for them; the console answers each with the tone.
  size_t take_refused() { return std::exchange(refused_, 0); }
  // Mouse buttons held according to the reports seen so far.
  uint8_t buttons() const { return buttons_; }
  void reset();

 private:
  // Each parses the front of `s` and returns the bytes it used, or 0 when
  // more bytes are needed (never 0 when `final`).
  size_t parse_one(std::string_view s, bool final);
  size_t parse_escape(std::string_view s, bool final);
  size_t parse_csi(std::string_view s, size_t start, bool alt);
  size_t parse_ss3(std::string_view s, size_t start, bool alt);
  size_t parse_char(std::string_view s, size_t at, bool alt, bool final);
  size_t parse_paste(std::string_view s, bool final);
  size_t char_at(std::string_view s, size_t at, char32_t& cp) const;
  void csi_key(char final, const int* p, int n, bool alt, int event);
  void mouse_report(int b, int x, int y, bool release);
  void control_byte(uint8_t b, uint8_t mods);
  void emit_char(char32_t cp, uint8_t mods);
  void emit_ext(int key, uint8_t mods);
  void emit_key(uint8_t ch, uint8_t scan, uint8_t mods);
  void paste_char(char32_t cp);

  Options opt_;
  std::string buf_;
  std::deque<InputEvent> events_;
  uint8_t buttons_ = 0;
  bool paste_ = false;
  bool paste_cr_ = false;  // last pasted character was a carriage return
  bool released_ = false;  // the key being emitted is a release report
  size_t refused_ = 0;
};

}  // namespace zynex::platform
