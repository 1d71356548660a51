// Reading keys of one section of a profile (INI) file, as the Windows profile API reads
// them. On Windows the API itself answers; elsewhere ProfileText does, with the same rules.
#ifndef KERBOLIN_PLATFORM_PROFILE_H_
#define KERBOLIN_PLATFORM_PROFILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// One section of one profile file, opened for a series of lookups. The file is read (where
// the platform reads it itself) once, when the section is opened.
class ProfileSection {
 public:
  virtual ~ProfileSection() = default;

  // The value of `key` in this section, cut to `bufferSize` - 1 characters; the empty
  // text when the file, the section or the key does not exist.
  virtual std::string GetString(const std::string& key, size_t bufferSize) const = 0;
};

// Opens section `section` of the file `fileName`. Never fails: a missing file reads as an
// empty one.
std::unique_ptr<ProfileSection> OpenProfileSection(const std::string& fileName,
                                                   const std::string& section);

#endif  // KERBOLIN_PLATFORM_PROFILE_H_
