// Placeholder until the data entry subcommand is in place.
#include <cstdio>

#include "tools/zybox/commands.h"

int zybox_get(int, char**) {
  std::fputs("zybox get: not available\n", stderr);
  return 2;
}
