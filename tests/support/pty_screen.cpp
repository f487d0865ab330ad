/*
 * Drives a child process on a pseudo-terminal and mirrors its output in a libvterm screen that
 * tests can query. Input goes out through key, mouse and send to the master descriptor; output
 * comes back only while pump runs, which feeds each chunk to absorb and so to both the raw log and
 * the emulator. The query methods therefore show the state as of the last pump, and a test
 * normally calls one of the wait methods before looking. One object starts at most one child, and
 * running is where its exit is collected.
 */
#include "tests/support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace zynex::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions are cut off, so
// 0.9 ms left counts as expired.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Carries the emulator's own replies, such as answers to terminal queries, back to the child. The
// user pointer addresses the master_ member rather than a copy of it, so the callback can be
// registered before the descriptor exists. A failed write drops the rest of the reply.
void output_to_master(const char* s, size_t len, void* user) {
  const int fd = *static_cast<int*>(user);
  while (len > 0) {
    const ssize_t w = ::write(fd, s, len);
    if (w <= 0) return;
    s += w;
    len -= static_cast<size_t>(w);
  }
}

// xterm modifier parameter for a "S-", "C-", "A-" prefixed key name.
int take_modifiers(std::string_view& name) {
  int m = 0;
  // "C-S-F5" gives 4 | 1 = 5 and leaves "F5"; key then sends 5 + 1 = 6 as the xterm parameter. The
  // size test keeps at least one character, so "S-" alone stays an ordinary name.
  while (name.size() > 2 && name[1] == '-') {
    if (name[0] == 'S') m |= 1;
    else if (name[0] == 'A') m |= 2;
    else if (name[0] == 'C') m |= 4;
    else break;
    name.remove_prefix(2);
  }
  return m;
}

}  // namespace

PtyScreen::PtyScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm keeps the pointer to this table, so it must outlive the constructor. All instances
  // can share it because the object itself travels in the user argument.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
    return on_settermprop(static_cast<int>(prop), val, user);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, output_to_master, &master_);
}

PtyScreen::~PtyScreen() {
  // A child that running has already reaped must not be signalled, since its pid may belong to
  // another process by now.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
}

int PtyScreen::on_settermprop(int prop, void* val, void* user) {
  auto* self = static_cast<PtyScreen*>(user);
  auto* v = static_cast<VTermValue*>(val);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean;
  return 1;
}

// Returns true in the parent only; the child never comes back from here. pid_ keeps its value
// after the child ends, so a second start on the same object is refused.
bool PtyScreen::start_child(const std::function<void()>& in_child) {
  if (pid_ > 0) return false;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    in_child();
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  pid_ = pid;
  // Without O_NONBLOCK a full input queue would block send, which relies on EAGAIN to know when to
  // drain output.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

static void set_child_env(const std::vector<std::string>& env) {
  // A UTF-8 colour terminal unless a test asks for another.
  setenv("TERM", "xterm-256color", 1);
  // LANG takes effect only because LC_ALL and LC_CTYPE, which would override it, are cleared
  // below.
  setenv("LANG", "C.UTF-8", 1);
  for (const char* name : {"COLORTERM", "LC_ALL", "LC_CTYPE", "NO_COLOR", "ZYNEX_COLORS", "ZYNEX_DEBUG", "ESCDELAY"})
    unsetenv(name);
  for (const auto& e : env) {
    const auto eq = e.find('=');
    // An entry without "=" removes the variable, so "TERM" runs the child with no TERM at all.
    // Only the first "=" splits, so a value may contain more of them.
    if (eq == std::string::npos) unsetenv(e.c_str());
    else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
}

bool PtyScreen::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& cwd) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return start_child([&] {
    set_child_env(env);
    // 126 marks a directory that could not be entered, 127 a program that could not be executed;
    // both reach the test through wait_exit.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  });
}

bool PtyScreen::spawn_fn(const std::function<int()>& body, const std::vector<std::string>& env) {
  return start_child([&] {
    set_child_env(env);
    const int code = body();
    // _exit does not flush stdio, so anything body printed would be lost without this.
    std::fflush(nullptr);
    _exit(code);
  });
}

void PtyScreen::send(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0 && master_ >= 0) {
    const ssize_t w = ::write(master_, p, n);
    // The child is not taking input, perhaps because it is itself blocked on writing output.
    // Pumping empties that side so both can go on.
    if (w < 0 && errno == EAGAIN) {
      pump(10);
      continue;
    }
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void PtyScreen::key(std::string_view name) {
  const int m = take_modifiers(name);
  const std::string mod = std::to_string(m + 1);
  // "Up" becomes ESC [ A, while "S-Up" has m = 1 and becomes ESC [ 1 ; 2 A.
  auto csi_letter = [&](char f) {
    send(m ? "\x1b[1;" + mod + f : std::string("\x1b[") + f);
  };
  auto csi_tilde = [&](int n) {
    send("\x1b[" + std::to_string(n) + (m ? ";" + mod : "") + "~");
  };
  if (name == "Esc") {
    send("\x1b");
    pump(100);  // longer than the console's Esc delay, so it stands alone
  } else if (name == "Enter") {
    send(m ? "\x1b[27;" + mod + ";13~" : "\r");
  } else if (name == "Tab") {
    // Shift+Tab has a sequence of its own; other modifiers use the general form, so "C-Tab" gives
    // ESC [ 27 ; 5 ; 9 ~.
    send(m == 1 ? "\x1b[Z" : m ? "\x1b[27;" + mod + ";9~" : "\t");
  } else if (name == "Backspace") {
    send("\x7f");
  } else if (name == "Up") { csi_letter('A');
  } else if (name == "Down") { csi_letter('B');
  } else if (name == "Right") { csi_letter('C');
  } else if (name == "Left") { csi_letter('D');
  } else if (name == "Home") { csi_letter('H');
  } else if (name == "End") { csi_letter('F');
  } else if (name == "PgUp") { csi_tilde(5);
  } else if (name == "PgDn") { csi_tilde(6);
  } else if (name == "Ins") { csi_tilde(2);
  } else if (name == "Del") { csi_tilde(3);
  } else if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int f = std::atoi(std::string(name.substr(1)).c_str());
    // Indexed by the function key number. The codes are not contiguous: F5 is 15 but F6 is 17, and
    // F10 is 21 but F11 is 23. The first five entries are never read, because F1 to F4 end in the
    // letters P to S instead.
    static const int kTilde[] = {0, 0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};
    if (f >= 1 && f <= 4) {
      const char c = static_cast<char>('P' + f - 1);
      send(m ? "\x1b[1;" + mod + c : std::string("\x1bO") + c);
    } else if (f >= 5 && f <= 12) {
      csi_tilde(kTilde[f]);
    }
  } else if (name.size() == 1 && m) {
    const char c = name[0];
    std::string s;
    // Alt puts ESC in front and Ctrl keeps the low five bits: "A-C-x" turns 0x78 into 0x18 and
    // sends ESC 0x18. Shift alone leaves the character as written, so the caller gives the
    // capital.
    if (m & 2) s += '\x1b';
    s += (m & 4) ? static_cast<char>(c & 0x1F) : c;
    send(s);
  } else {
    send(name);
  }
}

// SGR coordinates start at 1, hence the added ones: a left press on cell (0, 0) is ESC [ < 0 ; 1 ;
// 1 M, and its release ends in a small m.
void PtyScreen::mouse(int button, int col, int row, bool press) {
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
       std::to_string(row + 1) + (press ? "M" : "m"));
}

void PtyScreen::click(int col, int row) {
  mouse(0, col, row, true);
  mouse(0, col, row, false);
}

void PtyScreen::absorb(const char* data, size_t n) {
  output_.append(data, n);
  vterm_input_write(vt_, data, n);
}

// Keeps reading until poll finds nothing within the time left, so pump(0) takes what is already
// waiting and does not sleep for more.
void PtyScreen::pump(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  char buf[8192];
  for (;;) {
    if (master_ < 0) return;
    pollfd pf{master_, POLLIN, 0};
    const int r = ::poll(&pf, 1, ms_left(deadline));
    if (r <= 0) return;
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      absorb(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // EIO: every slave side is closed, the child has gone.
    if (ms_left(deadline) == 0) return;
    ::poll(nullptr, 0, std::min(ms_left(deadline), 10));
    // A hung-up descriptor makes poll return at once, so the pause of at most 10 ms above keeps
    // this loop from spinning until the child can be reaped.
    if (!running()) return;
  }
}

// The predicate is tested before the first read and again after the last one, so a timeout of 0
// still gives it one try. Slices of 20 ms bound how long a quiet child delays the next test.
bool PtyScreen::wait_until(const std::function<bool()>& pred, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (pred()) return true;
    const int left = ms_left(deadline);
    if (left == 0) return false;
    pump(std::min(left, 20));
  }
}

// Searches the joined rows, so text that wraps on screen is not found as one string, nor are
// blanks at the end of a row, which row_text drops.
bool PtyScreen::wait_for_text(std::string_view utf8, int timeout_ms) {
  return wait_until([&] { return screen_text().find(utf8) != std::string::npos; }, timeout_ms);
}

bool PtyScreen::running() {
  if (pid_ <= 0 || exited_) return false;
  int st = 0;
  const pid_t r = ::waitpid(pid_, &st, WNOHANG);
  // waitpid hands out the status only once, so it is stored here and exited_ answers later calls.
  // A child ended by SIGKILL gives 128 + 9 = 137.
  if (r == pid_) {
    exited_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return false;
  }
  return r == 0;
}

int PtyScreen::wait_exit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (running()) {
    if (ms_left(deadline) == 0) return -1;
    // Output has to be drained while waiting: a child blocked on a full terminal buffer would
    // never reach its exit.
    pump(std::min(ms_left(deadline), 20));
  }
  pump(0);  // whatever it wrote last
  return exited_ ? status_ : -1;
}

void PtyScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // The emulator is resized before the ioctl notifies the child, so the redraw that follows lands
  // in a grid of the new size.
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);
}

std::string PtyScreen::cell_text(int col, int row) const {
  VTermScreenCell cell{};
  std::string out;
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return out;
  // A cell can hold a base character plus combining marks. The list ends at a zero, or at the
  // array's end when every slot is used.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    platform::append_utf8(out, cell.chars[i]);
  return out;
}

char32_t PtyScreen::glyph(int col, int row) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell) || !cell.chars[0]) return U' ';
  return cell.chars[0];
}

std::string PtyScreen::row_text(int row) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) {
    const std::string t = cell_text(c, row);
    out += t.empty() ? " " : t;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string PtyScreen::screen_text() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    if (r) out += '\n';
    out += row_text(r);
  }
  return out;
}

namespace {
// The default flag is independent of the value: a default colour still has its index or RGB parts
// filled in. For an RGB colour index stays -1.
PtyScreen::Colour colour_of(const VTermColor& c, bool fg) {
  PtyScreen::Colour out;
  out.is_default = fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c);
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.index = c.indexed.idx;
  } else {
    out.r = c.rgb.red;
    out.g = c.rgb.green;
    out.b = c.rgb.blue;
  }
  return out;
}
}  // namespace

PtyScreen::Colour PtyScreen::fg(int col, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return colour_of(cell.fg, true);
}

PtyScreen::Colour PtyScreen::bg(int col, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return colour_of(cell.bg, false);
}

bool PtyScreen::blink(int col, int row) const {
  // Zeroed first, so a position outside the screen reads as not blinking.
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell.attrs.blink;
}

bool PtyScreen::underline(int col, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell.attrs.underline != 0;
}

int PtyScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int PtyScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

}  // namespace zynex::test
