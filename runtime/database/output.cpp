/*
 * Sends report text to the screen, the printer and an alternate text file, as the switches in one
 * shared state object say. OutputWrite passes each piece to the destinations in that order.
 * Printing goes character by character: a refusal is decoded from the status byte and leads to a
 * wait on the top screen row, until the printer is ready or Esc gives up. The file has to be
 * opened by OpenAlternate before AlternateOn has an effect. CloseOutput ends both file and print
 * job, on a reset as well as at program exit.
 */
#include "runtime/database/output.h"

#include <cstdlib>
#include <cstring>

#include "platform/dosfs.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/database/output_screen.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/units.h"

namespace zynex {

// The header only declares this type, so the file class stays out of it; the closer below needs
// the full definition to delete one.
struct AlternateFile {
  platform::dos::File file;
};

void AlternateFileCloser::operator()(AlternateFile* f) const {
  if (f) f->file.close();
  delete f;
}

namespace {

OutputState g_state;

constexpr size_t kMaxAlternateName = 79;

// Without a port function the platform printer gives just two values: 90h (selected, not busy),
// which decodes as Ready, or 0, which decodes as NotSelectedOrPaperOut.
uint8_t port_status(int port) {
  if (g_state.port.status) return g_state.port.status(port);
  return platform::Printer::instance().selected() ? (kPrinterSelected | kPrinterNotBusy) : 0;
}

uint8_t port_send(int port, uint8_t ch) {
  if (g_state.port.send) return g_state.port.send(port, ch);
  return platform::Printer::instance().write(&ch, 1) ? (kPrinterSelected | kPrinterNotBusy) : 0;
}

bool accepted(uint8_t status) {
  return (status & kPrinterSelected) && !(status & (kPrinterIoError | kPrinterPaperOut));
}

// Shows the waiting line on row 1 and polls the printer and the keyboard
// until the printer is ready (true) or Esc is pressed (false, error 160).
bool wait_for_printer(PrinterReadiness why) {
  auto& m = platform::machine();
  auto& d = m.display;
  // Two bytes per cell, character and attribute, so the row comes back with its colours.
  uint8_t saved[platform::kCols * 2];
  std::memcpy(saved, d.cell(0, 0), sizeof saved);
  const int col = d.cursor_col, row = d.cursor_row;

  std::string line = std::string(PrinterStatusText(why)) + " Waiting for printer.  Press <Esc> to abort.";
  for (int c = 0; c < platform::kCols; ++c) {
    uint8_t* cell = d.cell(c, 0);
    cell[0] = c < static_cast<int>(line.size()) ? static_cast<uint8_t>(line[c]) : ' ';
    cell[1] = 0x07;
  }
  m.refresh();

  bool aborted = false;
  do {
    WaitForInput(1);
    while (KeyPressed()) {
      uint8_t ch = ReadKey();
      // An extended key arrives as 0 and then a second code; that code is taken here so that it
      // cannot pass for Esc.
      if (ch == 0) ReadKey();
      else if (ch == 27) aborted = true;
    }
  } while (!aborted && PrinterStatus() != PrinterReadiness::Ready);

  std::memcpy(d.cell(0, 0), saved, sizeof saved);
  d.cursor_col = col;
  d.cursor_row = row;
  m.refresh();
  if (aborted) {
    RaiseError(160, "Program Aborted by User due to Printer Error.");
    return false;
  }
  // Going on after a wait leaves no error number, not even one set before it.
  Errors().number = 0;
  return true;
}

// Sends the piece character by character; false when the user gave up.
bool print_piece(std::string_view text) {
  for (char ch : text) {
    PrinterReadiness r = PrinterStatus();
    // Repeats the same character until it is accepted, so a refusal loses none. With the printer
    // check off the first status is Ready, but a refused send still leads to the wait.
    for (;;) {
      if (r != PrinterReadiness::Ready && !wait_for_printer(r)) return false;
      uint8_t st = port_send(g_state.printer_port, static_cast<uint8_t>(ch));
      if (accepted(st)) break;
      r = DecodePrinterStatus(st);
      if (r == PrinterReadiness::Ready) r = PrinterReadiness::NotSelectedOrPaperOut;
    }
  }
  return true;
}

void close_alternate() {
  g_state.file.reset();
  g_state.alternate_on = false;
  g_state.alternate_open = false;
}

}  // namespace

OutputState& Output() { return g_state; }

void ResetOutput() {
  // Must come before the state is replaced: PrinterOff looks at port.send to decide whether the
  // platform's job is ended.
  CloseOutput();
  g_state = OutputState{};
}

void InitOutput() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(CloseOutput);
  }
}

void CloseOutput() {
  close_alternate();
  if (g_state.printer_on) PrinterOff();
}

// For example 90h is Ready, 08h NotSelected, 28h PaperOut, and 00h or 30h NotSelectedOrPaperOut.
PrinterReadiness DecodePrinterStatus(uint8_t st) {
  const bool io = st & kPrinterIoError, paper = st & kPrinterPaperOut;
  if ((st & kPrinterSelected) && !io && !paper) return PrinterReadiness::Ready;
  if (io && !paper) return PrinterReadiness::NotSelected;
  if (io && paper) return PrinterReadiness::PaperOut;
  return PrinterReadiness::NotSelectedOrPaperOut;
}

PrinterReadiness PrinterStatus() {
  if (g_state.printer_check_off) return PrinterReadiness::Ready;
  return DecodePrinterStatus(port_status(g_state.printer_port));
}

const char* PrinterStatusText(PrinterReadiness r) {
  switch (r) {
    case PrinterReadiness::NotSelected: return "Printer NOT selected.";
    case PrinterReadiness::PaperOut: return "Paper OUT.";
    case PrinterReadiness::NotSelectedOrPaperOut: return "Not Selected or Paper Out.";
    case PrinterReadiness::Ready: break;
  }
  return "";
}

void OpenAlternate(std::string_view raw) {
  if (g_state.alternate_open || g_state.file) close_alternate();

  std::string name(raw);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The limit counts the text as given, with any leading blanks and the APPEND word, before the
  // directory is added.
  if (name.size() > kMaxAlternateName) name.resize(kMaxAlternateName);
  if (name.empty()) {
    g_state.alternate_name.clear();
    return;
  }
  size_t lead = name.find_first_not_of(' ');
  name.erase(0, lead);
  // Runs of blanks shrink to one, so the option starts right after the first blank. In directory
  // /data, "report  append" gives /data/REPORT.TXT, opened for appending.
  for (size_t p; (p = name.find("  ")) != std::string::npos;) name.erase(p, 1);

  bool append = false;
  if (size_t blank = name.find(' '); blank != std::string::npos) {
    append = AsciiUpper(name.substr(blank + 1, 6)) == "APPEND";
    name.resize(blank);
  }
  // Upper case applies to the file's own name; directories keep the
  // spelling they were given so that look-up cannot pick a sibling.
  const size_t base = NameStart(name);
  name = name.substr(0, base) + AsciiUpper(name.substr(base));
  // The search starts at the file's own name, so a dot in a directory does not count as an
  // extension.
  if (name.find('.', base) == std::string::npos) name += ".TXT";
  if (!name.empty() && name[0] != '/' && name[0] != '\\' && !(name.size() >= 2 && name[1] == ':'))
    name = platform::dos::getcwd() + "/" + name;
  // The full path is kept whole: cutting it could name another file.
  g_state.alternate_name = name;

  const bool exists = platform::dos::exists(name);
  // Appending to a file that does not exist becomes a plain create.
  if (!exists) append = false;
  if (exists && g_state.confirm_overwrite && !append) {
    screen_tty::Write("\n");
    // A "no" raises no error, but the previous alternate file is already closed by then.
    if (!screen_tty::AskYesNo("Overwrite " + name + " ?  [y/n] ")) {
      g_state.alternate_name.clear();
      return;
    }
  }

  auto f = std::unique_ptr<AlternateFile, AlternateFileCloser>(new AlternateFile);
  int err;
  if (append) {
    err = f->file.open(name, platform::dos::Mode::Write);
    int64_t end = 0;
    // Moves to the end so that new text follows what the file holds.
    if (err == 0) err = f->file.seek_end(&end);
  } else {
    err = f->file.create(name);
  }
  if (err != 0) {
    g_state.alternate_name.clear();
    RaiseError(err, "Error creating alternate file: " + name);
    return;
  }
  // The state takes the file only after it opened; on the error return above, the local pointer
  // closes and deletes it.
  g_state.file = std::move(f);
  g_state.alternate_open = true;
}

void AlternateOn() {
  if (g_state.alternate_open) g_state.alternate_on = true;
}
void AlternateOff() { g_state.alternate_on = false; }

void PrinterOn() { g_state.printer_on = true; }

void PrinterOff() {
  g_state.printer_on = false;
  // A port with its own send function is not told that the job ended.
  if (!g_state.port.send) platform::Printer::instance().end_job();
}

void OutputWrite(std::string_view text) {
  if (text.empty()) return;
  if (g_state.console_echo) screen_tty::Write(text);
  // A wait the user gave up ends this piece for the printer only.
  if (g_state.printer_on) print_piece(text);
  if (g_state.alternate_on && g_state.file) {
    int err = g_state.file->file.write(text.data(), text.size());
    if (err != 0) RaiseError(err, "Output error, alternate file: " + g_state.alternate_name);
  }
}

void OutputWriteLine(std::string_view text) {
  // The line end is joined on first, since OutputWrite ignores empty text and a blank line would
  // otherwise vanish.
  std::string line(text);
  line += '\n';
  OutputWrite(line);
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetOutput(UnitFloor::kDatabase, 10, ResetOutput);

}  // namespace zynex
