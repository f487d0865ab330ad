// Runs a program under a pseudo-terminal and keeps what it draws in a
// terminal emulator (libvterm), so end-to-end tests can type keys, click,
// and look at glyphs, colours and the cursor. Only tests linked with
// libvterm and libutil (tests/e2e) may use it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zynex::test {

class PtyScreen {
 public:
  explicit PtyScreen(int rows = 25, int cols = 80);
  ~PtyScreen();  // kills a child that is still running
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Starts argv[0] (looked up in PATH) with the extra environment entries
  // ("NAME=value"; TERM=xterm-256color unless given) in `cwd` if not empty.
  bool spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             const std::string& cwd = "");
  // Forks; the child runs `body` on the terminal and exits with its result.
  bool spawn_fn(const std::function<int()>& body, const std::vector<std::string>& env = {});

  // Input as the terminal would send it.
  void send(std::string_view bytes);
  // A key by name: "Enter", "Esc", "Tab", "Backspace", "Up", "Down", "Left",
  // "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1".."F12"; with
  // "S-", "C-" or "A-" in front for Shift, Ctrl, Alt (xterm modified forms).
  // Anything else is sent as it is.
  void key(std::string_view name);
  // SGR mouse press and release of the left button at a 0-based cell.
  void click(int col, int row);
  void mouse(int button, int col, int row, bool press);  // 0 left, 1 middle, 2 right

  // Reads what the program wrote, for at most `ms` milliseconds.
  void pump(int ms = 0);
  // Waits until `pred` holds (checked after every read) or the time is up.
  bool wait_until(const std::function<bool()>& pred, int timeout_ms = 5000);
  bool wait_for_text(std::string_view utf8, int timeout_ms = 5000);
  // Exit status: the exit code, 128 + signal number after a signal, -1 when
  // the child did not end in time.
  int wait_exit(int timeout_ms = 5000);
  bool running();
  // Changes the terminal size (the child gets SIGWINCH).
  void resize(int rows, int cols);

  // The screen (0-based cells).
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::string cell_text(int col, int row) const;  // UTF-8, "" for an empty cell
  char32_t glyph(int col, int row) const;           // first code point, ' ' when empty
  std::string row_text(int row) const;             // trailing blanks dropped
  std::string screen_text() const;                 // rows joined with '\n'
  struct Colour {
    bool is_default = false;
    int index = -1;  // 0..255 for an indexed colour
    uint8_t r = 0, g = 0, b = 0;
  };
  Colour fg(int col, int row) const;
  Colour bg(int col, int row) const;
  bool blink(int col, int row) const;
  bool underline(int col, int row) const;
  int cursor_col() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  // Every byte the program wrote so far.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool start_child(const std::function<void()>& in_child);
  void absorb(const char* data, size_t n);
  static int on_settermprop(int prop, void* val, void* user);

  int rows_, cols_;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
};

}  // namespace zynex::test
