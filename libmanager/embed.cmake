# Writes a C++ source holding the bytes of IN as pellora::HelpLibrary().
# Usage: cmake -DIN=file -DOUT=file.cpp -P embed.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"// Generated from the help library at build time; do not edit.
#include <cstdint>
#include <span>

namespace pellora {
namespace {
const uint8_t kHelpLibrary[] = {
${bytes}};
}  // namespace
std::span<const uint8_t> HelpLibrary() { return kHelpLibrary; }
}  // namespace pellora
")
file(RENAME "${OUT}.tmp" "${OUT}")
