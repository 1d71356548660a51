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

// How the reader of this platform takes the bytes of a profile file.
enum class ProfileEncoding {
  kBytes,  // as they are: POSIX, where text is UTF-8 and other bytes pass unchanged
  kAnsi,   // Windows: text of the ANSI code page
  kUtf8,   // Windows: UTF-8, after its mark or, without one, holding a character beyond ASCII
  kUtf16,  // Windows: UTF-16 after its mark
};

// The encoding this platform's reader takes the file `bytes` in.
ProfileEncoding ProfileEncodingOf(std::string_view bytes);

// The text of the file `bytes` as this platform's reader takes it, in UTF-8 (a mark removed),
// for tools that look at the whole file rather than one key. Bytes that are no text of the
// encoding are kept as they are.
std::string ProfileFileText(std::string_view bytes);

#endif  // KERBOLIN_PLATFORM_PROFILE_H_
