// The shell file writer.
#include "output/shell_file.h"

#include "driver/run_state.h"
#include "querydef/field_names.h"

bool IsShellFileName(std::string_view fileName) {
  constexpr std::string_view kSuffix = ".sh";
  return fileName.size() >= kSuffix.size() &&
         fileName.substr(fileName.size() - kSuffix.size()) == kSuffix;
}

std::string QuoteForShell(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

ShellFault BuildShellFile(int fieldCount, std::string* content, int* badField) {
  content->clear();
  for (int n = 0; n < fieldCount; ++n) {
    if (!CanNameShellVariable(runState.fieldNames[n])) {
      *badField = n;
      return ShellFault::kBadName;
    }
  }
  std::string exportLine = "export";
  for (int n = 0; n < fieldCount; ++n) {
    const std::string& name = runState.fieldNames[n];
    const std::string& value = runState.fieldValues[n];
    if (value.find('\0') != std::string::npos) {
      *badField = n;
      return ShellFault::kZeroByte;
    }
    *content += name;
    *content += '=';
    *content += QuoteForShell(value);
    *content += '\n';
    exportLine += ' ';
    exportLine += name;
  }
  // "export" alone would list the whole environment.
  if (fieldCount > 0) {
    *content += exportLine;
    *content += '\n';
  }
  return ShellFault::kNone;
}
