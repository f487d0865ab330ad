// The library manager's outside input: start-up text (the PELLORA variable
// and command-line words) and screen names from a library's directory, which
// become file names when screens are extracted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "libmanager/app.h"
#include "libmanager/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // Words separated by NUL: the first is the environment text.
  std::vector<std::string> words;
  size_t at = 0;
  while (at <= in.size()) {
    const size_t end = std::min(in.find('\0', at), in.size());
    words.emplace_back(in.substr(at, end - at));
    at = end + 1;
  }
  const std::string env = words.front();
  words.erase(words.begin());
  const pellora::Options o = pellora::ParseOptions(env, words);
  if (o.extension.empty() || o.extension.size() > 3 || o.extension.find('.') != std::string::npos) std::abort();

  // A name the manager accepts never leads out of the directory it is
  // extracted to.
  const std::string_view name = in.substr(0, std::min<size_t>(in.size(), 12));
  if (pellora::SafeScreenName(name)) {
    const std::filesystem::path dir = "/extract/here";
    const std::filesystem::path file = (dir / (std::string(name) + ".SQZ")).lexically_normal();
    if (file.parent_path() != dir) std::abort();
  }
  return 0;
}
