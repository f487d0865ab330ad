// Commands of sqztool that live beside main.cpp; each returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace sqztool {

// import FILE [--menu TOP,LEFT,BOTTOM,RIGHT] [--bar ATTR] -o SCREEN.SQZ
int run_import(const std::vector<std::string>& args);
// html SCREEN: the page on standard output.
int run_html(const std::vector<std::string>& args);
// png [--scale N] [--font FILE] SCREEN OUT.png, or LIBRARY NAME OUT.png.
int run_png(const std::vector<std::string>& args);

}  // namespace sqztool
