// Customize Tessora (I): the start-up settings on a form, written to the
// user's settings file when saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "designer/core/settings.h"

namespace tessora {

class Designer;

// One setting of the form.
struct CustomField {
  const char* label;
  const char* help;
  // The value as the form shows it, read from a working copy of the area.
  std::string (*show)(const AreaBytes& a);
};
const std::vector<CustomField>& CustomFields();

// The refusal for black on black colours, or "" when the copy is fine.
std::string ColorRefusal(const AreaBytes& a);
// The working copy stored back: every changed value applied to the current
// values, the live area replaced and written. Returns the write message.
std::string ApplyCustomized(Designer& d, const AreaBytes& copy);

void Customize(Designer& d);

}  // namespace tessora
