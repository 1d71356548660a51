// File names are UTF-8 inside the program. POSIX systems take their bytes as they are;
// Windows reaches every file through its wide name, so that a name holds any character,
// whatever the ANSI code page.
#ifndef KERBOLIN_PLATFORM_FILE_NAMES_H_
#define KERBOLIN_PLATFORM_FILE_NAMES_H_

#include <cstdio>
#include <filesystem>
#include <string>

// The path of the file named `name`. On Windows a name that is no UTF-8 (see utf16.h)
// gives the empty path, which names no file.
std::filesystem::path PathFromUtf8(const std::string& name);

// The UTF-8 name of `path`.
std::string Utf8FromPath(const std::filesystem::path& path);

// Opens the file named `name` as std::fopen does with `mode` ("rb", "wb", ...); nullptr
// when it cannot be opened.
std::FILE* OpenFile(const std::string& name, const char* mode);

// The name of the file that `name` stands for: symbolic links followed, each relative to
// the folder it lies in; `name` itself when it is no link. Gives false when the links go
// round in a circle or more than 40 deep.
bool FollowLinks(const std::string& name, std::string* target);

// Opens the regular file named `name` (or the one a symbolic link names) for reading, in
// binary mode; nullptr when it cannot be opened or is no regular file. A directory, a FIFO,
// a device or a socket is never opened for reading: the run must neither wait for a writer
// that never comes nor read without end.
std::FILE* OpenRegularFile(const std::string& name);

// Reads the whole regular file named `name` into `bytes`. Returns false, with `bytes` empty,
// when OpenRegularFile cannot open it or a read fails.
bool ReadRegularFile(const std::string& name, std::string* bytes);

// The whole content of the regular file named `name`; the empty text when it cannot be read.
std::string ReadWholeFile(const std::string& name);

#endif  // KERBOLIN_PLATFORM_FILE_NAMES_H_
