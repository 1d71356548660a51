// On Windows the system's ODBC (odbc32) is linked: there is nothing to load but the
// installer DLL, for the settings of a data source.
#include <windows.h>

#include <string>

#include "db/odbc_driver_manager.h"

bool LoadOdbcDriverManager(std::string*) { return true; }

bool LoadOdbcDriverManagerFrom(const char*, std::string*) { return true; }

bool OdbcDataSourceProfileText(const std::string& dataSource, const std::string& key,
                               std::string* value) {
  // The installer DLL is the system's, loaded from the system folder only, and only when a
  // data source's settings are needed: most runs never pay for it.
  using ProfileString = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, int, LPCWSTR);
  static const ProfileString read = [] {
    HMODULE installer = LoadLibraryExW(L"odbccp32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return installer != nullptr ? reinterpret_cast<ProfileString>(reinterpret_cast<void*>(
                                      GetProcAddress(installer, "SQLGetPrivateProfileStringW")))
                                : nullptr;
  }();
  if (read == nullptr) return false;
  // The wide call reads user and system sources; a name that is not ASCII is not guessed at.
  for (const std::string* text : {&dataSource, &key}) {
    for (char c : *text) {
      if (static_cast<unsigned char>(c) > 0x7f) return false;
    }
  }
  wchar_t buffer[256] = {0};
  const std::wstring source(dataSource.begin(), dataSource.end());
  const std::wstring name(key.begin(), key.end());
  const int length = read(source.c_str(), name.c_str(), L"", buffer, 256, L"ODBC.INI");
  if (length < 0) return false;
  value->clear();
  for (const wchar_t* c = buffer; *c != L'\0'; ++c) {
    if (*c > 0x7f) return false;
    *value += static_cast<char>(*c);
  }
  return true;
}
