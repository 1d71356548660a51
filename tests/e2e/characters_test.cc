// End to end with text beyond ASCII: values, parameters and statement lines of UTF-8 reach
// the command file exactly on every backend, and every limit counts characters, not bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/installation.h"

namespace {

const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";

std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

const std::string kAe = "\xc3\xa4";  // ä
const std::string kOe = "\xc3\xb6";  // ö

// SQL001 holds 184 umlauts after its 15 characters and ten more beyond the 199 a line
// keeps: cut by characters, the string holds 184 umlauts and the blank the lines are joined
// with, and its last 100 characters are 99 umlauts and that blank.
const std::string kSections =
    "[ORT]\n"
    "SQL001=SELECT name, wert, ort FROM orte WHERE ort = '$parm01'\n"
    "FELD01=NAME\nFTYP01=CHAR\nFELD02=WERT\nFTYP02=TXT\nFELD03=ORT\nFTYP03=VALUE\n"
    "[ECHO]\n"
    "SQL001=SELECT '$parm01'\n"
    "FELD01=W\nFTYP01=VALUE\n"
    "[LANG]\n"
    "SQL001=SELECT substr('" +
    Repeat(kAe, 184) + Repeat(kOe, 10) +
    "\n"
    "SQL002=', 86)\n"
    "FELD01=W\nFTYP01=VALUE\n";

class CharactersTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(install_, GetParam());
    install_.WriteQueryFile(kSections);
  }

  std::string CmdFile() const { return ReadFile(install_.workDir() / "out.bat"); }

  Installation install_;
};

TEST_P(CharactersTest, UmlautsReachTheCommandFileExactlyAndFindTheirRow) {
  ProcessResult result = install_.Run({"ORT", "out.bat", "Dummy", "K\xc3\xb6ln"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(result.exitStatus, 0);
  // VALUE keeps the blank fill to 100 characters: 96 blanks behind the four of Köln.
  EXPECT_EQ(CmdFile(),
            "@echo off\r\n"
            "set NAME=M\xc3\xbcller ^& S\xc3\xb6hne\r\n"
            "set WERT=  Gr\xc3\xb6\xc3\x9f"
            "e: 5%% ^(\xc3\x9f^)\r\n"
            "set ORT=K\xc3\xb6ln" +
                std::string(96, ' ') + "\r\n");

  result = install_.Run({"ORT", "out.bat", "Dummy",
                         "\xc5\x81\xc3\xb3"
                         "d\xc5\xba"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(CmdFile().substr(0, CmdFile().find("set ORT=")),
            "@echo off\r\n"
            "set NAME=Stra\xc3\x9f"
            "e \xe2\x82\xac\r\n"
            "set WERT=\xc3\x84\xc3\x96\xc3\x9c \xc3\xa4\xc3\xb6\xc3\xbc ^^ ^(^)\r\n");
}

TEST_P(CharactersTest, HundredUmlautsFitAndOneMoreIsTooLong) {
  ProcessResult fits = install_.Run({"ECHO", "out.bat", "Dummy", Repeat(kAe, 100)});
  EXPECT_EQ(fits.output, kFinished);
  EXPECT_EQ(CmdFile(), "@echo off\r\nset W=" + Repeat(kAe, 100) + "\r\n");

  WriteFile(install_.workDir() / "out.bat", "old");
  ProcessResult tooLong = install_.Run({"ECHO", "out.bat", "Dummy", Repeat(kAe, 101)});
  EXPECT_EQ(tooLong.exitStatus, PosixExitStatus(-1406));
  EXPECT_EQ(tooLong.output, "Fehler beim SQL_Fetch_XTab Befehl, RC= -1406\n");
  EXPECT_EQ(CmdFile(), "old");
}

TEST_P(CharactersTest, StatementLineIsCutAfterItsLastWholeCharacter) {
  ProcessResult result = install_.Run({"LANG", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(CmdFile(), "@echo off\r\nset W=" + Repeat(kAe, 99) + " \r\n");
}

// SCHEMA is stored with one character too many, which the run drops: a whole character, so a
// schema name stored with an umlaut at its end loses the umlaut, not half of it.
TEST(CharactersSqliteTest, SchemaLosesItsLastCharacterNotItsLastByte) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig("firma.db", "FIRMA\xc3\x84");
  install.WriteQueryFile(kSections);
  ProcessResult result = install.Run({"ECHO", "out.bat", "Dummy", "x"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(result.exitStatus, 0);
}

// A cron job runs under the C locale, from which PostgreSQL's ANSI driver would take the
// session's encoding (SQL_ASCII), and a LATIN1 database would then hand over Latin-1 bytes.
// The run asks the server for UTF-8, so the job gets the same bytes as from a UTF-8 one.
TEST(CharactersPostgresTest, Latin1DatabaseUnderTheCLocaleGivesUtf8) {
  const char* dsn = std::getenv("KERBOLIN_TEST_PG_LATIN1_DSN");
  Installation install;
  if (dsn == nullptr || !install.SetUpSampleBackend("postgres")) {
    if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
    GTEST_SKIP() << "the PostgreSQL test server is not running";
  }
  install.WriteSysConfig({{"NET8", dsn},
                          {"SCHEMA", "FIRMA."},
                          {"LOGIN", std::getenv("KERBOLIN_TEST_PG_USER")},
                          {"PASS", std::getenv("KERBOLIN_TEST_PG_PASS")},
                          {"DB_SYSTEM", "TEST"}});
  install.WriteQueryFile(kSections);
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  ProcessResult result = install.Run({"ORT", "out.bat", "Dummy", "K\xc3\xb6ln"});
  saved ? setenv("LC_ALL", savedValue.c_str(), 1) : unsetenv("LC_ALL");
  EXPECT_EQ(result.output, kFinished);
  const std::string file = ReadFile(install.workDir() / "out.bat");
  EXPECT_EQ(file.substr(0, file.find("set WERT=")),
            "@echo off\r\nset NAME=M\xc3\xbcller ^& S\xc3\xb6hne\r\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, CharactersTest, ::testing::ValuesIn(TestBackends()),
                         [](const auto& param) { return param.param; });

}  // namespace
