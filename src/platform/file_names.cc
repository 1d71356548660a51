// Reading a whole file by its name, the same everywhere.
#include "platform/file_names.h"

bool ReadRegularFile(const std::string& name, std::string* bytes) {
  bytes->clear();
  std::FILE* file = OpenRegularFile(name);
  if (file == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) bytes->clear();
  return !failed;
}

std::string ReadWholeFile(const std::string& name) {
  std::string bytes;
  ReadRegularFile(name, &bytes);
  return bytes;
}
