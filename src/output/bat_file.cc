// The batch file writer.
#include "output/bat_file.h"

#include <cstdio>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "platform/code_page.h"
#include "platform/console_text.h"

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

int BuildBatFileBytes(int fieldCount, std::string* bytes) {
  std::string content;
  if (int badField = BuildBatFile(fieldCount, &content); badField >= 0) {
    PrintText(stdout,
              "Wert von Feld %s enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die "
              "Command-Datei geschrieben werden\n",
              runState.fieldNames[badField].c_str());
    return kExitValueNotWritable;
  }
  return EncodeBatFileOrSay(fieldCount, content, bytes);
}
