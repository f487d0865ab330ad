// Terminal input is outside input: any byte stream, cut anywhere, must decode
// without reading out of bounds and leave the decoder able to go on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses where reads are cut and the terminal's options,
  // the rest is the input.
  zynex::platform::InputDecoder::Options opt;
  opt.esc_tab_is_back_tab = size && (data[0] & 0x10);
  opt.key_releases = size && (data[0] & 0x20);
  zynex::platform::InputDecoder d(opt);
  const size_t step = size ? (data[0] % 16) + 1 : 1;
  const auto* p = reinterpret_cast<const char*>(data);
  for (size_t i = size ? 1 : 0; i < size; i += step) {
    d.feed(std::string_view(p + i, i + step <= size ? step : size - i));
    zynex::platform::InputEvent ev;
    while (d.next(ev)) {
      if (ev.kind == zynex::platform::InputEvent::Mouse && (ev.col < 0 || ev.row < 0)) __builtin_trap();
    }
  }
  d.flush();
  if (d.pending()) __builtin_trap();
  d.feed("a");
  zynex::platform::InputEvent ev;
  bool got = false;
  while (d.next(ev)) got = ev.kind == zynex::platform::InputEvent::Key && ev.ch == 'a';
  if (!got) __builtin_trap();
  return 0;
}
