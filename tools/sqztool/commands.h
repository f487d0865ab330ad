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

// Says "sqztool: WHAT" on standard error and returns 1, the exit status of
// a failure.
int fail(const std::string& what);
// Says "sqztool: WHAT" and where help is on standard error and returns 2,
// the exit status of bad arguments.
int usage(const std::string& what);

}  // namespace sqztool
