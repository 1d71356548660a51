/*
 * Checks that a driver manager library that does not exist fails to load with its name in the
 * error, and that the default load afterwards still works: an environment handle can then be
 * allocated and freed.
 */
#include <gtest/gtest.h>
#include <sql.h>

#include "db/odbc_driver_manager.h"

namespace {

TEST(OdbcDriverManagerTest, MissingLibraryFailsWithItsNameAndTheRightOneStillLoads) {
  std::string errorText;
  EXPECT_FALSE(LoadOdbcDriverManagerFrom("libkerbolin-no-such-odbc.so", &errorText));
  EXPECT_NE(errorText.find("libkerbolin-no-such-odbc.so"), std::string::npos) << errorText;

  ASSERT_TRUE(LoadOdbcDriverManager(&errorText)) << errorText;
  SQLHANDLE environment = SQL_NULL_HANDLE;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment), SQL_SUCCESS);
  EXPECT_NE(environment, nullptr);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, environment), SQL_SUCCESS);
}

}  // namespace
