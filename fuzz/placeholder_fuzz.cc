// The "$parm01" substitution over arbitrary statements, replacement values and limits,
// against a reference that builds the result in one pass over the original statement: each
// placeholder of the original is replaced, nothing that an inserted value brings in is.
//
// Input: two bytes of limit (high byte first), the statement, a zero byte, the value.
#include <cstdint>
#include <string>

#include "driver/text_helpers.h"
#include "fuzz_input.h"
#include "querydef/query_definition.h"

namespace {

std::string ReferenceSubstitution(std::string_view statement, std::string_view replacement) {
  const std::string_view placeholder = "$parm01";
  std::string result;
  size_t i = 0;
  while (i < statement.size()) {
    if (statement.substr(i, placeholder.size()) == placeholder) {
      result += replacement;
      i += placeholder.size();
    } else {
      result += statement[i++];
    }
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t high = input.NextByte();
  const size_t maxChars = high * 256 + input.NextByte();
  const std::string_view original = input.NextPiece();
  const std::string_view replacement = input.Rest();

  const std::string expected = ReferenceSubstitution(original, replacement);
  std::string statement(original);
  const bool fits = SubstitutePlaceholder(statement, replacement, maxChars);
  const size_t expectedChars = CountChars(expected);
  FUZZ_CHECK(fits == (expectedChars <= maxChars),
             "fits " + std::to_string(fits) + " for " + std::to_string(expectedChars) +
                 " characters, limit " + std::to_string(maxChars));
  if (fits) {
    FUZZ_CHECK(statement == expected,
               "got '" + Visible(statement) + "', expected '" + Visible(expected) + "'");
  }
  return 0;
}
