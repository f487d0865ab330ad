// A small application on the installed kit: starts the runtime on the
// headless console, answers a message box with a scripted key, and finds the
// text of a box left on the screen in video memory.
#include <zynex/zynex.h>

#include <cstdio>
#include <memory>
#include <string>

#include <zynex/platform/console.h>
#include <zynex/platform/machine.h>

int main() {
  auto console = std::make_unique<zynex::platform::HeadlessConsole>();
  console->text("y");
  zynex::Start(std::move(console));

  const uint8_t answer = zynex::MessageBox("Link it?", "BUTTONS= Yes No");
  zynex::MessageBox("Install and link", "\x01");  // drawn, and left standing
  const auto& display = zynex::platform::machine().display;
  bool shown = false;
  for (int row = 0; row < display.rows && !shown; ++row) {
    std::string text;
    for (int col = 0; col < zynex::platform::kCols; ++col) text.push_back(static_cast<char>(display.cell(col, row)[0]));
    shown = text.find("Install and link") != std::string::npos;
  }
  zynex::Stop();
  std::printf("answer %c; %s; %s\n", answer, shown ? "shown" : "not shown", zynex::kVersion);
  return answer == 'Y' && shown ? 0 : 1;
}
