// What the drawing tools cost the terminal and the clock. Each tool action
// runs in a headless designer whose console turns every frame into the
// bytes a terminal would receive; the figures are bytes per action beside
// those of a full redraw of the same screen, and the time of Join
// Intersections over a whole 80x50 screen beside the time of a full redraw
// of it, measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/designer_bench.h"
#include "bench/ratio_reporter.h"
#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/register.h"
#include "platform/ansi_writer.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace {

namespace platform = zynex::platform;
using tessora::Designer;

// A headless console that counts the bytes each frame would send, and the
// frames shown after the last scripted event was read.
class CountingConsole : public platform::HeadlessConsole {
 public:
  // Keys scripted together count as typed ahead, as on a terminal that
  // gets them faster than the designer handles them.
  explicit CountingConsole(int rows) : HeadlessConsole(rows, 80) { type_ahead = true; }
  void present(const platform::Display& d) override {
    HeadlessConsole::present(d);
    if (writer.rows() != d.rows) {
      writer.resize(d.rows, 80);
      writer.frame(d);
      return;
    }
    bytes += writer.frame(d).size();
  }
  bool wait(platform::InputEvent& ev, int timeout_ms) override {
    const bool got = HeadlessConsole::wait(ev, timeout_ms);
    if (got) presents_at_last_event = presents;
    return got;
  }
  platform::AnsiWriter writer;
  size_t bytes = 0;
  int presents_at_last_event = 0;
};

// The designer on the counting console (50 lines), switched to 25 or 50
// lines by each bench, the screen filled with text in changing colours over
// a box grid.
class Session {
 public:
  explicit Session(int rows) {
    static Designer* shared = [] {
      auto c = std::make_unique<CountingConsole>(50);
      console_ = c.get();
      return bench::StartDesigner(tessora::RegisterToolCommands, std::move(c));
    }();
    d_ = shared;
    tessora::SetScreenSize(*d_, rows == 50 ? 4 : 2);
    Busy();
    platform::machine().refresh();
  }

  Designer& d() { return *d_; }
  CountingConsole& console() { return *console_; }

  void Busy() {
    const int first = d_->screen.first_row(), last = d_->screen.last_row();
    for (int r = first; r <= last; ++r)
      for (int c = 1; c <= 80; ++c) {
        const bool grid_row = (r - first) % 6 == 0, grid_col = (c - 1) % 10 == 0;
        const uint8_t ch = grid_row ? 196 : grid_col ? 179 : static_cast<uint8_t>('a' + (r * 3 + c) % 26);
        tessora::design::Put(c, r, ch, static_cast<uint8_t>(0x10 + (c / 8) % 16));
      }
    tessora::Compose(*d_);
  }

  // Bytes of a full redraw of the screen as it is.
  size_t FullRedrawBytes() {
    platform::AnsiWriter w;
    w.resize(platform::machine().display.rows, 80);
    return w.frame(platform::machine().display).size();
  }

  void Arrow(uint8_t scan, int n) {
    for (int i = 0; i < n; ++i) console_->ext(scan);
  }
  void Enter() { console_->key(13, 28); }

 private:
  static inline CountingConsole* console_ = nullptr;
  Designer* d_ = nullptr;
};

constexpr uint8_t kRightScan = 77, kDownScan = 80, kPgDnScan = 81;

// The baseline: every cell of the 25- or 50-line screen sent again.
void BM_FullRedraw(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Session s(rows);
  platform::AnsiWriter w;
  w.resize(rows, 80);
  size_t bytes = 0;
  for (auto _ : state) {
    w.invalidate();
    bytes = w.frame(platform::machine().display).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRedraw)->Arg(25)->Arg(50);

// Runs one tool action per iteration: `script` queues its keys, `code` is
// the command. Reports the terminal bytes per action against a full redraw.
template <typename Script>
void ToolAction(benchmark::State& state, int rows, uint8_t code, Script script) {
  Session s(rows);
  const double full = static_cast<double>(s.FullRedrawBytes());
  size_t bytes = 0;
  int64_t actions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Busy();
    platform::machine().refresh();
    s.console().bytes = 0;
    script(s);
    state.ResumeTiming();
    s.d().commands.Run(s.d(), code);
    tessora::Compose(s.d());        // as the loop does after a command
    platform::machine().refresh();  // the frame the next wait shows
    bytes += s.console().bytes;
    ++actions;
  }
  const double per = actions ? static_cast<double>(bytes) / static_cast<double>(actions) : 0;
  state.counters["bytes_per_action"] = per;
  state.counters["vs_full_redraw"] = full > 0 ? per / full : 0;
}

void BM_Box20x10ByKeys(benchmark::State& state) {
  ToolAction(state, 25, tessora::kBox, [](Session& s) {
    tessora::MoveCursorTo(s.d(), 10, 5);
    s.Arrow(kRightScan, 20);
    s.Arrow(kDownScan, 10);
    s.Enter();
  });
}
BENCHMARK(BM_Box20x10ByKeys);

void BM_FillInsideABox(benchmark::State& state) {
  ToolAction(state, 25, tessora::kFillColor, [](Session& s) {
    s.d().screen.attr = static_cast<uint8_t>(s.d().screen.attr ^ 0x40);
    tessora::MoveCursorTo(s.d(), 15, 10);
  });
}
BENCHMARK(BM_FillInsideABox);

void BM_Move10x5By10Steps(benchmark::State& state) {
  ToolAction(state, 25, tessora::kMoveArea, [](Session& s) {
    tessora::MoveCursorTo(s.d(), 20, 8);
    s.Arrow(kRightScan, 9);
    s.Arrow(kDownScan, 4);
    s.Enter();
    s.Arrow(kRightScan, 10);
    s.Enter();
  });
}
BENCHMARK(BM_Move10x5By10Steps);

void BM_LineDraw20Steps(benchmark::State& state) {
  ToolAction(state, 25, tessora::kLineDraw, [](Session& s) {
    tessora::MoveCursorTo(s.d(), 10, 12);
    s.Arrow(kRightScan, 20);
    s.Enter();
  });
}
BENCHMARK(BM_LineDraw20Steps);

// Join over the whole 80x50 screen: Home, J, PgDn, Enter.
void BM_JoinWhole80x50(benchmark::State& state) {
  ToolAction(state, 50, tessora::kJoin, [](Session& s) {
    tessora::MoveCursorTo(s.d(), 1, s.d().screen.first_row());
    s.console().ext(kPgDnScan);
    s.Enter();
  });
}
BENCHMARK(BM_JoinWhole80x50);

// A Box and a Fill over the whole 80x50 screen: after the key that ends the
// area, the screen reaches the terminal in one frame.
template <typename Script>
void WholeScreen(benchmark::State& state, uint8_t code, Script script) {
  Session s(50);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Busy();
    platform::machine().refresh();
    script(s);
    s.console().presents_at_last_event = s.console().presents;
    state.ResumeTiming();
    s.d().commands.Run(s.d(), code);
    tessora::Compose(s.d());
    platform::machine().refresh();
    frames = s.console().presents - s.console().presents_at_last_event;
  }
  state.counters["frames_after_last_key"] = frames;
}

void BM_BoxWhole80x50(benchmark::State& state) {
  WholeScreen(state, tessora::kBox, [](Session& s) {
    tessora::MoveCursorTo(s.d(), 1, s.d().screen.first_row());
    s.console().ext(kPgDnScan);
    s.Enter();
  });
}
BENCHMARK(BM_BoxWhole80x50);

void BM_FillWhole80x50(benchmark::State& state) {
  WholeScreen(state, tessora::kFillColor, [](Session& s) {
    tessora::design::Fill(1, s.d().screen.first_row(), 80, s.d().screen.last_row(), ' ', 0x17);
    tessora::Compose(s.d());
    s.d().screen.attr = 0x4E;
    tessora::MoveCursorTo(s.d(), 40, 25);
  });
}
BENCHMARK(BM_FillWhole80x50);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_FullRedraw/50"); }
