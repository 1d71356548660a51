// Following links and reading a whole file by its name, the same everywhere.
#include "platform/file_names.h"

bool FollowLinks(const std::string& name, std::string* target) {
  std::filesystem::path path = PathFromUtf8(name);
  // Depth 0 checks `name` itself, so a chain of up to 40 links ends on a non-link; a circle never
  // does and runs out of turns.
  for (int depth = 0; depth <= 40; ++depth) {
    std::error_code error;
    // A name that is missing or cannot be examined counts as no link and is returned as it stands.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
      *target = Utf8FromPath(path);
      return true;
    }
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return false;
    // A relative link is joined to the link's folder: "a/b" pointing to "../c" gives "a/../c".
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return false;
}

bool ReadRegularFile(const std::string& name, std::string* bytes) {
  bytes->clear();
  std::FILE* file = OpenRegularFile(name);
  if (file == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // No partial content is ever returned.
  if (failed) bytes->clear();
  return !failed;
}

std::string ReadWholeFile(const std::string& name) {
  std::string bytes;
  ReadRegularFile(name, &bytes);
  return bytes;
}
