// The output channel for report lines: each piece of text goes to the
// screen (console echo), the printer and an "alternate" text file, each
// switched on and off separately.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zynex {

// Printer port status byte bits (BIOS printer service).
enum : uint8_t {
  kPrinterTimeOut = 0x01, kPrinterIoError = 0x08, kPrinterSelected = 0x10,
  kPrinterPaperOut = 0x20, kPrinterAck = 0x40, kPrinterNotBusy = 0x80,
};

// What the printer status says, in the order of the waiting line's texts.
enum class PrinterReadiness { Ready, NotSelected, PaperOut, NotSelectedOrPaperOut };

// How the channel reaches a printer port: the status byte, and sending one
// character (returns the status after the send). Empty functions use the
// platform printer.
struct PrinterPort {
  std::function<uint8_t(int port)> status;
  std::function<uint8_t(int port, uint8_t ch)> send;
};

struct AlternateFile;
struct AlternateFileCloser {
  void operator()(AlternateFile* f) const;
};

struct OutputState {
  bool console_echo = false;        // lines also go to the screen
  bool printer_on = false;
  bool alternate_on = false;        // only while an alternate file is open
  int printer_port = 0;             // 0 = first parallel port
  bool printer_check_off = false;   // the printer counts as always ready
  bool confirm_overwrite = false;   // ask before overwriting an alternate file
  std::string alternate_name;       // full path (the name given is cut to 79 characters)
  bool alternate_open = false;
  PrinterPort port;
  std::unique_ptr<AlternateFile, AlternateFileCloser> file;
};

OutputState& Output();
// Closes any alternate file and ends a printer job, then starts afresh.
void ResetOutput();

// Start-up: arranges for CloseOutput to run at program exit.
void InitOutput();
// Closes the alternate file and ends any printer job.
void CloseOutput();

// Closes any open alternate file, then opens `name` ("NAME" or
// "NAME APPEND"; extension TXT by default). An empty name only closes.
void OpenAlternate(std::string_view name);
void AlternateOn();   // no effect unless an alternate file is open
void AlternateOff();
void PrinterOn();
void PrinterOff();    // also ends the printer job

// Writes a piece of text to every destination that is switched on.
void OutputWrite(std::string_view text);
// Writes the text and a line end.
void OutputWriteLine(std::string_view text = {});

// The printer's readiness as the status byte of the selected port says
// (always Ready with printer check off).
PrinterReadiness PrinterStatus();
// Decodes a status byte.
PrinterReadiness DecodePrinterStatus(uint8_t status);
// The waiting line's text for a readiness other than Ready.
const char* PrinterStatusText(PrinterReadiness r);

}  // namespace zynex
