// Code pages on POSIX systems: there are none to convert; texts are their bytes.
#include "platform/code_page.h"

unsigned SettingsCodePage() { return 0; }

bool SettingFromStored(std::string_view stored, std::string* text) {
  text->assign(stored);
  return true;
}

bool SettingToStored(std::string_view text, std::string* stored, std::string* /*unencodable*/) {
  stored->assign(text);
  return true;
}

unsigned CommandFileCodePage() { return 0; }

bool CommandFileBytes(std::string_view text, std::string* bytes, std::string* /*unencodable*/) {
  bytes->assign(text);
  return true;
}
