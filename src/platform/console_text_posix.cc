// Printed texts on POSIX systems: UTF-8 bytes as they are.
#include <cstdarg>

#include "platform/console_text.h"

void VPrintText(std::FILE* stream, const char* format, va_list args) {
  std::vfprintf(stream, format, args);
}

bool WriteExactText(std::FILE* stream, std::string_view text, std::string* /*unencodable*/) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return true;
}
