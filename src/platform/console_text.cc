// The part of printing texts that is the same everywhere.
#include "platform/console_text.h"

void PrintText(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintText(stream, format, args);
  va_end(args);
}
