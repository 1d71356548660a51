// The shell file writer.
#include "output/shell_file.h"

#include <cstdio>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "platform/console_text.h"
#include "querydef/field_names.h"

std::string QuoteForShell(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Each single quote closes the quotes, adds an escaped quote and reopens them: O'Neill
      // becomes 'O'\''Neill'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

ShellFault BuildShellFile(int fieldCount, std::string* content, int* badField) {
  // On a name fault the content stays empty. On a zero-byte fault it holds the assignments of the
  // fields before the bad one, so a caller must not use it after any fault.
  content->clear();
  for (int n = 0; n < fieldCount; ++n) {
    // All names are checked before any value, so a bad name is reported even when an earlier
    // field's value holds a zero byte.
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
    // The export line is built alongside the assignments and is appended only after every value
    // has passed.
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

int BuildShellFileBytes(int fieldCount, std::string* bytes) {
  int badField = -1;
  switch (BuildShellFile(fieldCount, bytes, &badField)) {
    case ShellFault::kNone:
      return kExitSuccess;
    case ShellFault::kBadName:
      // badField was set by BuildShellFile for this fault. It is printed from 1, so index 1 shows
      // as FELD02.
      PrintText(stdout, "Ungueltiger Feldname fuer eine Shell-Datei in FELD%02d: '%s'\n",
                badField + 1, runState.fieldNames[badField].c_str());
      return kExitUnusableSection;
    case ShellFault::kZeroByte:
      PrintText(stdout,
                "Wert von Feld %s enthaelt NUL und kann nicht in die Shell-Datei geschrieben "
                "werden\n",
                runState.fieldNames[badField].c_str());
      return kExitValueNotWritable;
  }
  // This is reached only for a value outside the three enumerators; it is answered as a value
  // fault.
  return kExitValueNotWritable;
}
