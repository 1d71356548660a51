// Where the program's UTF-8 texts meet the code pages of Windows: the settings stored in the
// system configuration file and the batch command file that the command interpreter reads.
// On POSIX systems every text goes in and out as the bytes it is.
#ifndef KERBOLIN_PLATFORM_CODE_PAGE_H_
#define KERBOLIN_PLATFORM_CODE_PAGE_H_

#include <string>
#include <string_view>

// The code page the settings are stored in: Windows' ANSI code page (1252 on a German
// system); 0 on POSIX systems, where a setting is stored as its bytes.
unsigned SettingsCodePage();

// A setting as decrypted from the system configuration file, in UTF-8. Returns false when
// the stored bytes are no text of the settings' code page.
bool SettingFromStored(std::string_view stored, std::string* text);

// A setting as it is to be stored. Returns false when the settings' code page lacks one of
// its characters, which `*unencodable` then names ("U+20AC").
bool SettingToStored(std::string_view text, std::string* stored, std::string* unencodable);

// The code page the command interpreter reads the batch command file with: the console's
// output code page, or the OEM code page (850 on a German system) when the process has no
// console; 0 on POSIX systems, where the file gets the bytes of the texts.
unsigned CommandFileCodePage();

// `text` as the bytes of the batch command file. Returns false when the code page lacks one
// of its characters, which `*unencodable` then names ("U+20AC"); nothing is ever replaced.
bool CommandFileBytes(std::string_view text, std::string* bytes, std::string* unencodable);

#endif  // KERBOLIN_PLATFORM_CODE_PAGE_H_
