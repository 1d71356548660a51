// Reading a whole file by its name, the same everywhere.
#include "platform/file_names.h"

std::string ReadWholeFile(const std::string& name) {
  std::string bytes;
  std::FILE* file = OpenFile(name, "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}
