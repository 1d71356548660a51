// A reader of profile (INI) file text that answers as the Windows profile API does:
//  - section and key names match without regard to ASCII letter case;
//  - blanks around section names, key names and values are removed;
//  - a value that starts and ends with the same quote (' or ") loses that one pair;
//  - a line whose first non-blank character is ';' is a comment; there are no inline
//    comments, and '#' starts no comment;
//  - the first section of a name and, within it, the first key of a name win;
//  - keys before the first section header belong to no section and cannot be read;
//  - a section name ends at the first ']' of its header line;
//  - lines may end in CR LF, LF or CR.
#ifndef KERBOLIN_PLATFORM_PROFILE_TEXT_H_
#define KERBOLIN_PLATFORM_PROFILE_TEXT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/profile.h"

// One line of profile file text, as the reader takes it.
struct ProfileLine {
  enum class Kind { kEmpty, kComment, kHeader, kKey };
  Kind kind = Kind::kEmpty;
  int number = 0;          // counted from 1
  std::string name;        // a header's section name or a key's name, without its blanks
  std::string value;       // a key's value as the reader hands it out
  bool cutAtZero = false;  // the line holds a zero byte, where the reading of it ends
};

class ProfileText {
 public:
  // Parses the section `section` of `fileText`, once; other sections are skipped.
  ProfileText(std::string_view fileText, std::string_view section);

  // Whether the section was found in the text.
  bool sectionFound() const { return sectionFound_; }

  // The value of `key`, cut to `bufferSize` - 1 characters (a buffer size of 0 gives the
  // empty text); the empty text when the section or the key does not exist.
  std::string GetString(std::string_view key, size_t bufferSize) const;

 private:
  bool sectionFound_ = false;
  std::unordered_map<std::string, std::string> values_;  // upper-cased key -> value
};

// A ProfileSection (profile.h) that ProfileText answers from `fileText`.
std::unique_ptr<ProfileSection> OpenTextProfileSection(std::string_view fileText,
                                                       const std::string& section);

// Every line of `fileText`, for tools that look at the whole file; the lines a reading of
// one section would take, it takes in the same way.
std::vector<ProfileLine> OutlineProfileText(std::string_view fileText);

// Whether two section or key names are the same name to the reader (ASCII letters a to z
// in any case).
bool SameProfileName(std::string_view a, std::string_view b);

#endif  // KERBOLIN_PLATFORM_PROFILE_TEXT_H_
