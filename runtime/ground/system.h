// The program's share of the machine: the heap budget that "free memory" and
// "largest free block" report, and the command interpreter. Each function
// forwards to the platform's services.
#pragma once

#include <cstddef>
#include <string>

#include <zynex/platform/services.h>

namespace zynex {

// Takes `bytes` from the heap budget; false when they would not fit.
inline bool ReserveHeap(size_t bytes) { return platform::HeapBudget::instance().reserve(bytes); }
inline void ReleaseHeap(size_t bytes) { platform::HeapBudget::instance().release(bytes); }
inline size_t HeapFree() { return platform::HeapBudget::instance().free_bytes(); }
inline size_t HeapLargestBlock() { return platform::HeapBudget::instance().largest_block(); }

// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
inline std::string CommandInterpreter() { return platform::command_interpreter(); }

}  // namespace zynex
