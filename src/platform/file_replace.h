// Replacing a file as a whole, so that a reader sees either the old content or the new,
// never a half-written file.
#ifndef KERBOLIN_PLATFORM_FILE_REPLACE_H_
#define KERBOLIN_PLATFORM_FILE_REPLACE_H_

#include <string>

// The access rights the new content gets.
enum class ReplaceRights {
  // The rights any new file of the user gets (a command file).
  kUserDefault,
  // The rights and owner of the file replaced; where there is none yet, read and write for
  // the owner alone (a file holding secrets). On Windows the new file takes the rights of
  // its folder in either case.
  kKeepOrOwnerOnly,
};

// Writes `bytes` to a new temporary file in the folder of `path`, flushes it to the disk and
// renames it over `path`. Returns true on success. On failure returns false, leaves `path`
// as it was, removes the temporary file and puts the system's reason into `errorText`.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights rights = ReplaceRights::kUserDefault);

#endif  // KERBOLIN_PLATFORM_FILE_REPLACE_H_
