#include "runtime/database/browse/form.h"

#include <limits>

#include "runtime/database/browse/session.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex {

namespace modern_detail {

std::string DateText(const Date& date) {
  const SayGetSettings& s = GetSettings();
  if (date.empty()) return BlankDate(s.date_format, s.four_digit_years);
  return FormatDate(date.year, date.month, date.day, s.date_format, s.four_digit_years);
}

Date DateOfText(std::string_view text) {
  const SayGetSettings& s = GetSettings();
  return DateOfStored(DateToStored(text, s.date_format, s.four_digit_years, CurrentCentury()));
}

std::string TrimmedRight(std::string_view text) { return std::string(TrimRightView(text)); }

int32_t LongForGet(long value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail(220, "[Form::Get] " + std::to_string(value) + " is beyond the 32-bit range of a whole-number GET");
  return static_cast<int32_t>(value);
}

}  // namespace modern_detail

bool Form::Call(const std::function<bool()>& callable) {
  if (pending_) return true;
  try {
    return callable();
  } catch (...) {
    pending_ = std::current_exception();
    GetVars().end_read = true;
    return true;
  }
}

int Form::Read() {
  modern_detail::Calls calls;
  pending_ = nullptr;
  try {
    for (const auto& field : fields_) {
      field->Define();
      calls.Check();
    }
  } catch (...) {
    ClearGets();
    throw;
  }
  ::zynex::Read();
  for (const auto& field : fields_) field->Collect();
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  calls.Check();
  return ReadExitCode();
}

}  // namespace zynex
