// What the zybox subcommands share: the terminal machine and text from and
// to the shell.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console.h"
#include "runtime/interact/dialog.h"
#include "runtime/database/browse/start.h"
#include "runtime/ground/errors.h"
#include "tools/zybox/commands.h"
#include "zynex/version.h"

namespace zybox {

namespace {

// Replaces the halt panel: the terminal is handed back first, so the error's
// text lands on standard error after the dialog is gone.
void HaltWithFailureStatus() {
  const zynex::ErrorState& e = zynex::Errors();
  if (e.number == 0) return;
  std::string context = e.context;
  for (char& c : context)
    if (c == '\n' || c == '\r') c = ' ';
  CloseTerminal();
  std::fprintf(stderr, "zybox: %s (error %d): %s\n", zynex::ErrorMessage(e.number), e.number,
               ToShell(context).c_str());
  std::fflush(stdout);
  std::exit(kFailureStatus);
}

}  // namespace

bool OpenTerminal() {
  namespace platform = zynex::platform;
  platform::TerminalOptions options;
  options.alternate_screen = true;
  std::string error;
  std::unique_ptr<platform::Console> console = platform::make_terminal_console(options, &error);
  if (!console) {
    std::fprintf(stderr, "zybox: cannot use the terminal%s%s\n", error.empty() ? "" : ": ", error.c_str());
    return false;
  }
  zynex::Start(std::move(console));
  zynex::Errors().hook = HaltWithFailureStatus;
  return true;
}

void CloseTerminal() {
  zynex::Stop();
}

std::optional<int> CollectWords(int argc, char** argv, const char* help, std::vector<std::string>& words,
                                const std::function<int(int& i)>& option) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!options_end && (a == "--help" || a == "-h")) {
      std::fputs(help, stdout);
      return 0;
    }
    if (!options_end && a == "--") {
      options_end = true;
      continue;
    }
    if (!options_end && option && a.size() > 1 && a[0] == '-') {
      const int r = option(i);
      if (r == kOptionTaken) continue;
      if (r != kNotAnOption) return r;
    }
    words.emplace_back(argv[i]);
  }
  return std::nullopt;
}

std::string FromShell(std::string_view utf8, bool escapes) {
  if (!escapes) return zynex::Cp437FromUtf8(utf8);
  // Only the escapes give colour codes: the text between them is converted
  // for a message, where a glyph stored at a colour code would change colours.
  std::string out, text;
  const auto flush = [&] {
    out += *zynex::Utf8ToCp437(text, zynex::BadText::kReplace, zynex::TextUse::kMessage);
    text.clear();
  };
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\\' && i + 1 < utf8.size()) {
      const char next = utf8[i + 1];
      if (next >= '0' && next <= '5') {
        flush();
        out.push_back(static_cast<char>(next - '0'));
        ++i;
        continue;
      }
      if (next == '\\') {
        text.push_back('\\');
        ++i;
        continue;
      }
    }
    text.push_back(utf8[i]);
  }
  flush();
  return out;
}

std::string ToShell(std::string_view cp437) { return zynex::Utf8FromCp437(cp437); }

int Version() {
  std::printf("%s\n", zynex::VersionLine("zybox").c_str());
  return 0;
}

int Usage(std::string_view message) {
  std::fprintf(stderr, "zybox: %.*s\nTry 'zybox --help' for more information.\n", static_cast<int>(message.size()),
               message.data());
  return kUsageStatus;
}

}  // namespace zybox
