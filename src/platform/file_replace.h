// Replacing a file as a whole, so that a reader sees either the old content or the new,
// never a half-written file.
#ifndef KERBOLIN_PLATFORM_FILE_REPLACE_H_
#define KERBOLIN_PLATFORM_FILE_REPLACE_H_

#include <string>

// The access rights new content gets where no file is replaced. Content that replaces a
// file keeps that file's permission bits, and its owner and group as far as the user may
// set them. On Windows the new file takes the rights of its folder in every case.
enum class ReplaceRights {
  // The rights any new file of the user gets (a command file).
  kUserDefault,
  // Read and write for the owner alone (a file holding secrets).
  kKeepOrOwnerOnly,
};

// Writes `bytes` to a new temporary file in the folder of `path`, flushes it to the disk and
// renames it over `path`. The temporary file's name is short (".kbtmp" and six characters),
// so every final name the folder takes works. Returns true on success. On failure returns false, leaves `path`
// as it was, removes the temporary file and puts the system's reason into `errorText`.
// An existing `path` that is not a regular file, or that the user may not write, fails.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights rights = ReplaceRights::kUserDefault);

#endif  // KERBOLIN_PLATFORM_FILE_REPLACE_H_
