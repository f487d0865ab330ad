// The memo editor behind Ctrl-Home on a Memo GET. The GET engine calls it;
// the memo unit, a floor higher, installs it when it starts, so Memo GETs
// work exactly when the memo unit is linked and started.
#pragma once

#include <cstdint>
#include <functional>

namespace zynex {

// Receives the memo's block number and may change it.
using MemoEditor = std::function<void(uint32_t& block)>;
// The installed editor; empty when no memo unit has started.
MemoEditor& InstalledMemoEditor();

}  // namespace zynex
