#include "db/db_backend.h"

#include <gtest/gtest.h>

namespace {

// The schema of a database file is MAIN or the file's name without its extension; a name
// beyond ASCII, in a folder beyond the ANSI code page, is compared as the UTF-8 it is.
TEST(DbBackendTest, KnowsTheSchemaOfADatabaseFile) {
  struct Case {
    const char* schema;
    const char* path;
    bool expected;
  } cases[] = {
      {"MAIN", "/daten/firma.db", true},
      {"main", "firma.db", true},
      {"FIRMA", "/daten/firma.db", true},
      {"firma", "/daten/firma.sqlite", true},
      {"K\u00f6ln", "/daten/\u0141\u00f3d\u017a/K\u00f6ln.db", true},
      {"Koln", "/daten/K\u00f6ln.db", false},
      {"kunden", "/daten/firma.db", false},
      {"firma.db", "/daten/firma.db", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDatabaseFileSchema(c.schema, c.path), c.expected) << c.schema << " " << c.path;
  }
}

}  // namespace
