// The command file writer: a batch file, or a shell file for a name ending in ".sh".
#include "output/bat_file.h"

#include <cstdio>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "output/shell_file.h"
#include "platform/code_page.h"
#include "platform/console_text.h"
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

std::string EscapeForDelayedSetLine(std::string_view text) {
  std::string marked;
  marked.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '!' || c == '^') marked += '^';
    marked += c;
  }
  return EscapeForSetLine(marked);
}

namespace {

// The labels of the two lists of set lines; no caller's label has this prefix.
constexpr char kDelayedLabel[] = "kerbolin_delayed";
constexpr char kEndLabel[] = "kerbolin_end";

void AppendSetLine(const std::string& name, const std::string& value, bool delayed,
                   std::string* content) {
  // A line without '!' is not read a second time even with delayed expansion on.
  const bool marked =
      delayed && (name.find('!') != std::string::npos || value.find('!') != std::string::npos);
  *content += "set ";
  *content += marked ? EscapeForDelayedSetLine(name) : EscapeForSetLine(name);
  *content += '=';
  *content += marked ? EscapeForDelayedSetLine(value) : EscapeForSetLine(value);
  *content += "\r\n";
}

}  // namespace

int BuildBatFile(int fieldCount, std::string* content) {
  content->assign("@echo off\r\n");
  bool anyBang = false;
  for (int n = 0; n < fieldCount; ++n) {
    const std::string& name = runState.fieldNames[n];
    const std::string& value = runState.fieldValues[n];
    if (!FitsOnSetLine(name) || !FitsOnSetLine(value)) return n;
    anyBang =
        anyBang || name.find('!') != std::string::npos || value.find('!') != std::string::npos;
  }
  if (anyBang) {
    *content += "if \"!\"==\"\" goto ";
    *content += kDelayedLabel;
    *content += "\r\n";
  }
  for (int n = 0; n < fieldCount; ++n) {
    AppendSetLine(runState.fieldNames[n], runState.fieldValues[n], false, content);
  }
  if (!anyBang) return -1;
  *content += std::string("goto ") + kEndLabel + "\r\n:" + kDelayedLabel + "\r\n";
  for (int n = 0; n < fieldCount; ++n) {
    AppendSetLine(runState.fieldNames[n], runState.fieldValues[n], true, content);
  }
  *content += std::string(":") + kEndLabel + "\r\n";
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
  return kExitValueNotWritable;
}

// Turns the batch file's text into the bytes of the code page the command interpreter
// reads it with. Returns 0, or 4 after naming the field and the first of its characters
// that the code page lacks.
int EncodeBatFileOrSay(int fieldCount, const std::string& content, std::string* bytes) {
  std::string unencodable;
  if (CommandFileBytes(content, bytes, &unencodable)) return kExitSuccess;
  const unsigned codePage = CommandFileCodePage();
  std::string ignored;
  for (int n = 0; n < fieldCount; ++n) {
    const std::string& name = runState.fieldNames[n];
    if (!CommandFileBytes(name, &ignored, &unencodable)) {
      PrintText(stdout,
                "Feldname %s enthaelt das Zeichen %s, das in Codepage %u nicht darstellbar ist\n",
                name.c_str(), unencodable.c_str(), codePage);
      return kExitValueNotWritable;
    }
    if (!CommandFileBytes(runState.fieldValues[n], &ignored, &unencodable)) {
      PrintText(stdout,
                "Wert von Feld %s enthaelt das Zeichen %s, das in Codepage %u nicht darstellbar "
                "ist\n",
                name.c_str(), unencodable.c_str(), codePage);
      return kExitValueNotWritable;
    }
  }
  // Only the fields hold more than ASCII; a code page that fails on the rest fails them all.
  PrintText(stdout, "Die Command-Datei ist in Codepage %u nicht darstellbar (%s)\n", codePage,
            unencodable.c_str());
  return kExitValueNotWritable;
}

}  // namespace

int WriteBatFile() {
  if (runState.debugMode) std::printf("WriteBatFile\n");
  std::string content;
  if (IsShellFileName(runState.cmdFileName)) {
    if (int status = BuildShellFileOrSay(&content)) return status;
  } else if (int badField = BuildBatFile(FieldCount(), &content); badField >= 0) {
    PrintText(stdout,
              "Wert von Feld %s enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die "
              "Command-Datei geschrieben werden\n",
              runState.fieldNames[badField].c_str());
    return kExitValueNotWritable;
  } else {
    std::string text;
    text.swap(content);
    if (int status = EncodeBatFileOrSay(FieldCount(), text, &content)) return status;
  }
  std::string errorText;
  if (!ReplaceFileContents(runState.cmdFileName, content, &errorText)) {
    PrintText(stdout, "Command-Datei %s konnte nicht geschrieben werden\n",
              runState.cmdFileName.c_str());
    if (runState.debugMode) PrintText(stdout, "  %s\n", errorText.c_str());
    return kExitCmdFileNotWritten;
  }
  return kExitSuccess;
}
