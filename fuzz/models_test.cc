// The fuzz targets' second opinions are only as good as the models behind them: each model
// is held here to answers known from the real command interpreter and profile API.
#include <gtest/gtest.h>

#include "profile_corpus.h"
#include "profile_reference.h"
#include "set_line_model.h"
#include "shell_model.h"
#include "statement_model.h"

namespace {

TEST(SetLineModelTest, ReadsAssignmentsAsTheInterpreterDoes) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  } cases[] = {
      {"set NAME=Mueller ^& Soehne", "NAME", "Mueller & Soehne"},
      {"set CODE=50%%", "CODE", "50%"},
      {"set A=^^^(x^)^\"", "A", "^(x)\""},
      {"set A=\"a&b^c\"", "A", "\"a&b^c\""},  // inside quotes nothing is special
      {"set A=\"a\"^&b", "A", "\"a\"&b"},
      {"set A B=c d  ", "A B", "c d  "},
      {"set A==b=", "A", "=b="},
      {"set A=", "A", ""},
      {"set A=!x!", "A", "!x!"},
  };
  for (const Case& c : cases) {
    SetLineReading reading = ReadSetLine(c.line);
    EXPECT_TRUE(reading.assigns) << c.line << ": " << reading.why;
    EXPECT_EQ(reading.name, c.name) << c.line;
    EXPECT_EQ(reading.value, c.value) << c.line;
  }
}

TEST(SetLineModelTest, RefusesLinesThatDoMoreOrOtherThanAssign) {
  for (const char* line : {
           "set A=50%",      // expands an argument or variable
           "set A=%PATH%",   //
           "set A=x&del y",  // a second command
           "set A=x>f",      // redirection
           "set A=(x)",      // block parentheses
           "set A=x^",       // joins the next line
           "set /A=1",       // arithmetic switch
           "set /P=x",       // prompt switch
           "set \"A=1\"",    // quoted form, cut at the last quote
           "set ;A=1",       // separator before the name
           "set  A=1",       //
           "set A",          // lists variables
           "echo A=1",       //
       }) {
    EXPECT_FALSE(ReadSetLine(line).assigns) << line;
  }
}

TEST(ShellModelTest, ReadsAssignmentsAndExportAsTheShellDoes) {
  ShellReading reading =
      ReadShellScript("A='x y'\nB='it'\\''s'\nC='a\nb'\nD=''\nE=plain\\ text\nexport A B\n");
  ASSERT_TRUE(reading.understood) << reading.why;
  const std::vector<std::pair<std::string, std::string>> assignments = {
      {"A", "x y"}, {"B", "it's"}, {"C", "a\nb"}, {"D", ""}, {"E", "plain text"}};
  EXPECT_EQ(reading.assignments, assignments);
  EXPECT_EQ(reading.exported, (std::vector<std::string>{"A", "B"}));
}

TEST(ShellModelTest, RefusesWhatItDoesNotModel) {
  for (const char* script : {
           "A=$x\n",         // expansion
           "A=\"x\"\n",      // double quotes
           "A='x' cmd\n",    // an assignment for one command only
           "A='x\n",         // unterminated quote
           "export\n",       // lists the environment
           "export 'A'\n",   //
           "1A='x'\n",       // no name: a command
           "A='x';B='y'\n",  // operator
           "A=*\n",          //
       }) {
    EXPECT_FALSE(ReadShellScript(script).understood) << script;
  }
}

TEST(ProfileReferenceTest, AnswersTheCorpusLikeTheProfileApi) {
  for (size_t i = 0; i < kProfileCorpusSize; ++i) {
    const ProfileCase& c = kProfileCorpus[i];
    ProfileAnswer answer = ReferenceProfileLookup(c.fileText, c.section, c.key, c.bufferSize);
    EXPECT_EQ(answer.value, c.expected) << "row " << i << ": " << c.why;
  }
  EXPECT_TRUE(ReferenceProfileLookup("[s]\n", "S", "K", 10).sectionFound);
  EXPECT_FALSE(ReferenceProfileLookup("[s]\n", "t", "K", 10).sectionFound);
}

TEST(StatementModelTest, FindsWhatEachDatabaseWouldRun) {
  struct Case {
    const char* text;
    std::vector<std::string> readings;  // those that find a second statement
  } cases[] = {
      {"SELECT $a$ ' $a$ ; x ; -- '",
       {"PostgreSQL", "PostgreSQL (standard_conforming_strings off)"}},
      {"SELECT '\\'' ; x ; -- '",
       {"PostgreSQL (standard_conforming_strings off)", "MariaDB", "MariaDB (ANSI_QUOTES)"}},
      {"SELECT q'[ ' ]' ; x ; -- ' ]' '", {"Oracle"}},
      {"SELECT [ ' ] ; x ; -- ' ]", {"SQLite"}},
      {"SELECT \"\\\"\" ; x ; -- \"", {"MariaDB"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (size_t reading = 0; reading < ModelReadingCount(); ++reading) {
      if (ModelScanStatement(c.text, reading).finding == ScanFinding::kSecondStatement) {
        found.emplace_back(ModelReadingName(reading));
      }
    }
    EXPECT_EQ(found, c.readings) << c.text;
  }
}

// PostgreSQL continues a literal across a line break with the first literal's escapes, and
// MariaDB reads /*! ... */ as code or skips it by version: both refused where they apply.
TEST(StatementModelTest, RefusesContinuedLiteralsAndWhatHidesInExecutableComments) {
  struct Case {
    const char* text;
    ScanFinding finding;
    std::vector<std::string> readings;
  } cases[] = {
      {"SELECT E'a'\n'\\' ; x ; -- '",
       ScanFinding::kLiteralAcrossLineBreak,
       {"PostgreSQL", "PostgreSQL (standard_conforming_strings off)"}},
      {"SELECT 'a' -- ' \r 'b'",
       ScanFinding::kLiteralAcrossLineBreak,
       {"PostgreSQL", "PostgreSQL (standard_conforming_strings off)"}},
      {"SELECT 'x' /*!999999 ' */ ",
       ScanFinding::kInExecutableComment,
       {"MariaDB", "MariaDB (NO_BACKSLASH_ESCAPES)", "MariaDB (ANSI_QUOTES)",
        "MariaDB (ANSI_QUOTES, NO_BACKSLASH_ESCAPES)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (size_t reading = 0; reading < ModelReadingCount(); ++reading) {
      if (ModelScanStatement(c.text, reading).finding == c.finding) {
        found.emplace_back(ModelReadingName(reading));
      }
    }
    EXPECT_EQ(found, c.readings) << c.text;
  }
}

}  // namespace
