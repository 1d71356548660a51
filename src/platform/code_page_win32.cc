// Code pages on Windows: the ANSI code page for the stored settings, the console's for the
// batch command file.
#include <windows.h>

#include "platform/code_page.h"
#include "platform/utf16.h"
#include "platform/wide_text.h"

unsigned SettingsCodePage() { return GetACP(); }

bool SettingFromStored(std::string_view stored, std::string* text) {
  return DecodeFromCodePage(SettingsCodePage(), stored, text);
}

bool SettingToStored(std::string_view text, std::string* stored, std::string* unencodable) {
  return EncodeToCodePage(SettingsCodePage(), text, stored, unencodable);
}

// The command interpreter reads a batch file in the console's output code page. A process
// without a console (started detached, as by some schedulers and services) finds none; a
// console starts with the OEM code page, so the file is written for that, but the cmd of
// such a job may have no console either, and what it reads with then is not documented.
unsigned CommandFileCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

bool CommandFileCodePageKnown() { return GetConsoleOutputCP() != 0; }

bool CommandFileBytes(std::string_view text, std::string* bytes, std::string* unencodable) {
  if (!EncodeToCodePage(CommandFileCodePage(), text, bytes, unencodable)) return false;
  if (CommandFileCodePageKnown() || GetOEMCP() == GetACP()) return true;
  // Exact in either code page, or refused: each character must give the same bytes in both.
  std::string ansi;
  if (EncodeToCodePage(GetACP(), text, &ansi, unencodable) && ansi == *bytes) return true;
  std::u16string units;
  Utf8ToUtf16(text, &units);
  for (size_t pos = 0; pos < units.size();) {
    const size_t start = pos;
    const char32_t codePoint = NextCodePoint(units, &pos);
    const std::string character =
        Utf16ToUtf8(std::u16string_view(units).substr(start, pos - start));
    std::string oem;
    std::string ignored;
    if (!EncodeToCodePage(GetOEMCP(), character, &oem, &ignored) ||
        !EncodeToCodePage(GetACP(), character, &ansi, &ignored) || oem != ansi) {
      *unencodable = CodePointName(codePoint);
      return false;
    }
  }
  *unencodable = "?";
  return false;
}
