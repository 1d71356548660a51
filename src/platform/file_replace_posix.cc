// Atomic file replacement on POSIX systems: mkstemp beside the target, fsync, rename.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/file_replace.h"

namespace {

bool Fail(const std::string& what, std::string* errorText) {
  *errorText = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Gives the temporary file `fd` the rights the new content is to have: those of the file
// it replaces, permission bits, owner and group, as far as the user may set them (only a
// privileged user can hand a file to another owner; any owner can give it one of their own
// groups). The set-id and sticky bits are not carried over to new content. A new file gets
// the rights any new file of the user gets, or read and write for the owner alone.
bool SetRights(int fd, const std::string& path, ReplaceRights rights) {
  struct stat old;
  if (stat(path.c_str(), &old) == 0) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (errno != EPERM) return false;
      if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) return false;
    }
    return fchmod(fd, old.st_mode & 0777) == 0;
  }
  if (errno != ENOENT) return false;
  // mkstemp gave 0600, the rights of a new file that holds secrets.
  if (rights == ReplaceRights::kKeepOrOwnerOnly) return true;
  mode_t mask = umask(0);
  umask(mask);
  return fchmod(fd, 0666 & ~mask) == 0;
}

// The name of a temporary file in the folder of `path`. It is short, so that it fits
// wherever the final name fits, however long that is.
std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".kbtmpXXXXXX";
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights rights) {
  // Only a regular file is replaced. A rename over a device, a pipe or a socket would put a
  // plain file in its place (as root, /dev/null itself). A file the user may not write
  // stays as it is, as it would if it were written in place.
  struct stat existing;
  if (stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      *errorText = path + " is not a regular file";
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
      return Fail("cannot write " + path, errorText);
    }
  }

  std::string tempPath = TemporaryPattern(path);
  int fd = mkstemp(tempPath.data());
  if (fd < 0) return Fail("cannot create " + tempPath, errorText);

  bool ok = SetRights(fd, path, rights);
  if (!ok) {
    Fail("cannot set rights of " + tempPath, errorText);
  } else if (!WriteAll(fd, bytes)) {
    ok = Fail("cannot write " + tempPath, errorText);
  } else if (fsync(fd) != 0) {
    ok = Fail("cannot flush " + tempPath, errorText);
  }
  if (close(fd) != 0 && ok) ok = Fail("cannot close " + tempPath, errorText);
  if (ok && rename(tempPath.c_str(), path.c_str()) != 0) {
    ok = Fail("cannot rename " + tempPath + " to " + path, errorText);
  }
  if (!ok) unlink(tempPath.c_str());
  return ok;
}
