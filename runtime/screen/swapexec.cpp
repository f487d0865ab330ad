#include "runtime/screen/swapexec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/mouse.h"

namespace zynex {

namespace {

constexpr int kInterAppSize = 16;

// The area as the shared file holds it now (kept in step with the machine's
// copy when there is a machine).
std::array<uint8_t, kInterAppSize> LoadArea() {
  std::array<uint8_t, kInterAppSize> a{};
  if (platform::has_machine()) {
    platform::machine().iaa_load();
    return platform::machine().iaa;
  }
  platform::iaa_read(a.data());
  return a;
}

void StoreArea(const std::array<uint8_t, kInterAppSize>& a) {
  if (platform::has_machine()) {
    platform::machine().iaa = a;
    platform::machine().iaa_store();
  } else {
    platform::iaa_write(a.data());
  }
}

// Where the field at `offset` ends: the hand-back field stops before the
// signature, so a long name never overwrites it.
int FieldEnd(int offset) { return offset < kInterAppSignature ? kInterAppSignature : kInterAppSize; }

}  // namespace

std::string ReadInterApp(int offset) {
  if (offset < 0 || offset >= kInterAppSize) return {};
  const auto a = LoadArea();
  const size_t room = FieldEnd(offset) - offset - 1;
  const size_t n = std::min<size_t>(a[offset], room);
  return std::string(reinterpret_cast<const char*>(a.data()) + offset + 1, n);
}

void WriteInterApp(int offset, std::string_view text) {
  if (offset < 0 || offset >= kInterAppSize) return;
  auto a = LoadArea();
  const size_t n = std::min<size_t>(text.size(), FieldEnd(offset) - offset - 1);
  a[offset] = static_cast<uint8_t>(n);
  std::memcpy(a.data() + offset + 1, text.data(), n);
  StoreArea(a);
}

bool DesignerRunning() { return ReadInterApp(kInterAppSignature) == "TZ"; }

std::string FindProgram(std::string_view name) { return platform::find_program(name); }

SwapExecResult SwapExec(const std::string& program, const std::string& args, const SwapExecOptions& options) {
  SwapExecResult result;
  const std::string target = program.empty() ? platform::command_interpreter() : program;
  if (FindProgram(target).empty()) {
    result.code = kExecNotFound;
    return result;
  }

  // The display as it is, so that it comes back cell for cell.
  const bool have_machine = platform::has_machine();
  platform::Display saved;
  if (have_machine) {
    HideMouse();
    saved = platform::machine().display;
  }
  if (options.mark) WriteInterApp(options.mark->offset, options.mark->during);

  if (have_machine) platform::machine().console().suspend();
  if (!options.banner.empty()) {
    std::fputs(options.banner.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  const int status = platform::run_program(program, args);

  if (options.mark) WriteInterApp(options.mark->offset, options.mark->after);
  LoadArea();
  if (have_machine) {
    platform::machine().display = saved;
    platform::machine().refresh();
    ShowMouse();
  }
  if (status < 0) {
    // The file was found a moment ago, so it exists but would not start.
    result.code = kExecAccessDenied;
    return result;
  }
  result.exit_status = status;
  return result;
}

}  // namespace zynex
