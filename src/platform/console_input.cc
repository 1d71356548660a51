// The part of reading a secret line that is the same everywhere.
#include "platform/console_input.h"

#include <cstdio>

#include "platform/console_input_os.h"
#include "platform/console_text.h"

InputLine ReadSecretLine(const char* prompt, std::string* line) {
  line->clear();
  const bool terminal = StdinIsTerminal();
  if (terminal) {
    PrintText(stderr, "%s", prompt);
    std::fflush(stderr);
  }
  const bool hidden = terminal && SetStdinEcho(false);
  const InputLine result = ReadInputLine(terminal, line);
  if (hidden) SetStdinEcho(true);
  // The line feed the user typed was not shown either.
  if (terminal) std::fputc('\n', stderr);
  if (!line->empty() && line->back() == '\n') line->pop_back();
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return result;
}
