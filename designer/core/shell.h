// DOS Shell (D): the command interpreter runs on the terminal while the
// designer waits, and everything comes back as it was.
#pragma once

namespace tessora {

class Designer;

inline constexpr char kSwapFile[] = "TESSORA.SWP";
inline constexpr char kShellBanner[] = "Type EXIT to return to Tessora";

void DosShell(Designer& d);

}  // namespace tessora
