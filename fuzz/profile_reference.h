// A second reading of profile (INI) text, written from the profile API's rules and kept
// deliberately plain: one pass over the lines answers one lookup, with no table of keys.
// It judges ProfileText, which answers for the API on platforms without it.
#ifndef KERBOLIN_FUZZ_PROFILE_REFERENCE_H_
#define KERBOLIN_FUZZ_PROFILE_REFERENCE_H_

#include <cstddef>
#include <string>
#include <string_view>

struct ProfileAnswer {
  bool sectionFound = false;
  std::string value;  // what lands in a buffer of the asked size
};

// Looks up `key` in section `section` of `fileText` for a buffer of `bufferSize` bytes.
ProfileAnswer ReferenceProfileLookup(std::string_view fileText, std::string_view section,
                                     std::string_view key, size_t bufferSize);

#endif  // KERBOLIN_FUZZ_PROFILE_REFERENCE_H_
