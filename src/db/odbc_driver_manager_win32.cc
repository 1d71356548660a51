// On Windows the system's ODBC (odbc32) is linked: there is nothing to load.
#include "db/odbc_driver_manager.h"

// clang-format off
#include <windows.h>  // before the ODBC headers, which need its types
#include <odbcinst.h>
// clang-format on

#include <string>

bool LoadOdbcDriverManager(std::string*) { return true; }

bool LoadOdbcDriverManagerFrom(const char*, std::string*) { return true; }

bool OdbcDataSourceProfileText(const std::string& dataSource, const std::string& key,
                               std::string* value) {
  // Data source names and keys are ASCII; the wide call reads user and system sources.
  wchar_t buffer[256] = {0};
  const std::wstring source(dataSource.begin(), dataSource.end());
  const std::wstring name(key.begin(), key.end());
  const int length =
      SQLGetPrivateProfileStringW(source.c_str(), name.c_str(), L"", buffer, 256, L"ODBC.INI");
  if (length < 0) return false;
  value->clear();
  for (const wchar_t* c = buffer; *c != L'\0'; ++c) {
    if (*c > 0x7f) return false;
    *value += static_cast<char>(*c);
  }
  return true;
}
