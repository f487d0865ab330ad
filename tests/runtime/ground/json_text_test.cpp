/*
 * Runs a table of strings through AppendJsonString and compares the exact bytes it writes. Quotes,
 * backslashes, control characters and DEL become escapes, and other text passes through unchanged.
 */
#include "runtime/ground/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zynex {
namespace {

TEST(JsonTextTest, StringsEscapeWhatJsonAndTerminalsNeed) {
  struct Case {
    const char* what;
    std::string text, json;
  };
  // "\x9B" is split from "2J" because a hex escape would take the 2 as another digit.
  const Case cases[] = {
      {"nothing", "", "\"\""},
      {"plain text and UTF-8 stay", "M\xC3\xBCller \xE2\x94\x80", "\"M\xC3\xBCller \xE2\x94\x80\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "1\n2\r3\t", "\"1\\n2\\r3\\t\""},
      {"other C0 controls and DEL", std::string("\0\x01\x1B\x1F\x7F", 5), "\"\\u0000\\u0001\\u001b\\u001f\\u007f\""},
      {"C1 controls, first and last", "\xC2\x80x\xC2\x9B" "2J\xC2\x9F", "\"\\u0080x\\u009b2J\\u009f\""},
      {"no-break space is no C1 control", "\xC2\xA0", "\"\xC2\xA0\""},
      {"a lead byte at the end stays", "x\xC2", "\"x\xC2\""},
  };
  for (const Case& c : cases) {
    // The "[" shows that the call appends and keeps what the string already held.
    std::string out = "[";
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "[" + c.json) << c.what;
  }
}

}  // namespace
}  // namespace zynex
