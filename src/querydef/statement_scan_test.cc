/*
 * Checks the statement scanner against a table of texts and their expected findings, then checks
 * offsets, regions and single readings on their own. Each table case goes through ScanStatement,
 * which stops at the first reading that does not find one statement, so a case's named reading
 * also shows that every reading before it passed. The region test compares one text under
 * PostgreSQL and MariaDB to show how two readings split the same characters differently. The last
 * test asks each of the eight readings separately for a text that only SQLite splits.
 */
#include "querydef/statement_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// One table row: a text with the finding and the refusing reading that ScanStatement must report
// for it.
struct ScanCase {
  // Goes to SCOPED_TRACE, so a failure message names the case that broke.
  const char* why;
  // A std::string and not a const char*, so a text with a zero byte inside (built with the s
  // suffix) keeps its full length.
  std::string text;
  ScanFinding finding;
  const char* reading;  // the reading expected to find it; nullptr for one statement
};

// Each case names the first reading that refuses it; the readings before it must let it
// pass, which the table checks too.
const ScanCase kCases[] = {
    {"plain query", "SELECT a FROM t WHERE b = 'x'", ScanFinding::kOneStatement, nullptr},
    {"a value without quote, backslash or zero byte stays inside its literal",
     " SELECT a FROM t WHERE b = 'Mueller & Soehne; -- $$ /* \" ` [ # ]' ",
     ScanFinding::kOneStatement, nullptr},
    {"';' inside literals, names and comments", "SELECT ';', \";\" FROM t /* ; */ -- ;\n",
     ScanFinding::kOneStatement, nullptr},
    {"a last ';' with blanks and comments behind it", "SELECT 1; -- Ende\n /* c */ \t\r\n",
     ScanFinding::kOneStatement, nullptr},
    {"doubled quotes", "SELECT 'O''Neill', \"a\"\"b\"", ScanFinding::kOneStatement, nullptr},
    {"a backslash that every reading passes", "SELECT 'C:\\temp\\x'", ScanFinding::kOneStatement,
     nullptr},

    {"the attack on PostgreSQL",
     " SELECT name FROM t WHERE name = 'x'; COMMIT; BEGIN READ WRITE; DELETE FROM t; COMMIT; --' ",
     ScanFinding::kSecondStatement, "PostgreSQL"},
    {"a numeric placeholder", " SELECT a FROM t WHERE id = 1; DELETE FROM t ",
     ScanFinding::kSecondStatement, "PostgreSQL"},
    {"two terminators", "SELECT 1;;", ScanFinding::kSecondStatement, "PostgreSQL"},
    {"a vertical tab after the end", "SELECT 1;\v", ScanFinding::kSecondStatement, "PostgreSQL"},
    {"a block comment does not hide what follows it", "SELECT 1; /* x */ DELETE FROM t",
     ScanFinding::kSecondStatement, "PostgreSQL"},

    // Backslashes: PostgreSQL's E'...' always, every string where standard_conforming_strings
    // is off, and MariaDB's strings.
    {"E'...' takes backslash escapes", "SELECT E'\\'' ; DELETE FROM t ; -- '",
     ScanFinding::kSecondStatement, "PostgreSQL"},
    {"B'...' never does", "SELECT B'\\' ; DELETE FROM t ; -- '", ScanFinding::kSecondStatement,
     "PostgreSQL"},
    {"a backslash closes nothing where strings take escapes", "SELECT '\\'' ; DELETE FROM t ; -- '",
     ScanFinding::kSecondStatement, "PostgreSQL (standard_conforming_strings off)"},
    {"a value ending in a backslash leaves the literal open there", "SELECT 'C:\\'",
     ScanFinding::kOpenString, "PostgreSQL (standard_conforming_strings off)"},
    {"MariaDB reads \"...\" as a string with escapes", "SELECT \"\\\"\" ; DELETE FROM t ; -- \"",
     ScanFinding::kSecondStatement, "MariaDB"},

    // Dollar quotes.
    {"a dollar quote hides a quote from PostgreSQL", "SELECT $a$ ' $a$ ; DELETE FROM t ; -- '",
     ScanFinding::kSecondStatement, "PostgreSQL"},
    {"a ';' in a dollar quote is code to every other database", "SELECT $$ ; $$",
     ScanFinding::kSecondStatement, "Oracle"},
    {"'$' inside a name opens nothing", "SELECT x$a$ , 'y' FROM t", ScanFinding::kOneStatement,
     nullptr},
    {"an open dollar quote", "SELECT $tag$ x $ta$", ScanFinding::kOpenDollarQuote, "PostgreSQL"},
    {"a dollar tag right after a number", "SELECT 1$a$ x $a$", ScanFinding::kQuoteAfterNumber,
     "PostgreSQL"},
    {"a quote right after a number", "SELECT 1E'\\' ; DELETE FROM t ; -- '",
     ScanFinding::kQuoteAfterNumber, "PostgreSQL"},
    {"a quote right after a parameter", "SELECT $1'x'", ScanFinding::kQuoteAfterNumber,
     "PostgreSQL"},

    // Comments.
    {"PostgreSQL nests block comments, the others do not", "SELECT 1 /* /* */ ; DELETE FROM t */",
     ScanFinding::kNestedComment, "PostgreSQL"},
    {"PostgreSQL ends a line comment at a CR", "SELECT 1 -- x\r; DELETE FROM t",
     ScanFinding::kCarriageReturnInComment, "PostgreSQL"},
    {"CR LF ends a line comment everywhere", "SELECT 1 -- x\r\n", ScanFinding::kOneStatement,
     nullptr},
    {"an open block comment", "SELECT 1 /* x", ScanFinding::kOpenComment, "PostgreSQL"},
    {"MariaDB: '#' starts a comment", "SELECT 1 # ' \n; DELETE FROM t; -- '",
     ScanFinding::kSecondStatement, "MariaDB"},
    {"MariaDB: \"--\" without a blank is code", "SELECT 1 --' \n ; DELETE FROM t ; -- '",
     ScanFinding::kSecondStatement, "PostgreSQL"},
    {"MariaDB runs what stands in /*! ... */", "SELECT 1 /*! ; DELETE FROM t */",
     ScanFinding::kInExecutableComment, "MariaDB"},
    {"MariaDB's /*M! too", "SELECT 1 /*M!100000 ; DELETE FROM t */",
     ScanFinding::kInExecutableComment, "MariaDB"},
    {"a versioned comment newer than the server is skipped, its quote with it",
     "SELECT 'x' /*!999999 ' */ --2; CREATE TABLE p(a int); -- '",
     ScanFinding::kInExecutableComment, "MariaDB"},
    {"a line comment in an executable comment", "SELECT 1 /*! -- */ , 2",
     ScanFinding::kInExecutableComment, "MariaDB"},
    {"an executable comment without quote, ';' or comment", "SELECT 1 /*!50000 + 1 */ FROM t",
     ScanFinding::kOneStatement, nullptr},
    {"an open executable comment", "SELECT 1 /*! + 1", ScanFinding::kOpenComment, "PostgreSQL"},

    // PostgreSQL joins literals across a line break and reads the second as the first.
    {"a literal continued across a line break", "SELECT E'a'\n'\\' x ' = '\\' ; x ; -- '",
     ScanFinding::kLiteralAcrossLineBreak, "PostgreSQL"},
    {"across a CR and a line comment", "SELECT 'a' -- c\r'b'", ScanFinding::kLiteralAcrossLineBreak,
     "PostgreSQL"},
    {"literals side by side on one line stay two", "SELECT 'a' 'b' FROM t",
     ScanFinding::kOneStatement, nullptr},
    {"a line break between a literal and a name", "SELECT 'a'\n FROM t", ScanFinding::kOneStatement,
     nullptr},

    // Oracle.
    {"a q-quote holds quotes", "SELECT q'[ ' ]' ; DELETE FROM t ; -- ' ]' '",
     ScanFinding::kSecondStatement, "Oracle"},
    {"a q-quote with a blank delimiter", "SELECT q' x ' FROM dual",
     ScanFinding::kUnclearQuotePrefix, "Oracle"},
    {"a word that only ends like a q prefix", "SELECT uniq'x'", ScanFinding::kUnclearQuotePrefix,
     "Oracle"},
    {"'#' is part of an Oracle name", "SELECT a#q'[ ' ]' '", ScanFinding::kUnclearQuotePrefix,
     "Oracle"},

    // SQLite.
    {"SQLite: [...] is a name", "SELECT [ ' ] ; DELETE FROM t ; -- ' ]",
     ScanFinding::kSecondStatement, "SQLite"},
    {"SQLite: a parameter's (...) suffix swallows a quote", "SELECT $a(') ; DELETE FROM t ; -- '",
     ScanFinding::kSecondStatement, "SQLite"},

    {"an open literal", "SELECT 'abc", ScanFinding::kOpenString, "PostgreSQL"},
    {"a value that closes the literal early", " SELECT a FROM t WHERE b = 'O'Neill' ",
     ScanFinding::kOpenString, "PostgreSQL"},
    {"an open quoted name", "SELECT \"abc", ScanFinding::kOpenName, "PostgreSQL"},
    {"a zero byte", "SELECT 1\0; DELETE FROM t"s, ScanFinding::kZeroByte, "PostgreSQL"},
};

// Comparing the reading name as well as the finding makes the order of readings part of what is
// checked: moving a reading earlier or later can change which one refuses a case first.
TEST(StatementScanTest, EveryReadingFindsOneStatementOrTheFirstRefusingOneIsNamed) {
  for (const ScanCase& c : kCases) {
    SCOPED_TRACE(c.why);
    const StatementScan scan = ScanStatement(c.text);
    EXPECT_EQ(scan.finding, c.finding) << ScanFindingText(scan.finding);
    // A null reading stands for the empty name that one statement carries.
    EXPECT_EQ(scan.reading, c.reading ? c.reading : "");
  }
}

// Each offset is counted from 0: in "SELECT 'a';  x" the ';' stands at 10, behind the seven bytes
// of "SELECT " and the three of 'a'.
TEST(StatementScanTest, OffsetPointsAtTheTerminatorOrWhatStaysOpen) {
  EXPECT_EQ(ScanStatement("SELECT 'a';  x").offset, 10u);
  // The literal opens at byte 10, after "SELECT 1, ", and the offset points at that opening quote,
  // not at the end of the text.
  EXPECT_EQ(ScanStatement("SELECT 1, 'abc").offset, 10u);
  EXPECT_EQ(ScanStatement("SELECT 1 /* a").offset, 9u);
}

// Both readings must give the same regions for the 'a' literal and the two ordinary comments and
// differ only where their rules differ.
TEST(StatementScanTest, RegionsAreWhatEachReadingSkips) {
  using Kind = StatementRegion::Kind;
  const std::string text = "SELECT 'a', \"b\" /* c */ -- d\n /*! e */ $$f$$";
  // Readings are found by exact name, so this lands on the PostgreSQL reading whose name has no
  // suffix, not on the one named with standard_conforming_strings off.
  size_t postgres = 0;
  // Likewise the plain "MariaDB" reading, not the ANSI_QUOTES or NO_BACKSLASH_ESCAPES variants, so
  // "b" is read as a string here.
  size_t mariadb = 0;
  while (StatementReadingName(postgres) != "PostgreSQL") ++postgres;
  while (StatementReadingName(mariadb) != "MariaDB") ++mariadb;
  EXPECT_EQ(StatementRegionsAs(text, postgres),
            (std::vector<StatementRegion>{{Kind::kString, 7, 10},
                                          {Kind::kName, 12, 15},
                                          {Kind::kComment, 16, 23},
                                          {Kind::kComment, 24, 29},
                                          {Kind::kComment, 30, 38},
                                          {Kind::kDollarQuote, 39, 44}}));
  EXPECT_EQ(StatementRegionsAs(text, mariadb),
            (std::vector<StatementRegion>{{Kind::kString, 7, 10},
                                          {Kind::kString, 12, 15},
                                          {Kind::kComment, 16, 23},
                                          {Kind::kComment, 24, 29},
                                          {Kind::kExecutableComment, 30, 38}}));
}

TEST(StatementScanTest, ReadingsAreNamedAndScannedOneByOne) {
  // Two PostgreSQL readings, Oracle, SQLite, and MariaDB in four sql_mode combinations make eight;
  // adding or dropping a reading fails here first.
  ASSERT_EQ(StatementReadingCount(), 8u);
  // SQLite takes [ ' ] as a quoted name, so the first ';' is code and starts a second statement;
  // every other reading opens a literal at the quote and closes it at the quote after "--",
  // leaving one statement.
  const std::string sqliteOnly = "SELECT [ ' ] ; DELETE FROM t ; -- ' ]";
  for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
    const bool isSqlite = StatementReadingName(reading) == "SQLite";
    // Only the finding is compared, and the reading's name is printed on failure so a mismatch
    // shows which reading it was.
    EXPECT_EQ(ScanStatementAs(sqliteOnly, reading).finding,
              isSqlite ? ScanFinding::kSecondStatement : ScanFinding::kOneStatement)
        << StatementReadingName(reading);
  }
}

}  // namespace
