/*
 * Keeps one shared editor slot, empty until a caller fills it.
 */
#include "runtime/ground/memo_hook.h"

namespace zynex {

MemoEditor& InstalledMemoEditor() {
  static MemoEditor editor;
  return editor;
}

}  // namespace zynex
