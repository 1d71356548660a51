// The command interpreter's reading of a "set" line, phase by phase.
#include "set_line_model.h"

namespace {

// Only why is set; assigns stays false and name and value stay empty.
SetLineReading NotAnAssignment(std::string why) {
  SetLineReading reading;
  reading.why = std::move(why);
  return reading;
}

}  // namespace

SetLineReading ReadSetLine(std::string_view line) {
  // Phase 1: percent expansion.
  std::string expanded;
  // A doubled percent becomes one and its second half is skipped, so in "%%%" the third percent
  // (index 2) refuses the line.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      expanded += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '%') {
      expanded += '%';
      ++i;
    } else {
      return NotAnAssignment("single '%' at " + std::to_string(i) + " expands");
    }
  }

  // Phase 2: carets, quotes and the characters that end or redirect a command.
  std::string command;
  bool quoted = false;
  for (size_t i = 0; i < expanded.size(); ++i) {
    const char c = expanded[i];
    // Inside quotes carets and the command characters are copied untouched; only a quote ends the
    // quoted run.
    if (quoted) {
      if (c == '"') quoted = false;
      command += c;
      continue;
    }
    switch (c) {
      case '^':
        if (i + 1 == expanded.size()) return NotAnAssignment("caret at the end joins lines");
        // The caret is dropped and the next character kept whatever it is; an escaped quote does
        // not switch quoting.
        command += expanded[++i];
        break;
      case '"':
        quoted = true;
        command += c;
        break;
      case '&':
      case '|':
      case '<':
      case '>':
      case '(':
      case ')':
        return NotAnAssignment(std::string("unescaped '") + c + "' at " + std::to_string(i));
      default:
        command += c;
    }
  }

  // Phase 3: the set command and its argument.
  const std::string_view verb = "set ";
  // The test is case-sensitive and needs exactly "set" and one blank, so "SET x=1" and "set" alone
  // are not set commands.
  if (command.compare(0, verb.size(), verb) != 0) return NotAnAssignment("not a set command");
  std::string_view argument = std::string_view(command).substr(verb.size());
  if (argument.empty()) return NotAnAssignment("set without argument lists variables");
  switch (argument.front()) {
    case ' ':
    case '\t':
    case ',':
    case ';':
    case '=':
      return NotAnAssignment("argument starts with a separator");
    case '/':
      return NotAnAssignment("argument starts with a switch");
    case '"':
      return NotAnAssignment("argument in the quoted form");
  }
  // The name ends at the first '=', so "a=b=c" assigns "b=c" to "a".
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return NotAnAssignment("no '=': lists variables");
  SetLineReading reading;
  reading.assigns = true;
  reading.name = std::string(argument.substr(0, equals));
  reading.value = std::string(argument.substr(equals + 1));
  return reading;
}
