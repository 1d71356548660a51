#include "db/odbc_backend.h"

#include <gtest/gtest.h>

namespace {

TEST(OdbcStatusTest, NativeNumbersFirstThenSqlState) {
  struct Case {
    const char* sqlState;
    int32_t native;
    int32_t status;
  } cases[] = {
      {"42000", 942, -942},    // Oracle's drivers give the ORA number
      {"HY000", 1045, -1045},  // so do MariaDB's, with the server's number
      {"42P01", 0, -942},      // no native number: the SQLSTATE decides
      {"42P01", 1, -942},      // 1 would become -1, which means "no session"
      {"42703", 0, -904},     {"42601", 0, -900},  {"28000", 0, -1017}, {"08001", 0, -12541},
      {"IM002", 0, -12154},   {"3F000", 0, -1435}, {"01004", 0, -1406}, {"25006", 0, -16000},
      {"HYT00", 0, -1013},    {"57014", 0, -1013}, {"22P02", 0, -1722}, {"HY010", 0, -9999},
      {"", -5, -9999},
  };
  for (const auto& c : cases) {
    int32_t status = OdbcStatus(c.sqlState, c.native);
    EXPECT_EQ(status, c.status) << c.sqlState << " " << c.native;
    EXPECT_NE(status, -1);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 100);
  }
}

TEST(OdbcConnectionStringTest, AddsCredentialsAndQuotesWhatNeedsIt) {
  EXPECT_EQ(OdbcConnectionString("DSN=x", "", ""), "DSN=x;");
  EXPECT_EQ(OdbcConnectionString("DSN=x;", "scott", "tiger"), "DSN=x;UID=scott;PWD=tiger;");
  EXPECT_EQ(OdbcConnectionString("Driver=d", "u", "a;b}c"), "Driver=d;UID=u;PWD={a;b}}c};");
}

}  // namespace
