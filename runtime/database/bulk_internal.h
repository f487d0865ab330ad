// Helpers shared by the bulk operations' files. Internal to the database unit.
#pragma once

#include "runtime/ground/errors.h"

namespace zynex::db {

// Halting is off while this lives, so an engine call made on behalf of a
// bulk operation can fail quietly and the operation raises its own error
// text instead.
class QuietErrors {
 public:
  QuietErrors() : saved_(Errors().halt) { Errors().halt = false; }
  ~QuietErrors() { Errors().halt = saved_; }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  bool saved_;
};

}  // namespace zynex::db
