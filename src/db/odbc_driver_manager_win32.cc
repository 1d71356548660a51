// On Windows the system's ODBC (odbc32) is linked: there is nothing to load.
#include "db/odbc_driver_manager.h"

bool LoadOdbcDriverManager(std::string*) { return true; }

bool LoadOdbcDriverManagerFrom(const char*, std::string*) { return true; }
