// Helpers shared by the bulk operations' files. Internal to the database unit.
#pragma once

#include <zynex/runtime/ground/errors.h>

namespace zynex::db {

// Halting is off while this lives, so an engine call made on behalf of a
// bulk operation can fail quietly and the operation raises its own error
// text instead.
using QuietErrors = HaltOff;

}  // namespace zynex::db
