#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/screen/sqz.h"

namespace zynex {

std::optional<std::vector<uint8_t>> ReadScreenFile(const std::string& name, size_t max_bytes) {
  namespace dos = platform::dos;
  dos::File f;
  // Not waiting on a FIFO or reading a device without end.
  if (f.open(name, dos::Mode::Read, /*regular_only=*/true) != dos::kOk) return std::nullopt;
  std::vector<uint8_t> image(max_bytes);
  size_t got = 0;
  const int rc = f.read(image.data(), image.size(), &got);
  f.close();
  image.resize(rc == dos::kOk ? got : 0);
  return image;
}

}  // namespace zynex
