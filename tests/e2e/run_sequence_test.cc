// End to end: the real program in a temporary installation, compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "e2e/installation.h"

namespace {

// The whole output of a run without trace that ends well. Tests compare the complete output to it,
// so any extra line printed on success breaks them.
const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";

// Seven select items feed eight fields, so LEER has no column and always comes out empty. The
// seventh item repeats the note under a lowercase tag. The expected files show the tag is not read
// as CHAR: that value keeps the full blank fill of 100. VALUE keeps the fill as well.
const char kCustomerSection[] =
    "[KUNDE]\n"
    "SQL001=SELECT name, city, note, amount, code, name, note\n"
    "SQL002=FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFLEN01=40\n"
    "FELD02=ORT\nFTYP02=TXT\nFLEN02=30\n"
    "FELD03=NOTIZ\nFTYP03=TXT\n"
    "FELD04=BETRAG\nFTYP04=DEC\n"
    "FELD05=CODE\nFTYP05=CHAR\n"
    "FELD06=ROH\nFTYP06=VALUE\n"
    "FELD07=ANDERS\nFTYP07=char\n"
    "FELD08=LEER\nFTYP08=CHAR\n";

// The same runs, the same command files, on every backend.
class RunSequenceTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Once REQUIRE_BACKEND has prepared install_ for the parameter's backend, these tests run
  // without any further configuration. The query file comes after it, so every test starts from
  // the KUNDE section unless it writes its own.
  void SetUp() override {
    REQUIRE_BACKEND(install_, GetParam());
    install_.WriteQueryFile(kCustomerSection);
  }

  // Every test of this fixture names its command file out.bat in the work directory. A run that
  // fails must leave this file untouched.
  std::string CmdFile() const { return ReadFile(install_.workDir() / "out.bat"); }

  // One temporary installation per test, so command files and databases never leak between tests.
  Installation install_;
};

// The width an untrimmed value keeps in the command file. For example, "TEST AG" has 7 characters
// and gets 93 blanks.
std::string Padded(const std::string& text) { return text + std::string(100 - text.size(), ' '); }

// Row 1 shows the trimming rules. CHAR drops blanks on both sides. TXT keeps the leading blanks of
// "  eingerueckt  " but drops the trailing ones. DEC writes 1234.5. VALUE and the lowercase tag
// keep the 100 characters.
TEST_P(RunSequenceTest, WritesTheFetchedRowTrimmedByType) {
  // The fourth argument replaces $parm01 in the statement, so this run selects the customer with
  // id 1.
  ProcessResult result = install_.Run({"KUNDE", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(result.exitStatus, 0);
  // A good run writes nothing to the error stream.
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(CmdFile(),
            "@echo off\r\n"
            "set NAME=TEST AG\r\n"
            "set ORT=Berlin\r\n"
            "set NOTIZ=  eingerueckt\r\n"
            "set BETRAG=1234.5\r\n"
            "set CODE=A1\r\n"
            "set ROH=" +
                Padded("TEST AG") +
                "\r\n"
                "set ANDERS=" +
                Padded("  eingerueckt  ") +
                "\r\n"
                "set LEER=\r\n");
}

// The caret before & and the doubled % keep cmd from reading them as syntax. The fill is counted
// on the raw value: 16 characters plus 84 blanks make 100, and the caret makes the written value
// 101 long.
TEST_P(RunSequenceTest, EscapesWhatTheCommandInterpreterWouldReadOtherwise) {
  // Row 2 holds '&' and '%', and a NULL note; the sixth item repeats the name.
  ProcessResult result = install_.Run({"KUNDE", "out.bat", "Dummy", "2"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(CmdFile(),
            "@echo off\r\n"
            "set NAME=Mueller ^& Soehne\r\n"
            "set ORT=Koeln\r\n"
            "set NOTIZ=\r\n"
            "set BETRAG=7\r\n"
            "set CODE=50%%\r\n"
            "set ROH=Mueller ^& Soehne" +
                std::string(84, ' ') +
                "\r\n"
                "set ANDERS=" +
                Padded("") +
                "\r\n"
                "set LEER=\r\n");
}

// Key 99 matches no row. The run still succeeds, replaces the old file and writes every field
// empty, including the typed ones.
TEST_P(RunSequenceTest, QueryWithoutRowGivesEmptyValuesAndSuccess) {
  WriteFile(install_.workDir() / "out.bat", "old content");
  ProcessResult result = install_.Run({"KUNDE", "out.bat", "Dummy", "99"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(CmdFile(),
            "@echo off\r\nset NAME=\r\nset ORT=\r\nset NOTIZ=\r\nset BETRAG=\r\n"
            "set CODE=\r\nset ROH=\r\nset ANDERS=\r\nset LEER=\r\n");
}

// The keys stand out of order (FELD01, FELD02, FTYP01, FLEN01, FLEN02), and the trace still lists
// them by number. FLEN02=x is read as 0.
TEST_P(RunSequenceTest, TraceShowsEveryStep) {
  install_.WriteQueryFile(
      "[S]\nSQL001=SELECT name, id\nSQL002=FROM customers WHERE name = '$parm01'\n"
      "FELD01=N\nFELD02=I\nFTYP01=CHAR\nFLEN01=7\nFLEN02=x\n");
  // Lowercase /d switches the trace on like /D. A sixth argument after it does not disturb the
  // run.
  ProcessResult result = install_.Run({"S", "out.bat", "Dummy", "TEST AG", "/d", "extra"});
  EXPECT_EQ(result.exitStatus, 0);
  // The joined statement shows with a blank before and after it. Each list ends with an empty
  // entry for the first missing number. FLEN shows one entry more than there are fields, each
  // missing or unreadable one as '0'. The statement is printed again after $parm01 is replaced
  // inside its quotes.
  EXPECT_EQ(result.output,
            std::string("GetIniValues\n"
                        "  >>>>> originale SQL-Anweisung <<<<<\n"
                        "  ' SELECT name, id FROM customers WHERE name = '$parm01' '\n"
                        "  >>>>> FELD <<<<<\n"
                        "  'N'\n  'I'\n  ''\n"
                        "  >>>>> FTYP <<<<<\n"
                        "  'CHAR'\n  ''\n"
                        "  >>>>> FLEN <<<<<\n"
                        "  '7'\n  '0'\n  '0'\n"
                        "    >>> modifizierte SQL-Anweisung <<< \n"
                        "  ' SELECT name, id FROM customers WHERE name = 'TEST AG' '\n"
                        "End GetIniValues\n"
                        "WriteBatFile\n") +
                kFinished);
  // The second field has no type tag, so its value keeps the blank fill.
  EXPECT_EQ(CmdFile(), "@echo off\r\nset N=TEST AG\r\nset I=" + Padded("1") + "\r\n");
}

// With only three arguments the run prints the banner and the command format and ends with 1. It
// goes no further.
TEST(UsageTest, TooFewArgumentsPrintBannerAndFormat) {
  Installation install;
  ProcessResult result = install.Run({"KUNDE", "out.bat", "Dummy"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output,
            "\n"
            "*******************************************************\n"
            "** Hersteller : Kerbolin-Entwicklung                 **\n"
            "** Projekt     : PELLACORD                           **\n"
            "** Tool        : Kerbolin                            **\n"
            "** Beschreibung: Ausfuehren einer SQL-Anweisung      **\n"
            "**               und Erstellen einer Command-Datei   **\n"
            "**               aus den Resultierenden Daten        **\n"
            "*******************************************************\n"
            "\n"
            "Befehlsformat: \n"
            "Kerbolin.EXE  Sektionsname CMD-Dateiname Dummy ReplParm\n"
            "\n"
            "Sektionsname : Name der Sektion in der INI-Dateiname\n"
            "CMD-Dateiname: Name der Command-Datei, die erzeugt werden soll \n"
            "Dummy        : Dummy-Parameter (wg. Kompat. mit altem Prgrm. \n"
            "ReplParm     : Schluesselwert \n"
            "\n"
            "Beispiel: \n"
            "Kerbolin.EXE GETSCHEMA .\\Files\\GetSchm.Bat Dummy \"TEST AG\" \n"
            "\n");
  // The usage path never creates the command file.
  EXPECT_FALSE(std::filesystem::exists(install.workDir() / "out.bat"));
}

// Without any configuration written, the run ends with 99. The message has no trailing line feed,
// so the comparison is exact.
TEST(SysConfigTest, MissingFileEndsWith99AndNoLineFeed) {
  Installation install;
  ProcessResult result = install.Run({"KUNDE", "out.bat", "Dummy", "1", "/D"});
  EXPECT_EQ(result.exitStatus, 99);
  EXPECT_EQ(result.output, "ERROR: PELLACORD.INI existiert nicht");
}

// A directory at the configuration path gives the same status and text as a missing file.
TEST(SysConfigTest, DirectoryInPlaceOfTheFileCountsAsMissing) {
  Installation install;
  std::filesystem::create_directories(install.sysConfigPath());
  ProcessResult result = install.Run({"KUNDE", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 99);
  EXPECT_EQ(result.output, "ERROR: PELLACORD.INI existiert nicht");
}

// The second argument writes every line with CRLF. The run must still open firma.db and finish, so
// a carriage return left at the end of a value would make this test fail.
TEST(SysConfigTest, CrLfConfigurationReadsLikeLf) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteQueryFile(kCustomerSection);
  install.WriteSysConfig({{"NET8", "sqlite:firma.db"},
                          {"SCHEMA", "mainX"},
                          {"LOGIN", ""},
                          {"PASS", ""},
                          {"DB_SYSTEM", "TEST"}},
                         "\r\n");
  ProcessResult result = install.Run({"KUNDE", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.output, kFinished);
  EXPECT_EQ(result.exitStatus, 0);
}

#ifdef KERBOLIN_WITH_ODBC
// A name without a prefix is an ODBC data source; the driver manager knows none of this name.
const char kUnknownServiceText[] = "[IM002]";
#else
// Without ODBC a name without a prefix reaches no database access. The message names the service
// as given in NET8.
const char kUnknownServiceText[] = "Kein Datenbankzugang kennt den Dienstnamen 'PRODDB'";
#endif

// The settings must stay in the order NET8, SCHEMA, LOGIN, PASS, DB_SYSTEM. The test takes the
// expected trace lines from indices 0, 2 and 3.
struct ConnectCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;
  int status;
  const char* databaseText;  // the trace's last line
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ConnectCase& c, std::ostream* out) { *out << c.name; }

class ConnectFailureTest : public ::testing::TestWithParam<ConnectCase> {};

// A failed connect gives status -1, which a POSIX shell sees as 255. The old command file
// survives.
TEST_P(ConnectFailureTest, EndsWithMinusOneAndLeavesTheCommandFile) {
  const ConnectCase& c = GetParam();
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteQueryFile(kCustomerSection);
  install.WriteSysConfig(c.settings);
  WriteFile(install.workDir() / "out.bat", "old");

  // Without trace the output is exactly two lines: the failure and the database status.
  ProcessResult plain = install.Run({"KUNDE", "out.bat", "Dummy", "1"});
  EXPECT_EQ(plain.exitStatus, 255);
  EXPECT_EQ(plain.output,
            "dbConnect fehlgeschlagen \ndbConnect_Status: " + std::to_string(c.status) + "\n");

  // With /D the same two lines come first, followed by user, password, net8 and the start of the
  // schema line. The comparison stops at "schema   : ", so only that prefix is fixed.
  ProcessResult traced = install.Run({"KUNDE", "out.bat", "Dummy", "1", "/D"});
  EXPECT_EQ(traced.exitStatus, 255);
  std::string settingLines = "benutzer : " + c.settings[2].second +
                             "\npassword : " + c.settings[3].second +
                             "\nnet8     : " + c.settings[0].second + "\nschema   : ";
  EXPECT_EQ(traced.output.substr(0, plain.output.size() + settingLines.size()),
            plain.output + settingLines);
  // Somewhere after that prefix, the trace must carry the database's own message for the case.
  EXPECT_NE(traced.output.find(std::string("Datenbankmeldung: ") + c.databaseText),
            std::string::npos)
      << traced.output;
  // No connect failure may touch the command file, with or without trace.
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
}

// NotADatabase points the SQLite access at a file that exists but holds no database. That gives
// -20026 rather than the -20014 of a missing file.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectFailureTest,
                         ::testing::Values(ConnectCase{"MissingDatabaseFile",
                                                       {{"NET8", "sqlite:fehlt.db"},
                                                        {"SCHEMA", "MAIN;"},
                                                        {"LOGIN", "u"},
                                                        {"PASS", "p"},
                                                        {"DB_SYSTEM", "TEST"}},
                                                       -20014,
                                                       "unable to open database file"},
                                           ConnectCase{"UnknownService",
                                                       {{"NET8", "PRODDB"},
                                                        {"SCHEMA", "MAIN;"},
                                                        {"LOGIN", "u"},
                                                        {"PASS", "p"},
                                                        {"DB_SYSTEM", "TEST"}},
                                                       -12154,
                                                       kUnknownServiceText},
                                           ConnectCase{"UnknownSchema",
                                                       {{"NET8", "sqlite:firma.db"},
                                                        {"SCHEMA", "ANDERS;"},
                                                        {"LOGIN", "u"},
                                                        {"PASS", "p"},
                                                        {"DB_SYSTEM", "TEST"}},
                                                       -1435,
                                                       "unbekanntes Schema 'ANDERS'"},
                                           ConnectCase{"NotADatabase",
                                                       {{"NET8", "sqlite:Kerbolin.TEST.INI"},
                                                        {"SCHEMA", "MAIN;"},
                                                        {"LOGIN", "u"},
                                                        {"PASS", "p"},
                                                        {"DB_SYSTEM", "TEST"}},
                                                       -20026,
                                                       "file is not a database"}),
                         [](const auto& param) { return std::string(param.param.name); });

// One query file that cannot be used, with the exact output expected with and without trace.
struct SectionCase {
  const char* name;
  const char* queryFile;
  const char* output;       // without trace
  const char* traceOutput;  // with /D
};

void PrintTo(const SectionCase& c, std::ostream* out) { *out << c.name; }

class UnusableSectionTest : public ::testing::TestWithParam<SectionCase> {};

// An unusable section ends with 3 before any query runs. Both outputs are compared whole, and the
// command file keeps "old".
TEST_P(UnusableSectionTest, EndsWith3AndLeavesTheCommandFile) {
  const SectionCase& c = GetParam();
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile(c.queryFile);
  WriteFile(install.workDir() / "out.bat", "old");

  ProcessResult plain = install.Run({"S", "out.bat", "Dummy", "1"});
  EXPECT_EQ(plain.exitStatus, 3);
  EXPECT_EQ(plain.output, c.output);
  ProcessResult traced = install.Run({"S", "out.bat", "Dummy", "1", "/D"});
  EXPECT_EQ(traced.exitStatus, 3);
  EXPECT_EQ(traced.output, c.traceOutput);
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
}

// Builds count lines such as SQL001=v through SQL011=v. The printf format sets the width of the
// number, and the buffer of 16 holds any number of the widths used here.
std::string ManyLines(const char* prefix, const char* format, int count, const std::string& v) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, format, n);
    text += std::string(prefix) + key + "=" + v + "\n";
  }
  return text;
}

// Eleven lines of 197 characters each, 2167 together before the joining blanks, which is past the
// limit of 2049. The check fires before any field is read.
const std::string kLongStatementFile =
    "[S]\n" + ManyLines("SQL", "%03d", 11, "SELECT " + std::string(190, 'x')) + "FELD01=A\n";
// Thirty-one FELD lines, one more than a section may hold. One type line is enough, because the
// field count is checked first.
const std::string kManyFieldsFile =
    "[S]\nSQL001=SELECT 1\n" + ManyLines("FELD", "%02d", 31, "F") + "FTYP01=CHAR\n";

// MissingSection and GapBeforeFirstLine print nothing without trace. Reading starts at SQL001, so
// a section that begins with SQL002 counts as having no statement.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSectionTest,
    ::testing::Values(
        SectionCase{"MissingSection", "[OTHER]\nSQL001=SELECT 1\n", "",
                    "GetIniValues\nSQL-Satz nicht gefunden \n"},
        SectionCase{"GapBeforeFirstLine", "[S]\nSQL002=SELECT 1\nFELD01=A\nFTYP01=CHAR\n", "",
                    "GetIniValues\nSQL-Satz nicht gefunden \n"},
        SectionCase{"NoFieldNames", "[S]\nSQL001=SELECT 1\nFTYP01=CHAR\n", "",
                    "GetIniValues\n  >>>>> originale SQL-Anweisung <<<<<\n  ' SELECT 1 '\n"
                    "  >>>>> FELD <<<<<\n  ''\nFELD-Satz nicht gefunden \n"},
        SectionCase{"NoFieldTypes", "[S]\nSQL001=SELECT 1\nFELD01=A\n", "",
                    "GetIniValues\n  >>>>> originale SQL-Anweisung <<<<<\n  ' SELECT 1 '\n"
                    "  >>>>> FELD <<<<<\n  'A'\n  ''\n  >>>>> FTYP <<<<<\n  ''\n"
                    "FTYP-Satz nicht gefunden \n"},
        SectionCase{"FieldNameWithEqualsSign", "[S]\nSQL001=SELECT 1\nFELD01=A=B\n",
                    "Ungueltiger Feldname in FELD01: 'A=B'\n",
                    "GetIniValues\n  >>>>> originale SQL-Anweisung <<<<<\n  ' SELECT 1 '\n"
                    "  >>>>> FELD <<<<<\n  'A=B'\nUngueltiger Feldname in FELD01: 'A=B'\n"},
        // Set, it would hide the status of every later command of the job.
        SectionCase{"FieldNamedErrorLevel", "[S]\nSQL001=SELECT 1\nFELD01=ErrorLevel\n",
                    "Ungueltiger Feldname in FELD01: 'ErrorLevel'\n",
                    "GetIniValues\n  >>>>> originale SQL-Anweisung <<<<<\n  ' SELECT 1 '\n"
                    "  >>>>> FELD <<<<<\n  'ErrorLevel'\n"
                    "Ungueltiger Feldname in FELD01: 'ErrorLevel'\n"},
        SectionCase{"StatementOverLimit", kLongStatementFile.c_str(),
                    "SQL-Anweisung laenger als 2049 Zeichen\n",
                    "GetIniValues\nSQL-Anweisung laenger als 2049 Zeichen\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// After substitution, section P's statement counts the blank before and after it: 16 + 2 × 1015 +
// 3 = 2049 characters, exactly the limit, which still runs. One more v gives 2051 and ends with 3.
TEST(UnusableSectionLimitsTest, ThirtyOneFieldsAndOverlongSubstitution) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile(kManyFieldsFile +
                         "[P]\nSQL001=SELECT length('$parm01$parm01')\nFELD01=A\n"
                         "FTYP01=CHAR\n");
  ProcessResult fields = install.Run({"S", "out.bat", "Dummy", "1"});
  EXPECT_EQ(fields.exitStatus, 3);
  // The message names the first field past the limit, FELD31, and the allowed count of 30.
  EXPECT_EQ(fields.output, "Zu viele Felder in der Sektion: FELD31, erlaubt sind 30\n");

  ProcessResult fits = install.Run({"P", "out.bat", "Dummy", std::string(1015, 'v')});
  EXPECT_EQ(fits.exitStatus, 0) << fits.output;
  ProcessResult tooLong = install.Run({"P", "out.bat", "Dummy", std::string(1016, 'v')});
  EXPECT_EQ(tooLong.exitStatus, 3);
  EXPECT_EQ(tooLong.output, "SQL-Anweisung laenger als 2049 Zeichen\n");
}

// Each backend reports the same failure with its own number. message is the fixed text that comes
// right before the number.
struct QueryFailureCase {
  const char* name;
  const char* statement;
  int sqliteStatus;
  int postgresStatus;
  int mariadbStatus;
  const char* message;  // the output before the status
};

void PrintTo(const QueryFailureCase& c, std::ostream* out) { *out << c.name; }

class QueryFailureTest
    : public ::testing::TestWithParam<std::tuple<std::string, QueryFailureCase>> {};

// Each run writes its own one-line section Q. The plain run's status and output are both derived
// from the backend's number.
TEST_P(QueryFailureTest, EndsWithTheDatabaseStatus) {
  const auto& [backend, c] = GetParam();
  Installation install;
  REQUIRE_BACKEND(install, backend);
  install.WriteQueryFile(std::string("[Q]\nSQL001=") + c.statement + "\nFELD01=A\nFTYP01=CHAR\n");
  WriteFile(install.workDir() / "out.bat", "old");
  // Any backend other than sqlite or postgres takes the MariaDB number.
  const int status = backend == "sqlite"     ? c.sqliteStatus
                     : backend == "postgres" ? c.postgresStatus
                                             : c.mariadbStatus;
  ProcessResult plain = install.Run({"Q", "out.bat", "Dummy", "1"});
  // PosixExitStatus gives what a shell sees for the negative status. It is compared directly, so
  // the mapping lives in one place.
  EXPECT_EQ(plain.exitStatus, PosixExitStatus(status));
  EXPECT_EQ(plain.output, std::string(c.message) + std::to_string(status) + "\n") << plain.errors;
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
  ProcessResult traced = install.Run({"Q", "out.bat", "Dummy", "1", "/D"});
  // Only the presence of the database message line is checked, because its text differs between
  // backends and drivers.
  EXPECT_NE(traced.output.find("\nDatenbankmeldung: "), std::string::npos) << traced.output;
}

// ItemList(31) writes SELECT 1 followed by thirty ", 1", which is 31 select items. That case ends
// at the fetch with -1007 on every backend.
std::string ItemList(int count) {
  std::string list = "SELECT 1";
  for (int i = 1; i < count; ++i) list += ", 1";
  return list;
}
const std::string k31Items = ItemList(31);
// A literal of 101 characters, one past the value width of 100. It fails at the fetch with -1406
// on every backend.
const std::string k101Characters = "SELECT '" + std::string(101, 'x') + "'";

// Every backend runs every case, under names such as sqlite_MissingTable.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryFailureTest,
    ::testing::Combine(
        ::testing::ValuesIn(TestBackends()),
        ::testing::Values(QueryFailureCase{"MissingTable", "SELECT a FROM nirgends", -20001, -942,
                                           -1146, "Fehler beim CursorOpen. RC =  "},
                          QueryFailureCase{"SyntaxError", "SELEC a FROM customers", -20001, -900,
                                           -1064, "Fehler beim CursorOpen. RC =  "},
                          QueryFailureCase{"WritingStatement", "DELETE FROM customers", -20008,
                                           -16000, -1792, "Fehler beim CursorOpen. RC =  "},
                          QueryFailureCase{"ValueOver100Characters", k101Characters.c_str(), -1406,
                                           -1406, -1406, "Fehler beim SQL_Fetch_XTab Befehl, RC= "},
                          QueryFailureCase{"ThirtyOneItems", k31Items.c_str(), -1007, -1007, -1007,
                                           "Fehler beim SQL_Fetch_XTab Befehl, RC= "})),
    [](const auto& param) {
      return std::get<0>(param.param) + "_" + std::get<1>(param.param).name;
    });

// MariaDB refuses a write in the read-only session with 1792, whose low 8 bits are 0: a
// POSIX job took the failure for success and went on with the old command file.
TEST(MaskedFailureTest, DatabaseStatusWithLowBitsZeroIsNoSuccessForAShellJob) {
  Installation install;
  REQUIRE_BACKEND(install, "mariadb");
  install.WriteQueryFile("[Q]\nSQL001=DELETE FROM customers\nFELD01=A\nFTYP01=CHAR\n");
  WriteFile(install.workDir() / "out.sh", "old");
  ProcessResult run = install.Run({"Q", "out.sh", "Dummy", "1"});
  // -1792 would reach the shell as 0 if only the low 8 bits were taken. The run must end with 8
  // instead and leave out.sh as it was.
  EXPECT_EQ(run.exitStatus, 8);
  EXPECT_EQ(run.output, "Fehler beim CursorOpen. RC =  -1792\n");
  EXPECT_EQ(ReadFile(install.workDir() / "out.sh"), "old");

  // A real shell decides between the two branches. It has to take the failure branch and see
  // status 8 in $?.
  ProcessResult job = install.RunShell(std::string("'") + KERBOLIN_EXE +
                                       "' Q out.sh Dummy 1 >/dev/null && echo weiter || "
                                       "echo abgebrochen $?");
  EXPECT_EQ(job.output, "abgebrochen 8\n");
}

// Row 3 holds a line break in its name. The run stops with 4 before writing, because the break
// would split the set line.
TEST_P(RunSequenceTest, ValueWithLineBreakStopsBeforeWriting) {
  WriteFile(install_.workDir() / "out.bat", "old");
  ProcessResult result = install_.Run({"KUNDE", "out.bat", "Dummy", "3"});
  EXPECT_EQ(result.exitStatus, 4);
  EXPECT_EQ(result.output,
            "Wert von Feld NAME enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die "
            "Command-Datei geschrieben werden\n");
  EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), "old");
}

// char(0) puts a zero byte inside the value. SQLite builds it, which is why this test does not run
// on every backend.
TEST(ZeroByteTest, ValueHoldingAZeroByteStopsBeforeWriting) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile("[Z]\nSQL001=SELECT 'ab' || char(0) || 'cd'\nFELD01=WERT\nFTYP01=CHAR\n");
  WriteFile(install.workDir() / "out.bat", "old");
  ProcessResult result = install.Run({"Z", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 4);
  EXPECT_EQ(result.output,
            "Wert von Feld WERT enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die "
            "Command-Datei geschrieben werden\n");
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
}

// A command file in a directory that does not exist cannot be written, so the run ends with 5 and
// names the file.
TEST_P(RunSequenceTest, UnwritableCommandFileEndsWith5AndLeavesNoTemporaryFile) {
  ProcessResult result = install_.Run({"KUNDE", "fehlt/out.bat", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_EQ(result.output, "Command-Datei fehlt/out.bat konnte nicht geschrieben werden\n");

  // A directory with the command file's name fails the write as well. Afterwards no entry with
  // .kbtmp in its name may remain in the work directory.
  std::filesystem::create_directories(install_.workDir() / "ordner.bat");
  result = install_.Run({"KUNDE", "ordner.bat", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 5);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(install_.workDir())) {
    EXPECT_EQ(entry.path().filename().string().find(".kbtmp"), std::string::npos);
    ++entries;
  }
  EXPECT_EQ(entries, GetParam() == "sqlite" ? 3 : 2);  // database, query file, the folder
}

// Test names end with the backend, such as /sqlite, so each backend's result can be told apart.
INSTANTIATE_TEST_SUITE_P(Backends, RunSequenceTest, ::testing::ValuesIn(TestBackends()),
                         [](const auto& param) { return param.param; });

}  // namespace
