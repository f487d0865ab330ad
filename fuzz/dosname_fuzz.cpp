// DOS names typed by users: wildcard patterns against file names, and the
// name-to-host-path translation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dosfs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace dos = zynex::platform::dos;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t sep = in.find('\0');
  std::string_view pattern = in.substr(0, sep);
  std::string_view name = sep == std::string_view::npos ? in : in.substr(sep + 1);

  bool m = dos::wildcard_match(pattern, name);
  if (!dos::wildcard_match("*.*", name)) std::abort();  // "*.*" matches everything
  if (pattern == name && name.find_first_of("*?") == std::string_view::npos && !m &&
      name != "." && name != "..") {
    std::abort();  // a plain name matches itself
  }
  std::string host = dos::host_path(pattern);
  if (host.find('\\') != std::string::npos) std::abort();
  return 0;
}
