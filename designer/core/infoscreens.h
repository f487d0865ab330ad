// The two information screens: Status (Alt-F10), the designer's state, and
// Misc Info (Ctrl-F10), the machine, memory and the database in use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessora {

class Designer;

// Colour names: foregrounds 0..15, backgrounds the first eight.
const char* ColorName(int colour);
// "Yellow on Blue", with ", Bright" or ", Blinking" for bit 7 (as the blink
// mode says), in parentheses when shorter than 36 characters.
std::string DescribeAttr(uint8_t attr, bool bright_backgrounds);

// Label and value rows of the Status screen.
std::vector<std::pair<std::string, std::string>> StatusValues(const Designer& d);
// Label and value of each Misc Info row, by screen row.
std::vector<std::pair<int, std::pair<std::string, std::string>>> MiscInfoValues(const Designer& d);

void ShowStatusScreen(Designer& d);
void ShowMiscInfo(Designer& d);

}  // namespace tessora
