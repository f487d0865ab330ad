// The fuzz targets' check: a broken promise stops the run where it is, so
// that libFuzzer reports it with the input.
#pragma once

namespace fuzzing {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzzing
