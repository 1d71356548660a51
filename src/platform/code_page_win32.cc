// Code pages on Windows: the ANSI code page for the stored settings, the console's for the
// batch command file.
#include <windows.h>

#include "platform/code_page.h"
#include "platform/wide_text.h"

unsigned SettingsCodePage() { return GetACP(); }

bool SettingFromStored(std::string_view stored, std::string* text) {
  return DecodeFromCodePage(SettingsCodePage(), stored, text);
}

bool SettingToStored(std::string_view text, std::string* stored, std::string* unencodable) {
  return EncodeToCodePage(SettingsCodePage(), text, stored, unencodable);
}

// The command interpreter reads a batch file in the console's output code page; a process
// without a console (started with its output redirected, as by a service) finds none and
// writes for the OEM code page, which a new console starts with.
unsigned CommandFileCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

bool CommandFileBytes(std::string_view text, std::string* bytes, std::string* unencodable) {
  return EncodeToCodePage(CommandFileCodePage(), text, bytes, unencodable);
}
