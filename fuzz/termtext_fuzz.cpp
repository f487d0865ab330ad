// Text for a terminal: whatever the bytes, the visible form holds no control
// character (C0 but the kept layout, DEL, C1 in UTF-8, a byte starting no
// valid UTF-8 character) and is valid UTF-8; the piecewise form gives the
// same text. The first byte picks the layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/ground/codepage.h"

using namespace zynex;

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TextLayout layout = data[0] & 1 ? TextLayout::kLines : TextLayout::kLine;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string shown = VisibleControls(text, layout);
  Check(IsValidUtf8(shown));
  for (const char ch : shown) {
    const auto c = static_cast<uint8_t>(ch);
    const bool kept = layout == TextLayout::kLines && (c == '\t' || c == '\n' || c == '\r');
    Check(kept || (c >= 0x20 && c != 0x7F));
  }
  for (size_t i = 0; i + 1 < shown.size(); ++i)
    Check(!(static_cast<uint8_t>(shown[i]) == 0xC2 && static_cast<uint8_t>(shown[i + 1]) <= 0x9F &&
            static_cast<uint8_t>(shown[i + 1]) >= 0x80));
  std::string pieces;
  VisibleControlsTo(
      text, layout, [](void* to, std::string_view piece) { static_cast<std::string*>(to)->append(piece); }, &pieces);
  Check(pieces == shown);
  // Text with nothing to show differently stays as it is.
  if (!HasControlCharacter(text) && IsValidUtf8(text)) Check(shown == text);
  return 0;
}
