// Error state, message table and the halt panel.
//
// The halt panel is the failure path for memory shortage too, so it formats
// into fixed buffers and writes straight into video memory: nothing on the way
// from HaltOnError to the exit allocates.
#include "runtime/ground/errors.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/teletype.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

// The texts are string literals, so the pointers ErrorMessage hands out stay valid for the whole
// run and nobody frees them.
struct Message {
  int16_t number;
  const char* text;
};

// Sorted by number for the binary search in ErrorMessage.
constexpr Message kMessages[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {9, "Memory block address invalid"},
    {10, "Environment invalid"},
    {11, "Format invalid"},
    {12, "Invalid file access code"},
    {13, "Data invalid"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "Too many open files"},
    {19, "Disk write-protected"},
    {20, "Unknown unit"},
    {21, "Drive not ready"},
    {22, "Unknown command"},
    {23, "CRC error in data"},
    {24, "Bad drive request structure length"},
    {25, "Disk seek error"},
    {26, "Unknown media type"},
    {27, "Disk sector not found"},
    {28, "Printer out of paper"},
    {29, "Device write fault"},
    {30, "Device read fault"},
    {31, "General failure"},
    {32, "File sharing violation"},
    {33, "File lock violation"},
    {34, "Disk change invalid"},
    {35, "File Control Block unavailable"},
    {36, "File sharing buffer overflow"},
    {50, "Unsupported network request"},
    {51, "Remote machine not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Device no longer exists on network"},
    {56, "Net-Bios command limit exceeded"},
    {57, "Error in network adapter hardware"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Remote adapter incompatible"},
    {100, "Disk read error"},
    {101, "Disk write error (probable cause: not enough space on disk)."},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Disk sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "File already open or hardware failure"},
    {200, "Division by zero error"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay-manager not installed"},
    {209, "Overlay file read error"},
    {210, "Not a dBASE data file"},
    {211, "Invalid database field type encountered"},
    {212, "Request beyond range"},
    {213, "End of file found unexpectedly"},
    {214, "File already in use"},
    {215, "No database in use"},
    {216, "Invalid size"},
    {217, "Insufficient memory"},
    {218, "Invalid pointer specified"},
    {219, "Cannot duplicate file handle"},
    {220, "Invalid parameter"},
    {221, "Index file not open"},
    {222, "Corrupted index file"},
    {223, "Index version mismatch"},
    {224, "Cyclical relationship detected"},
    {225, "Exclusive Use() required"},
    {226, "BROWSE not active"},
    {227, "Insufficient disk space "},
    {239, "Missing colon in time"},
    {240, "Non-numeric character in time"},
    {241, "Invalid time specified"},
    {242, "Negative time specified"},
    {243, "TimeDiff result negative"},
    {254, "Zynex internal error"},
    {1003, "Invalid memo address"},
    {1004, "Disk full"},
    {1005, "Memo file write error"},
    {1007, "Memo file is already open"},
    {1012, "Insufficient disk space to pack memo file"},
    {1017, "Cannot lock memo file"},
    {1018, "Cannot unlock memo file"},
    {1019, "Invalid memo operation: database not open or no memo field in database"},
    {1100, "Not a valid operation on Linked List"},
    {1101, "Virtual File Manager Unit not Linked in"},
    {1102, "Virtual File Memory Management Error"},
    {1103, "Invalid Operation "},
    {1200, "Record not locked"},
    {1201, "File not locked"},
    {1202, "Semaphore file error"},
    {1300, "File format not supported"},
};

// Both the room reserved for a context and the length RaiseError cuts it to; the two must agree
// for storing a context to need no new memory.
constexpr size_t kMaxContext = 255;

ErrorState& state() { return Errors(); }

// Kept outside ErrorState, so ResetErrorState leaves it as it is.
bool g_halt_throws = false;

// Plain text output into video memory inside a text window, the way a CRT
// writer does it: a line feed starts a new line, a carriage return goes back
// to column 1, text wraps at the right edge and scrolls past the bottom.
// Rows a text takes on an 80-column panel: each line at least one row, long
// lines wrap.
int panel_rows(const char* s, size_t n) {
  int rows = 0;
  size_t len = 0;
  // Rounds up to whole rows: with 80 columns, 80 characters take one row and 81 take (81 + 79) /
  // 80 = 2. An empty line still takes one.
  auto close_line = [&] { rows += len == 0 ? 1 : static_cast<int>((len + platform::kCols - 1) / platform::kCols); };
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == '\n') {
      close_line();
      len = 0;
    } else if (s[i] == '\r') {
      len = 0;
    } else {
      ++len;
    }
  }
  // The last line has no line feed to close it. An empty text therefore counts as one row and
  // "a\n" as two.
  close_line();
  return rows;
}

// One write may take only part of the text, so the loop goes on with the remainder. A failed write
// ends it quietly, since the program is already on its way out and has nowhere left to report to.
void write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

ErrorState NewErrorState() {
  ErrorState e;
  // Taken up front, while memory is still to be had, so that RaiseError can store the context of a
  // memory shortage in room that already exists.
  e.context.reserve(kMaxContext);
  return e;
}

// Resets the fields one by one instead of assigning a new ErrorState, which keeps the reserved
// context buffer in use. Halting comes back on and the hook is dropped, so a caller that wants
// other settings must make them again afterwards.
void ResetErrorState() {
  ErrorState& s = state();
  s.number = 0;
  s.context.clear();
  s.first_number = 0;
  s.first_context.clear();
  s.halt = true;
  s.wait = false;
  s.hook = nullptr;
}

void SetHaltOn() { state().halt = true; }
void SetHaltOff() { state().halt = false; }
void SetHaltThrows(bool on) { g_halt_throws = on; }

const char* ErrorMessage(int number) {
  // This whole range shares one text and has no entries in the table, so it is answered before the
  // search.
  if (number >= 1203 && number <= 1299) return "Network Error";
  // The search stops at the first entry not below the number, which need not be a match: 7 stops
  // at the entry for 8, and the comparison that follows turns it into "Undefined error".
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                             [](const Message& m, int n) { return m.number < n; });
  if (it != std::end(kMessages) && it->number == number) return it->text;
  return "Undefined error";
}

// With halting off this returns normally, so the caller must return or test the number itself.
// With halting on it can still return, when a hook is set or the number is 0.
void RaiseError(int number, std::string_view context) {
  ErrorState& s = state();
  s.number = static_cast<int16_t>(number);
  s.context.assign(context.substr(0, std::min(context.size(), kMaxContext)));
  // Only the first error since the reset is taken; later ones replace number and context but not
  // this pair. Raising 0 does not count as an error.
  if (s.first_number == 0 && number != 0) {
    s.first_number = s.number;
    s.first_context = s.context;
  }
  if (s.halt) HaltOnError();
}

void HaltOnError() {
  ErrorState& s = state();
  if (s.hook) {
    s.hook();
    return;
  }
  if (s.number == 0) return;

  const int number = s.number;
  const char* message = ErrorMessage(number);
  char error_line[160];
  const int error_len = std::snprintf(error_line, sizeof error_line, "Error # %3d (%s)", number, message);
  const size_t elen = std::min(static_cast<size_t>(std::max(error_len, 0)), sizeof error_line - 1);
  const char* ctx = s.context.data();
  const size_t ctx_len = s.context.size();
  static const char kDashes[] =
      "--------------------------------------------------------------------------------";

  // Context rows and the wait line; an error line that wraps adds its extra rows.
  const int lines = panel_rows(ctx, ctx_len) + (s.wait ? 1 : 0) + panel_rows(error_line, elen) - 1;

  const bool drawn = platform::has_machine();
  if (drawn) {
    platform::Machine& m = platform::machine();
    m.beep();
    m.mouse_hide();
    Teletype w(m, 0, lines + 4, 0x0E, Teletype::Controls::kLines);
    w.Clear();
    w.EndLine();
    w.Write("Program halted.");
    w.EndLine();
    w.Write({error_line, elen});
    w.EndLine();
    w.Write({ctx, ctx_len});
    w.EndLine();
    if (s.wait) {
      w.Write("Press any key to continue.");
      w.EndLine();
      w.Write(kDashes);
      m.flush_keys();
      m.refresh();
      m.read_key();
      m.flush_keys();
    } else {
      w.Write(kDashes);
    }
    m.display.cursor_col = 0;
    m.display.cursor_row = std::min(lines + 5, m.display.rows - 1);
    m.refresh();
  }

  if (g_halt_throws) throw HaltException{number};
  // The terminal goes back to normal with the panel left visible on it; a
  // standard error that is not the terminal (a log) gets the panel's text.
  platform::restore_terminal(/*keep_screen=*/true);
  if (!drawn || !::isatty(2)) {
    write_all(2, "\nProgram halted.\n", 17);
    write_all(2, error_line, elen);
    write_all(2, "\n", 1);
    // The context names files, whose names may hold control characters.
    if (IsTerminal(2)) {
      VisibleControlsTo({ctx, ctx_len}, TextLayout::kLine,
                        [](void*, std::string_view piece) { write_all(2, piece.data(), piece.size()); }, nullptr);
    } else {
      write_all(2, ctx, ctx_len);
    }
    write_all(2, "\n", 1);
  }
  std::exit(number & 0xFF);
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetErrorState(UnitFloor::kGround, 90, ResetErrorState);

}  // namespace zynex
