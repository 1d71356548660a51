// The command file writer: a batch file, or a shell file for a name ending in ".sh".
#include "output/bat_file.h"

#include <cstdio>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "output/shell_file.h"
#include "platform/file_replace.h"

bool FitsOnSetLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0\x1a", 4)) == std::string_view::npos;
}

std::string EscapeForSetLine(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '^':
      case '&':
      case '|':
      case '<':
      case '>':
      case '(':
      case ')':
      case '"':
        escaped += '^';
        escaped += c;
        break;
      case '%':
        escaped += "%%";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

int BuildBatFile(int fieldCount, std::string* content) {
  content->assign("@echo off\r\n");
  for (int n = 0; n < fieldCount; ++n) {
    const std::string& name = runState.fieldNames[n];
    const std::string& value = runState.fieldValues[n];
    if (!FitsOnSetLine(name) || !FitsOnSetLine(value)) return n;
    *content += "set ";
    *content += EscapeForSetLine(name);
    *content += '=';
    *content += EscapeForSetLine(value);
    *content += "\r\n";
  }
  return -1;
}

namespace {

// Builds the shell file in place of the batch file. Returns 0, or the exit status of a
// field that cannot be written, after printing why.
int BuildShellFileOrSay(std::string* content) {
  int badField = -1;
  switch (BuildShellFile(FieldCount(), content, &badField)) {
    case ShellFault::kNone:
      return kExitSuccess;
    case ShellFault::kBadName:
      std::printf("Ungueltiger Feldname fuer eine Shell-Datei in FELD%02d: '%s'\n", badField + 1,
                  runState.fieldNames[badField].c_str());
      return kExitUnusableSection;
    case ShellFault::kZeroByte:
      std::printf(
          "Wert von Feld %s enthaelt NUL und kann nicht in die Shell-Datei geschrieben "
          "werden\n",
          runState.fieldNames[badField].c_str());
      return kExitValueNotWritable;
  }
  return kExitValueNotWritable;
}

}  // namespace

int WriteBatFile() {
  if (runState.debugMode) std::printf("WriteBatFile\n");
  std::string content;
  if (IsShellFileName(runState.cmdFileName)) {
    if (int status = BuildShellFileOrSay(&content)) return status;
  } else if (int badField = BuildBatFile(FieldCount(), &content); badField >= 0) {
    std::printf(
        "Wert von Feld %s enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die "
        "Command-Datei geschrieben werden\n",
        runState.fieldNames[badField].c_str());
    return kExitValueNotWritable;
  }
  std::string errorText;
  if (!ReplaceFileContents(runState.cmdFileName, content, &errorText)) {
    std::printf("Command-Datei %s konnte nicht geschrieben werden\n", runState.cmdFileName.c_str());
    if (runState.debugMode) std::printf("  %s\n", errorText.c_str());
    return kExitCmdFileNotWritten;
  }
  return kExitSuccess;
}
