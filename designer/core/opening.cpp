#include "designer/core/opening.h"

#include <array>
#include <random>
#include <vector>

#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/system.h"
#include "runtime/screen/sqz.h"

namespace tessora {

namespace embedded {
extern const unsigned char opening_color[];
extern const size_t opening_color_size;
extern const unsigned char opening_mono[];
extern const size_t opening_mono_size;
}  // namespace embedded

namespace {

constexpr int kCells = 2000;
constexpr size_t kNeededBytes = 4000;
// The dissolve takes about half a second: ten steps of one BIOS tick.
constexpr int kSteps = 10;
constexpr int kStayTicks = 91;  // five seconds

// True when a key or a mouse button arrived within `ticks`.
bool Interrupted(int ticks, uint16_t& buttons) {
  if (zynex::BiosKeyAvailable() || buttons) return true;
  zynex::WaitForInput(ticks);
  return zynex::BiosKeyAvailable() || buttons != 0;
}

// Copies `from` onto the display cell by cell in random order; false when
// a key or button cut it short.
bool Dissolve(const std::vector<uint8_t>& from, std::mt19937& rng, uint16_t& buttons) {
  std::array<bool, kCells> copied{};
  std::uniform_int_distribution<int> pick(0, kCells - 1);
  for (int step = 0; step < kSteps; ++step) {
    for (int i = 0; i < kCells / kSteps; ++i) {
      const int at = NextUncopied(copied.data(), kCells, pick(rng));
      copied[static_cast<size_t>(at)] = true;
      uint8_t* cell = video::CellBytes(at % 80 + 1, at / 80 + 1);
      cell[0] = from[static_cast<size_t>(at) * 2];
      cell[1] = from[static_cast<size_t>(at) * 2 + 1];
    }
    if (Interrupted(1, buttons)) return false;
  }
  return true;
}

}  // namespace

std::span<const uint8_t> OpeningImage(bool mono) {
  if (mono) return {embedded::opening_mono, embedded::opening_mono_size};
  return {embedded::opening_color, embedded::opening_color_size};
}

int NextUncopied(const bool* copied, int cells, int drawn) {
  int at = drawn;
  for (int n = 0; n < cells && copied[at]; ++n) at = (at + 1) % cells;
  return at;
}

void ShowOpeningScreen(Designer& d) {
  if (zynex::HeapLargestBlock() >= kNeededBytes) {
    std::vector<uint8_t> image(kCells * 2);
    for (size_t i = 0; i < image.size(); i += 2) {
      image[i] = ' ';
      image[i + 1] = 0x07;
    }
    const std::span<const uint8_t> sqz = OpeningImage(d.current.mono_colors);
    zynex::SqzImage img;
    if (zynex::ParseSqz(sqz, img) == zynex::SqzStatus::kOk &&
        zynex::DecodeSqzCells(sqz, img, 1, 1, {image.data(), 25}, nullptr)) {
      // Button presses count like keys; the handler only records them.
      uint16_t buttons = 0;
      zynex::MouseDriverHook prev = zynex::GetMouseDriverHook();
      zynex::SetMouseDriverHook(zynex::kMouseLeftPressed | zynex::kMouseRightPressed | zynex::kMouseMiddlePressed,
                          [&buttons](uint16_t e, uint8_t, int, int) { buttons |= e; });
      std::mt19937 rng(std::random_device{}());
      const std::vector<uint8_t> blank(kCells * 2, 0);
      if (Dissolve(image, rng, buttons)) {
        bool pressed = false;
        for (int t = 0; t < kStayTicks && !pressed; ++t) pressed = Interrupted(1, buttons);
        if (!pressed) Dissolve(blank, rng, buttons);
      }
      zynex::SetMouseDriverHook(std::move(prev));
    }
  }
  zynex::FlushBiosKeys();
  video::Fill(1, 1, kScreenWidth, d.screen.rows, ' ', 0x07);
}

}  // namespace tessora
