// Small platform services: heap budget (heap.cpp), country code and hardware
// facts (hardware.cpp), inter-application area file (iaa.cpp), printer
// (printer.cpp), and running programs (programs.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::platform {

// Heap budget: "free memory" and "largest free block" as the runtime reports
// them. Unlimited by default (the system's available memory is reported);
// ZYNEX_HEAP_LIMIT or a test sets a limit so shortage paths can be driven.
// The system's figure is asked for at most every 50 ms: every window and
// screen pop checks the free memory first.
class HeapBudget {
 public:
  static HeapBudget& instance();
  void set_limit(std::optional<size_t> bytes);   // nullopt: unlimited
  void load_from_env();                          // ZYNEX_HEAP_LIMIT
  bool reserve(size_t bytes);                    // false when it would not fit
  void release(size_t bytes);
  size_t free_bytes() const;
  size_t largest_block() const;
  size_t used() const { return used_; }
  void reset();                                  // unlimited, nothing used
 private:
  std::optional<size_t> limit_;
  size_t used_ = 0;
  mutable size_t system_free_ = 0;
  mutable int64_t system_free_at_ms_ = -1;  // steady clock; -1 not asked yet
};

// DOS country code from the locale's territory (US 1, FR 33, ES 34, IT 39,
// GB 44, DE 49, RU 7, others 1).
int dos_country_code();

// DOS version the platform emulates, as major and minor.
inline constexpr int kDosMajor = 6, kDosMinor = 22;

struct HardwareFacts {
  int printers = 1, serial_ports = 0, diskette_drives = 0;
  int memory_kb = 640;
  uint32_t program_memory = 0;
};
HardwareFacts hardware_facts();

// Inter-application area file (ZYNEX_IAA): created private on first use in a
// process tree, removed by the process that created it when it ends.
std::string iaa_path();
bool iaa_read(uint8_t out[16]);
bool iaa_write(const uint8_t in[16]);
// Removes the file when this process created it and forgets the path (runs
// at exit; tests call it to start afresh).
void iaa_release();

// Printer: a job goes to the command named by ZYNEX_PRINTER (default "lp").
class Printer {
 public:
  static Printer& instance();
  bool write(const void* data, size_t n);   // false: not selected
  void end_job();
  bool selected();
 private:
  void* pipe_ = nullptr;
};

// The executable a program name stands for: a name holding "/" when it is an
// executable file, else the first executable of that name along PATH; ""
// when there is none.
std::string find_program(std::string_view name);
// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
std::string command_interpreter();

// Runs a command line through COMSPEC, else SHELL, else /bin/sh, with the
// console handed back while it runs. Returns the exit status, or -1 when it
// could not be started.
// An empty `program` runs the command interpreter itself: interactively, or
// with `args` as its command line (-c). Otherwise `program` is started
// directly (PATH search) with `args` split at blanks; no shell sees them.
int run_program(const std::string& program, const std::string& args);
int run_program(const std::string& program, const std::vector<std::string>& args);

}  // namespace zynex::platform
