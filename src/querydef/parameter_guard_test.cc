/*
 * Checks whether a caller's value put in place of the placeholder stays data or is refused, and
 * that each refusal carries the expected finding. A table of cases runs through CheckParameter
 * with the readings that ReadingsOfDialect picks for a dialect. Further tests cover four things: a
 * PostgreSQL literal continued across a line break, which readings each dialect setting selects,
 * the scan of a spliced statement, and where PlaceholderPlaces finds the placeholder and in which
 * kind of region.
 */
#include "querydef/parameter_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Server = SqlDialect::Server;

// The three statements put the placeholder inside a quoted literal, as a bare value, and inside an
// IN list. Each is wrapped in blanks, as GetIniValues joins its lines.
const char kQuoted[] = " SELECT city FROM customers WHERE name = '$parm01' ";
const char kNumber[] = " SELECT city FROM customers WHERE id = $parm01 ";
const char kList[] = " SELECT city FROM customers WHERE id IN ($parm01) ";

// As the reading test below expects, the second value says how strings treat backslashes. 0 keeps
// only the readings where backslashes are plain, 1 keeps only those where they escape, and -1
// keeps both.
const SqlDialect kSqlite{Server::kSqlite, 0};
const SqlDialect kPostgres{Server::kPostgres, 0};
const SqlDialect kPostgresOff{Server::kPostgres, 1};
const SqlDialect kMariadb{Server::kMariadb, -1};
// A default dialect selects every reading in kReadings, so a value passes only if all eight
// readings agree it stays data.
const SqlDialect kUnknown{};

// One table row: the label and value go into the failure trace, and the finding is the exact one
// CheckParameter must return.
struct GuardCase {
  const char* why;
  const char* statement;
  std::string value;
  SqlDialect dialect;
  ParameterFinding finding;
};

// A refused case fails if it is refused for a different finding. "D:\Daten\" shows why the dialect
// matters. Where backslashes are plain, the trailing backslash is data and the closing quote ends
// the literal. Where they escape, that backslash swallows the closing quote and the literal runs
// on past the value.
const GuardCase kCases[] = {
    // What jobs pass.
    {"plain name", kQuoted, "TEST AG", kUnknown, ParameterFinding::kStaysData},
    {"umlauts", kQuoted, "Müller & Söhne", kUnknown, ParameterFinding::kStaysData},
    {"a doubled quote stays in the literal", kQuoted, "O''Brien", kUnknown,
     ParameterFinding::kStaysData},
    {"a path ending in a backslash, SQLite", kQuoted, "D:\\Daten\\", kSqlite,
     ParameterFinding::kStaysData},
    {"a path ending in a backslash, PostgreSQL", kQuoted, "D:\\Daten\\", kPostgres,
     ParameterFinding::kStaysData},
    {"';' and comment marks inside the literal", kQuoted, "a; DELETE FROM t; -- /* $$ #", kUnknown,
     ParameterFinding::kStaysData},
    {"a number", kNumber, "42", kUnknown, ParameterFinding::kStaysData},
    {"a signed decimal", kNumber, " -3.5e2 ", kUnknown, ParameterFinding::kStaysData},
    {"a list of numbers", kList, "1,2,3", kUnknown, ParameterFinding::kStaysData},
    {"a list of strings", kList, "'A', 'B'", kUnknown, ParameterFinding::kStaysData},
    {"one name", kNumber, "NULL", kUnknown, ParameterFinding::kStaysData},
    {"an empty value", kList, "", kUnknown, ParameterFinding::kStaysData},

    // A value that leaves its literal.
    {"closes the literal and adds a condition", kQuoted, "x' OR '1'='1", kUnknown,
     ParameterFinding::kLeavesQuotes},
    {"closes the literal and adds a statement without ';'", kQuoted, "x' DELETE FROM customers --",
     kSqlite, ParameterFinding::kLeavesQuotes},
    {"splices a function call into the literal", kQuoted, "x' || pg_read_file('/etc/passwd') || '",
     kPostgres, ParameterFinding::kLeavesQuotes},
    {"closes the literal with a ';'", kQuoted,
     "x'; COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; --", kUnknown,
     ParameterFinding::kLeavesQuotes},
    {"a lone quote", kQuoted, "O'Brien", kSqlite, ParameterFinding::kLeavesQuotes},
    {"a backslash escapes the closing quote where strings take escapes", kQuoted, "D:\\Daten\\",
     kPostgresOff, ParameterFinding::kLeavesQuotes},
    {"MariaDB reads backslashes unless the session says otherwise", kQuoted, "D:\\Daten\\",
     kMariadb, ParameterFinding::kLeavesQuotes},
    {"every reading when the server is unknown", kQuoted, "D:\\Daten\\", kUnknown,
     ParameterFinding::kLeavesQuotes},
    {"a backslash-quote that closes where backslashes are plain", kQuoted, "x\\' OR 1=1 -- ",
     kMariadb, ParameterFinding::kLeavesQuotes},
    {"MariaDB's executable comment", kQuoted, "x' /*!999999 ' */ --2; CREATE TABLE p(a int); -- ",
     kMariadb, ParameterFinding::kLeavesQuotes},
    {"a value in a dollar quote that closes it", " SELECT $$ $parm01 $$ ", "$$; DELETE FROM t; $$",
     kPostgres, ParameterFinding::kLeavesQuotes},
    {"a value in a quoted name that closes it", " SELECT \"$parm01\" FROM t ", "a\" , \"b",
     kPostgres, ParameterFinding::kLeavesQuotes},
    {"a value in a comment that ends it", " SELECT 1 /* $parm01 */ ", "*/ , 2 /*", kSqlite,
     ParameterFinding::kLeavesComment},
    {"the second of two placeholders", " SELECT 1 FROM t WHERE a = '$parm01' AND b = $parm01 ",
     "x OR 1", kSqlite, ParameterFinding::kNotPlainValue},

    // Outside quotes only plain values.
    {"a second statement", kNumber, "1; DELETE FROM customers", kUnknown,
     ParameterFinding::kNotPlainValue},
    {"a statement without ';'", kNumber, "1 DELETE FROM customers", kUnknown,
     ParameterFinding::kNotPlainValue},
    {"an added condition", kNumber, "1 OR 1", kUnknown, ParameterFinding::kNotPlainValue},
    {"an operator", kNumber, "1=1", kUnknown, ParameterFinding::kNotPlainValue},
    {"a comment", kNumber, "1 --", kUnknown, ParameterFinding::kNotPlainValue},
    {"a function call", kNumber, "length(name)", kUnknown, ParameterFinding::kNotPlainValue},
    {"a subquery", kList, "SELECT id FROM customers", kUnknown, ParameterFinding::kNotPlainValue},
    {"two names", kList, "a, b", kUnknown, ParameterFinding::kNotPlainValue},
    {"a prefixed string", kList, "E'\\'', 1", kPostgres, ParameterFinding::kNotPlainValue},
    {"a double-quoted string", kList, "\"a\"", kMariadb, ParameterFinding::kNotPlainValue},
    {"a string left open", kList, "'A', 'B", kUnknown, ParameterFinding::kNotPlainValue},
    {"a trailing comma", kList, "1,", kUnknown, ParameterFinding::kNotPlainValue},
    {"a number glued to a name", kNumber, "1UNION", kUnknown, ParameterFinding::kNotPlainValue},
    {"a value that joins the text before it", " SELECT -$parm01 ", "-1", kSqlite,
     ParameterFinding::kNotPlainValue},
    {"a value after a minus sign", " SELECT -$parm01 ", "1", kSqlite, ParameterFinding::kStaysData},
    {"a value after an operator", " SELECT 1 FROM t WHERE id>=$parm01*2 ", "-1", kSqlite,
     ParameterFinding::kStaysData},
    {"an empty value that joins two words", " SELECT a$parm01b FROM t ", "", kSqlite,
     ParameterFinding::kNotPlainValue},
    {"an empty value that makes a comment", " SELECT 1 -$parm01- 1 ", "", kSqlite,
     ParameterFinding::kNotPlainValue},
    {"a value that makes a prefixed literal", " SELECT 1 FROM t WHERE a = E$parm01 ", "'x'",
     kPostgres, ParameterFinding::kNotPlainValue},
    {"every placeholder outside quotes is checked for what it joins",
     " SELECT $parm01, E$parm01 FROM t ", "'x'", kPostgres, ParameterFinding::kNotPlainValue},
    {"a value that joins the text after it", " SELECT $parm01name FROM t ", "1", kSqlite,
     ParameterFinding::kNotPlainValue},

    // Control characters, in any place.
    {"a line feed", kQuoted, "x\n", kSqlite, ParameterFinding::kControlCharacter},
    {"a carriage return", kQuoted, "x\r", kSqlite, ParameterFinding::kControlCharacter},
    {"a tab", kNumber, "1\t", kSqlite, ParameterFinding::kControlCharacter},
    {"DEL", kQuoted, "x\x7F", kSqlite, ParameterFinding::kControlCharacter},
    {"a C1 control (NEL)", kQuoted, "x\xC2\x85", kSqlite, ParameterFinding::kControlCharacter},
};

TEST(ParameterGuardTest, TheValueStaysDataOrIsRefused) {
  for (const GuardCase& c : kCases) {
    // Adds the label and the value to every failure from this iteration, so a failing row can be
    // told apart from the others.
    SCOPED_TRACE(std::string(c.why) + ": " + c.value);
    const ParameterCheck check = CheckParameter(c.statement, c.value, ReadingsOfDialect(c.dialect));
    // On a mismatch, prints the text of the finding that was actually returned.
    EXPECT_EQ(check.finding, c.finding) << ParameterFindingText(check.finding);
  }
}

// The attack that ran a second statement on PostgreSQL: after E'a', a line break and a
// quote continue the literal with backslash escapes, so that it ends elsewhere than every
// other reading thinks. The control character alone refuses it; without that, the region
// check does, and the scanner refuses the statement as a further line.
TEST(ParameterGuardTest, PostgresContinuationIsRefusedAtEveryLine) {
  const std::string attack =
      "x' AND E'a'\n'\\' x ' = '\\' ; COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; -- ";
  // The value holds a line feed, so each of these dialects refuses it as a control character. This
  // holds whichever way backslashes are read.
  for (const SqlDialect& dialect : {kPostgres, kPostgresOff, kUnknown}) {
    EXPECT_EQ(CheckParameter(kQuoted, attack, ReadingsOfDialect(dialect)).finding,
              ParameterFinding::kControlCharacter);
  }
  // SpliceValue puts the value in place of the placeholder and records in `starts` where each copy
  // begins. kQuoted has one placeholder, hence one start.
  std::vector<size_t> starts;
  const std::string statement = SpliceValue(kQuoted, attack, &starts);
  ASSERT_EQ(starts.size(), 1u);
  // ReadingsOfDialect(kPostgres) gives only the "PostgreSQL" reading. In it, E'a' closes at its
  // own quote. ContinuingQuote then passes the line feed, meets the next quote, and reports a
  // literal across a line break before any later ';' is reached.
  for (size_t reading : ReadingsOfDialect(kPostgres)) {
    EXPECT_EQ(ScanStatementAs(statement, reading).finding, ScanFinding::kLiteralAcrossLineBreak);
  }
}

TEST(ParameterGuardTest, ReadingsFollowWhatTheSessionKnows) {
  // Turns the reading indices into their names, so each expectation reads as a list of names.
  const auto names = [](const SqlDialect& dialect) {
    std::vector<std::string> result;
    for (size_t reading : ReadingsOfDialect(dialect)) {
      result.emplace_back(StatementReadingName(reading));
    }
    return result;
  };
  EXPECT_EQ(names(kSqlite), (std::vector<std::string>{"SQLite"}));
  EXPECT_EQ(names(kPostgres), (std::vector<std::string>{"PostgreSQL"}));
  EXPECT_EQ(names(kPostgresOff),
            (std::vector<std::string>{"PostgreSQL (standard_conforming_strings off)"}));
  // With the backslash setting unknown, PostgreSQL keeps both of its readings.
  EXPECT_EQ(names({Server::kPostgres, -1}).size(), 2u);
  // MariaDB with an unknown setting keeps all four MariaDB readings, with and without ANSI_QUOTES
  // and NO_BACKSLASH_ESCAPES.
  EXPECT_EQ(names(kMariadb).size(), 4u);
  // Setting 0 drops the readings where backslashes escape, leaving the two NO_BACKSLASH_ESCAPES
  // readings with and without ANSI_QUOTES.
  EXPECT_EQ(names({Server::kMariadb, 0}),
            (std::vector<std::string>{"MariaDB (NO_BACKSLASH_ESCAPES)",
                                      "MariaDB (ANSI_QUOTES, NO_BACKSLASH_ESCAPES)"}));
  // An unknown server is compared with StatementReadingCount rather than a fixed number, so the
  // check follows the table of readings.
  EXPECT_EQ(names(kUnknown).size(), StatementReadingCount());
}

TEST(ParameterGuardTest, PlacesOfThePlaceholder) {
  // The five placeholders stand in a literal, a quoted name, plain code, a block comment, and a
  // line comment that ends with a line feed.
  const std::string statement =
      " SELECT '$parm01', \"$parm01\", $parm01 /* $parm01 */ FROM t -- $parm01\n";
  // Looks up the PostgreSQL reading by name instead of relying on its position in the table.
  size_t postgres = 0;
  while (StatementReadingName(postgres) != "PostgreSQL") ++postgres;
  const std::vector<PlaceholderPlace> places = PlaceholderPlaces(statement, postgres);
  ASSERT_EQ(places.size(), 5u);
  // The offset is the first byte of the placeholder. The first find hits the one inside quotes.
  EXPECT_EQ(places[0].offset, statement.find("$parm01"));
  EXPECT_EQ(places[0].kind, StatementRegion::Kind::kString);
  EXPECT_EQ(places[1].kind, StatementRegion::Kind::kName);
  EXPECT_TRUE(places[2].inCode);
  EXPECT_EQ(places[2].offset, statement.find("$parm01 /*"));
  EXPECT_EQ(places[3].kind, StatementRegion::Kind::kComment);
  EXPECT_EQ(places[4].kind, StatementRegion::Kind::kComment);
  // A placeholder in a line comment is a comment region and not code.
  EXPECT_FALSE(places[4].inCode);
}

}  // namespace
