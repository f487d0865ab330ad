// The Python that runs the peer scripts of tests/tools/peers.
#pragma once

#include <cstdlib>
#include <string>

namespace zynex::test {

inline const std::string kPeerScripts = std::string(ZYNEX_SOURCE_DIR) + "/tests/tools/peers/";

// The first Python that has both peer modules (the distribution's python3
// even when another python3 comes first on PATH); empty when none has.
inline const std::string& PeerPython() {
  static const std::string found = [] {
    for (const char* py : {"python3", "/usr/bin/python3"}) {
      std::string cmd = std::string(py) + " -c 'import dbf, dbfread' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) == 0) return std::string(py);
    }
    return std::string();
  }();
  return found;
}

}  // namespace zynex::test
