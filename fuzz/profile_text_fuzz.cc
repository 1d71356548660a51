// The profile reader of our own over arbitrary files and lookups, against the reference
// reading of the same rules.
//
// Input: one byte of buffer size, section, zero byte, key, zero byte, the file.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/profile_text.h"
#include "profile_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t bufferSize = input.NextByte();
  const std::string_view section = input.NextPiece();
  const std::string_view key = input.NextPiece();
  const std::string_view file = input.Rest();

  const ProfileText profile(file, section);
  const ProfileAnswer expected = ReferenceProfileLookup(file, section, key, bufferSize);
  FUZZ_CHECK(profile.sectionFound() == expected.sectionFound,
             "section '" + Visible(section) + "' found: " + std::to_string(profile.sectionFound()));
  const std::string value = profile.GetString(std::string(key), bufferSize);
  FUZZ_CHECK(value == expected.value, "key '" + Visible(key) + "' in '" + Visible(section) +
                                          "': got '" + Visible(value) + "', expected '" +
                                          Visible(expected.value) + "'");
  return 0;
}
