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

// Whether the new content is on the disk before the rename. The rename alone already keeps a
// crashed or killed run from leaving a half-written file; the flush adds only that the new
// content survives the machine losing power right after the rename.
enum class ReplaceFlush {
  // Not flushed: a file that is read at once and written anew by every run (a command file).
  kNone,
  // Flushed before the rename: a file that lives long and that every later run needs (the
  // configuration file).
  kToDisk,
};

// Writes `bytes` to a new temporary file in the folder of `path`, flushes it to the disk when
// `flush` asks for it and renames it over `path`. The temporary file's name is short (".kbtmp"
// and six characters), so every final name the folder takes works. Returns true on success.
// On failure returns false, leaves `path` as it was, removes the temporary file and puts the
// system's reason into `errorText`. An existing `path` that is not a regular file, or that the
// user may not write, fails. On Windows a rename refused because another program holds the
// target or the new file (a virus scanner, an indexer) is tried again, with growing waits,
// for about two seconds before it fails.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights rights = ReplaceRights::kUserDefault,
                         ReplaceFlush flush = ReplaceFlush::kNone);

#endif  // KERBOLIN_PLATFORM_FILE_REPLACE_H_
