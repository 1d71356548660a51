// The part of reading a secret line that is the same everywhere.
#include "platform/console_input.h"

#include <cstdio>

#include "platform/console_input_os.h"

bool ReadSecretLine(const char* prompt, std::string* line) {
  line->clear();
  const bool terminal = StdinIsTerminal();
  if (terminal) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
  }
  const bool hidden = terminal && SetStdinEcho(false);
  bool readAny = false;
  int c;
  while ((c = std::getchar()) != EOF) {
    readAny = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  if (hidden) SetStdinEcho(true);
  // The line feed the user typed was not shown either.
  if (terminal) std::fputc('\n', stderr);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return readAny;
}
