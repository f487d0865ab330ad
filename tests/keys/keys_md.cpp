// Prints docs/keys.md as the key table makes it; with --check FILE, exits 1
// (and says how to bring it up to date) when FILE differs.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/keys/key_table.h"

int main(int argc, char** argv) {
  const std::string md = zynex::keys::Markdown();
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream have;
    have << in.rdbuf();
    if (have.str() == md) return 0;
    std::fprintf(stderr, "%s differs from what the decoder gives; regenerate it with: %s > %s\n", argv[2], argv[0],
                 argv[2]);
    return 1;
  }
  std::fwrite(md.data(), 1, md.size(), stdout);
  return 0;
}
