// Terminal console: shows video memory on the controlling terminal and reads
// its keys and mouse. It works on /dev/tty, never on standard input or
// output, so a program's own output can still be piped or captured.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ansi_writer.h"
#include "platform/console.h"
#include "platform/input_decoder.h"
#include "platform/machine.h"
#include "platform/term_info.h"
#include "platform/term_signals.h"

namespace zynex::platform {

namespace {

// How long a lone Esc waits for the rest of a key sequence when ESCDELAY
// does not say.
constexpr int kEscDelayMs = 40;
// The bell rings at most this often.
constexpr uint64_t kBeepGapMs = 250;

constexpr std::string_view kAltOn = "\x1b[?1049h", kAltOff = "\x1b[?1049l";
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Bracketed paste, modifyOtherKeys level 1, no autowrap (the last column
// of the last row can be written without scrolling), cursor hidden.
constexpr std::string_view kKeysOn = "\x1b[?2004h\x1b[>4;1m";
constexpr std::string_view kKeysOff = "\x1b[?2004l\x1b[>4m";
constexpr std::string_view kScreenOn = "\x1b[?7l\x1b[?25l";
constexpr std::string_view kScreenOff = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h";

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// How the terminal is driven, chosen once when the console starts.
struct TerminalChoice {
  AnsiWriter::Options writer;
  int esc_delay_ms = kEscDelayMs;
  std::string enacs;              // sent once to make the line-drawing set usable
  std::string colour_reason, line_method;
};

TerminalChoice choose(const std::string& term, const TermInfo& info) {
  TerminalChoice c;
  AnsiWriter::Options& w = c.writer;
  // Colours: the override, NO_COLOR, direct colour, then terminfo. A type
  // that terminfo does not know is taken as an xterm-compatible one.
  const char* forced = env("ZYNEX_COLORS");
  const char* colorterm = env("COLORTERM");
  static constexpr struct {
    const char* name;
    ColourMode mode;
  } kForced[] = {{"none", ColourMode::None}, {"8", ColourMode::Eight}, {"16", ColourMode::Sixteen},
                 {"256", ColourMode::Sixteen}, {"direct", ColourMode::Direct}};
  bool chosen = false;
  for (const auto& f : kForced) {
    if (forced && strcasecmp(forced, f.name) == 0) {
      w.colours = f.mode;
      c.colour_reason = std::string("ZYNEX_COLORS=") + forced;
      chosen = true;
    }
  }
  if (chosen) {
    // ZYNEX_COLORS decided.
  } else if (env("NO_COLOR")) {
    w.colours = ColourMode::None;
    c.colour_reason = "NO_COLOR is set";
  } else if (colorterm && (strcasecmp(colorterm, "truecolor") == 0 || strcasecmp(colorterm, "24bit") == 0)) {
    w.colours = ColourMode::Direct;
    c.colour_reason = std::string("COLORTERM=") + colorterm;
  } else if (!info.found) {
    w.colours = ColourMode::Sixteen;
    c.colour_reason = "no terminfo entry for " + term;
  } else {
    w.colours = info.colours >= 16 ? ColourMode::Sixteen : info.colours >= 8 ? ColourMode::Eight : ColourMode::None;
    c.colour_reason = info.colours < 0 ? std::string("terminfo has no colors") : "terminfo colors#" + std::to_string(info.colours);
  }
  if (forced && !chosen)
    c.colour_reason += "; ZYNEX_COLORS=" + std::string(forced) + " ignored: not none, 8, 16, 256 or direct";
  w.erase = info.has_ech && info.has_bce;
  w.repeat = info.has_rep;
  // The Linux console shows blink as a bright background.
  w.blink_is_bright_background = term.rfind("linux", 0) == 0;
  w.charset = locale_charset();
  if (w.charset == Charset::Utf8) {
    c.line_method = "UTF-8 box characters";
  } else if (!info.smacs.empty() && !info.acsc.empty()) {
    w.acsc = info.acsc;
    w.smacs = info.smacs;
    w.rmacs = info.rmacs;
    c.enacs = info.enacs;
    c.line_method = "the terminal's alternate character set (acsc), ASCII stand-ins for the rest";
  } else {
    c.line_method = "ASCII stand-ins (+ - | #)";
  }
  if (const char* d = env("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(d, &end, 10);
    if (end && *end == 0 && ms >= 0) c.esc_delay_ms = static_cast<int>(std::min(ms, 10000L));
  }
  return c;
}

// ZYNEX_DEBUG is a list of words; "terminal" reports the choice above.
bool debug_terminal() {
  const char* v = env("ZYNEX_DEBUG");
  if (!v) return false;
  const std::string s(v);
  for (size_t at = 0; at <= s.size();) {
    const size_t end = std::min(s.find_first_of(", ", at), s.size());
    if (s.compare(at, end - at, "terminal") == 0) return true;
    at = end + 1;
  }
  return false;
}

void report_choice(const std::string& term, const TerminalChoice& c) {
  std::string s = "zynex: terminal " + term + ": colour mode " + colour_mode_name(c.writer.colours) + " (" +
                  c.colour_reason + "), character set " + charset_name(c.writer.charset) +
                  ", line drawing by " + c.line_method + ", Esc delay " + std::to_string(c.esc_delay_ms) +
                  " ms\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, s.data(), s.size());
}

class TerminalConsole;
TerminalConsole* g_live = nullptr;
bool g_atexit_set = false;
void restore_at_exit();
EndingHook g_ending_hook = nullptr;

class TerminalConsole : public Console {
 public:
  TerminalConsole(int fd, const TerminalOptions& opt, const TermInfo& info, const TerminalChoice& choice,
                  bool xterm_like)
      : fd_(fd), opt_(opt), start_(std::chrono::steady_clock::now()), esc_delay_ms_(choice.esc_delay_ms),
        enacs_(choice.enacs) {
    InputDecoder::Options dopt;
    dopt.ctrl_h_is_backspace = info.backspace != "\x7f";
    dopt.charset = choice.writer.charset;
    dopt.esc_tab_is_back_tab = info.shift_tab == "\x1b\t";
    decoder_ = InputDecoder(dopt);
    mouse_ = opt.mouse && xterm_like;
    keys_ = xterm_like;
    AnsiWriter::Options wopt = choice.writer;
    wopt.centre = opt.alternate_screen;
    writer_.set_options(std::move(wopt));
    read_size();
  }

  ~TerminalConsole() override {
    shutdown(keep_);
    ::close(fd_);
  }

  // Takes the terminal: raw input, every mode on.
  bool start(const termios& saved, std::string* error) {
    TermGuard& g = term_guard();
    g.fd = fd_;
    g.saved = saved;
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g.raw = raw;
    if (!install_term_signals()) {
      if (error) *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
      return false;
    }
    set_term_sequences(leave_sequence(false), enter_sequence());
    if (tcsetattr(fd_, TCSADRAIN, &raw) != 0) {
      if (error) *error = std::string("cannot set the terminal modes: ") + std::strerror(errno);
      remove_term_signals();
      return false;
    }
    live_ = true;
    g_live = this;
    g.active = 1;
    if (!g_atexit_set) {
      std::atexit(restore_at_exit);
      g_atexit_set = true;
    }
    // Goes out with the first frame (or whatever is sent first): one write.
    held_ = enter_sequence();
    return true;
  }

  // Gives the terminal back; with `keep` the last frame stays on the normal
  // screen with the cursor where the display has it.
  void shutdown(bool keep) {
    if (!live_) return;
    TermGuard& g = term_guard();
    if (suspended_) {
      // Already handed back (a child program is running or just ended).
      remove_term_signals();
      live_ = false;
      if (g_live == this) g_live = nullptr;
      return;
    }
    std::string out;
    if (keep) {
      if (opt_.alternate_screen) {
        out += kAltOff;
        AnsiWriter::Options w = writer_.options();
        w.centre = false;
        writer_.set_options(w);
      }
      if (have_frame_) {
        out += writer_.frame(last_);
        const int col = std::clamp(writer_.origin_col(last_) + last_.cursor_col, 0, std::max(cols_ - 1, 0));
        const int row = std::clamp(writer_.origin_row(last_) + last_.cursor_row, 0, std::max(rows_ - 1, 0));
        if (!writer_.cursor_at(col, row)) out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
      }
      out += input_modes_off();
      // kScreenOff without what the last frame left as it should stay.
      out += "\x1b[0m\x1b[?7h";
      if (writer_.cursor_style_sent()) out += "\x1b[0 q";
      if (!writer_.cursor_shown()) out += "\x1b[?25h";
    } else {
      out += leave_sequence(true);
    }
    g.active = 0;
    send(out);
    tcsetattr(fd_, TCSADRAIN, &g.saved);
    remove_term_signals();
    live_ = false;
    if (g_live == this) g_live = nullptr;
  }

  void present(const Display& d) override {
    last_ = d;
    have_frame_ = true;
    if (!live_ || suspended_) return;
    send(writer_.frame(d));
  }

  // Ending with the screen kept: the frame goes out with the end.
  void present_at_exit(const Display& d) override {
    if (!keep_) return present(d);
    last_ = d;
    have_frame_ = true;
  }

  bool wait(InputEvent& ev, int timeout_ms) override;

  uint64_t now_ms() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }

  void beep() override {
    const uint64_t t = now_ms();
    if (beeped_ && t - last_beep_ < kBeepGapMs) return;
    beeped_ = true;
    last_beep_ = t;
    send("\a");
  }

  bool has_mouse() const override { return mouse_; }
  // Takes in what the terminal already sent, without waiting.
  bool input_waiting() override {
    if (decoder_.queued() > 0) return true;
    if (!live_ || suspended_) return false;
    pollfd pf{fd_, POLLIN, 0};
    if (::poll(&pf, 1, 0) <= 0 || !(pf.revents & POLLIN)) return false;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;  // the next wait sees the end of the terminal
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
    if (decoder_.take_refused() != 0) beep();
    last_input_ = now_ms();
    return decoder_.queued() > 0;
  }
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }

  void suspend() override {
    if (!live_ || suspended_) return;
    TermGuard& g = term_guard();
    g.active = 0;
    send(leave_sequence(true));
    tcsetattr(fd_, TCSADRAIN, &g.saved);
    suspended_ = true;
  }

  void resume() override {
    if (!live_ || !suspended_) return;
    TermGuard& g = term_guard();
    suspended_ = false;
    tcsetattr(fd_, TCSADRAIN, &g.raw);
    g.active = 1;
    decoder_.reset();
    read_size();
    std::string out(enter_sequence());
    if (have_frame_) out += writer_.frame(last_);
    send(out);
  }

  void set_keep_screen_on_exit(bool on) override { keep_ = on; }
  bool keep_screen() const { return keep_; }

 private:
  std::string enter_sequence() const {
    std::string s;
    if (opt_.alternate_screen) s += kAltOn;
    s += enacs_;
    s += kScreenOn;
    s += input_modes_on_sequence();
    return s;
  }

  // The mouse reports and the key modes go on when the program first waits
  // for input: a program that only shows its screen (trovex without a menu)
  // never sends them.
  std::string input_modes_on_sequence() const {
    std::string s;
    if (input_modes_ && mouse_) s += kMouseOn;
    if (input_modes_ && keys_) s += kKeysOn;
    return s;
  }
  std::string input_modes_off() const {
    std::string s;
    if (input_modes_ && mouse_) s += kMouseOff;
    if (input_modes_ && keys_) s += kKeysOff;
    return s;
  }
  void input_modes_on() {
    if (input_modes_ || !live_ || suspended_) return;
    input_modes_ = true;
    set_term_sequences(leave_sequence(false), enter_sequence());
    send(input_modes_on_sequence());
  }

  // Every mode off; `clear` also wipes a main screen the program drew on.
  std::string leave_sequence(bool clear) const {
    std::string s = input_modes_off();
    s += kScreenOff;
    if (opt_.alternate_screen) s += kAltOff;
    else s += clear ? "\x1b[H\x1b[2J" : "\r\n";
    return s;
  }

  void read_size() {
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    } else {
      rows_ = 25;
      cols_ = 80;
    }
    writer_.resize(rows_, cols_);
  }

  void send(std::string_view s) {
    std::string joined;
    if (!held_.empty()) {
      joined = std::move(held_) + std::string(s);
      held_.clear();
      s = joined;
    }
    const char* p = s.data();
    size_t n = s.size();
    while (n > 0) {
      const ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) {
        pollfd pf{fd_, POLLOUT, 0};
        ::poll(&pf, 1, 100);
        continue;
      }
      if (w <= 0) return;  // the terminal is gone; input reports the hang-up
      p += w;
      n -= static_cast<size_t>(w);
    }
  }

  // Mouse cells are the terminal's; the program wants display cells.
  void to_display(InputEvent& ev) const {
    if (ev.kind != InputEvent::Mouse) return;
    const int rows = have_frame_ ? std::clamp(last_.rows, 1, kMaxRows) : 25;
    const int ox = have_frame_ ? writer_.origin_col(last_) : 0;
    const int oy = have_frame_ ? writer_.origin_row(last_) : 0;
    ev.col = std::clamp(ev.col - ox, 0, kCols - 1);
    ev.row = std::clamp(ev.row - oy, 0, rows - 1);
  }

  bool take(InputEvent& ev) {
    if (!decoder_.next(ev)) return false;
    to_display(ev);
    return true;
  }

  // Reads what the wake pipe says: true after a resize.
  bool drain_wake() {
    bool resized = false, continued = false;
    char buf[64];
    for (;;) {
      const ssize_t n = ::read(term_guard().wake_read, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == 'W') resized = true;
        if (buf[i] == 'C') continued = true;
      }
    }
    if (const int sig = term_guard().end_signal; sig != 0) end_for(sig);
    if (continued || resized) {
      read_size();  // also forgets what the terminal shows
      if (have_frame_ && live_ && !suspended_) send(writer_.frame(last_));
    }
    return resized;
  }

  // Ends the program for a signal the ending hook asked to see first.
  [[noreturn]] void end_for(int sig) {
    const std::string said = run_ending_hook(sig);
    shutdown(keep_);
    if (!said.empty()) write_line_to_stderr(said);
    std::exit(128 + sig);
  }

  [[noreturn]] void hang_up() {
    // Nobody can answer any more: end the program through its exit
    // procedures so that open files are closed properly.
    term_guard().active = 0;
    live_ = false;
    if (g_live == this) g_live = nullptr;
    remove_term_signals();
    run_ending_hook(SIGHUP);
    std::exit(128 + SIGHUP);
  }

  static std::string run_ending_hook(int sig) {
    const EndingHook hook = g_ending_hook;
    g_ending_hook = nullptr;  // once, even when the hook itself ends up here
    return hook ? hook(sig) : std::string();
  }

  static void write_line_to_stderr(std::string line) {
    line += '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
  }

  int fd_;
  TerminalOptions opt_;
  std::chrono::steady_clock::time_point start_;
  int esc_delay_ms_;
  std::string enacs_;
  InputDecoder decoder_;
  AnsiWriter writer_;
  Display last_;
  bool have_frame_ = false;
  bool live_ = false, suspended_ = false, keep_ = false;
  bool mouse_ = false, keys_ = false;
  bool input_modes_ = false;  // the mouse reports and key modes were sent
  std::string held_;          // sent before the next bytes, in the same write
  int rows_ = 25, cols_ = 80;
  bool beeped_ = false;
  uint64_t last_beep_ = 0;
  uint64_t last_input_ = 0;
};

bool TerminalConsole::wait(InputEvent& ev, int timeout_ms) {
  if (take(ev)) return true;
  input_modes_on();
  const uint64_t start = now_ms();
  for (;;) {
    const uint64_t now = now_ms();
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const uint64_t spent = now - start;
      wait_ms = spent >= static_cast<uint64_t>(timeout_ms) ? 0 : timeout_ms - static_cast<int>(spent);
    }
    if (decoder_.pending()) {
      const uint64_t due = last_input_ + static_cast<uint64_t>(esc_delay_ms_);
      const int esc_ms = now >= due ? 0 : static_cast<int>(due - now);
      if (wait_ms < 0 || esc_ms < wait_ms) wait_ms = esc_ms;
    }
    if (!live_ || suspended_) {
      // Nothing to read from a terminal that has been given back.
      if (timeout_ms < 0) hang_up();
      if (wait_ms > 0) ::poll(nullptr, 0, wait_ms);
      return false;
    }
    pollfd pf[2] = {{fd_, POLLIN, 0}, {term_guard().wake_read, POLLIN, 0}};
    const int r = ::poll(pf, 2, wait_ms);
    if (r < 0 && errno != EINTR) hang_up();
    if (r > 0 && (pf[1].revents & POLLIN) && drain_wake()) {
      ev = InputEvent{};
      ev.kind = InputEvent::Resize;
      ev.row = rows_;
      ev.col = cols_;
      return true;
    }
    if (r > 0 && (pf[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
        if (decoder_.take_refused() != 0) beep();
        last_input_ = now_ms();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hang_up();
      }
    }
    if (decoder_.pending() && now_ms() >= last_input_ + static_cast<uint64_t>(esc_delay_ms_)) decoder_.flush();
    if (take(ev)) return true;
    if (timeout_ms >= 0 && now_ms() - start >= static_cast<uint64_t>(timeout_ms)) return false;
  }
}

void restore_at_exit() {
  if (g_live) g_live->shutdown(g_live->keep_screen());
}

}  // namespace

void set_ending_hook(EndingHook hook) {
  g_ending_hook = hook;
  term_guard().end_at_read = hook != nullptr;
}

std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Console> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (g_live) return fail("the terminal is already in use by this program");
  const char* term_env = std::getenv("TERM");
  const std::string term = term_env ? term_env : "";
  if (term.empty()) return fail("TERM is not set; cannot drive the terminal");
  if (term == "dumb") return fail("the terminal type \"dumb\" cannot show full screens");
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno));
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(std::string("/dev/tty is not a terminal: ") + std::strerror(e));
  }
  // Terminal types without terminfo entry are driven as xterm-compatible,
  // which nearly every terminal is; the Linux console lacks the xterm
  // mouse and key reports.
  const TermInfo info = load_terminfo(term);
  const bool xterm_like = term.rfind("linux", 0) != 0;
  const TerminalChoice choice = choose(term, info);
  if (debug_terminal()) report_choice(term, choice);
  auto console = std::make_unique<TerminalConsole>(fd, options, info, choice, xterm_like);
  if (!console->start(saved, error)) return nullptr;
  return console;
}

std::unique_ptr<Console> make_terminal_console(std::string* error) {
  return make_terminal_console(TerminalOptions{}, error);
}

void restore_terminal(bool keep_screen) {
  if (g_live) g_live->shutdown(keep_screen || g_live->keep_screen());
}

}  // namespace zynex::platform
