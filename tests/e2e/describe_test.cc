// End to end: kerbolin-config describe in a job's working folder sets each field of a section
// beside the select-list column it takes, as the database describes it, and leaves the
// folder as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/installation.h"

namespace {

// The four sections cover each case describe reports: GLEICH has as many fields as select-list
// columns, MEHR selects one column (amount) more than it has fields, WENIGER selects only name for
// two fields, and FEHLER selects a column nope that the table lacks and gives FTYP01 the value
// CHR. FTYP01=CHR is the 23rd line of this text, counted from [GLEICH], which is the line the
// FEHLER message quotes.
const char kSections[] =
    "[GLEICH]\n"
    "SQL001=SELECT name, city FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFLEN01=40\nFELD02=ORT\nFTYP02=TXT\n"
    "[MEHR]\n"
    "SQL001=SELECT name, city, amount FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFELD02=ORT\nFTYP02=TXT\n"
    "[WENIGER]\n"
    "SQL001=SELECT name FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFELD02=ORT\nFTYP02=TXT\n"
    "[FEHLER]\n"
    "SQL001=SELECT nope FROM customers\n"
    "FELD01=NAME\nFTYP01=CHR\n";

// Every file below the installation's root with its content.
std::map<std::string, std::string> Files(const Installation& install) {
  // Maps each regular file's path to its content. Directories are not entries, so the before/after
  // comparison sees any file a run creates, changes or removes, but not an empty folder it
  // creates.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install.root())) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path());
  }
  return files;
}

// Only these parts of the output differ by backend: the type names the database reports and the
// status the failed prepare returns.
struct Expected {
  std::string gleich;  // the table of GLEICH
  std::string mehr;    // the rows of MEHR for the two columns no field takes
  // Negative database status; the exit status the test expects is PosixExitStatus of it, e.g.
  // -20001 has low byte 223 and -904 has low byte 120, neither a row of the tool's own, so they
  // stay 223 and 120.
  int failedStatus;    // the prepare's status for FEHLER
};

class DescribeTest : public ::testing::TestWithParam<std::string> {
 protected:
  // REQUIRE_BACKEND skips, or fails under CI, before anything else runs; the query file lands in
  // workDir as Kerbolin.TEST.INI.
  void SetUp() override {
    REQUIRE_BACKEND(install_, GetParam());
    install_.WriteQueryFile(kSections);
  }

  // Any parameter other than "sqlite" gets the PostgreSQL values; the suite instantiates only
  // these two. ORT shows length 0 because its section has no FLEN02, while NAME has FLEN01=40.
  Expected ForBackend() const {
    if (GetParam() == "sqlite") {
      return {
          " 1  NAME  CHAR      40  name    TEXT\n"
          " 2  ORT   TXT        0  city    TEXT\n",
          " 3  -                   amount  NUMERIC\n", -20001};
    }
    return {
        " 1  NAME  CHAR      40  name    text(8190)\n"
        " 2  ORT   TXT        0  city    text(8190)\n",
        " 3  -                   amount  numeric(28)\n", -904};
  }

  // Prepends the subcommand, so {"GLEICH", "1"} runs kerbolin-config describe GLEICH 1.
  ProcessResult Describe(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"describe"};
    all.insert(all.end(), args.begin(), args.end());
    return install_.RunConfig(all);
  }

  Installation install_;
};

TEST_P(DescribeTest, SetsEachFieldBesideItsColumn) {
  // Taken before any describe run, so the final comparison covers the runs that fail as well as
  // those that succeed.
  const auto before = Files(install_);
  const Expected expected = ForBackend();
  const std::string header = "Nr  Feld  Typ   Laenge  Spalte  Datenbanktyp\n";

  ProcessResult same = Describe({"GLEICH", "1"});
  EXPECT_EQ(same.exitStatus, 0) << same.errors;
  // Compared whole, so any change to the column widths, the header or the closing summary breaks
  // this.
  EXPECT_EQ(same.output,
            "Sektion GLEICH in ./Kerbolin.TEST.INI: 2 Felder, 2 Spalten in der Select-Liste\n" +
                header + expected.gleich +
                "[GLEICH] Hinweis: $parm01 steht 1 Mal in der Anweisung; der Wert darf "
                "hoechstens 2003 Zeichen haben\nKeine Befunde.\n");

  ProcessResult more = Describe({"MEHR", "1"});
  // A section whose columns and fields do not match ends with status 3 and one finding; only
  // substrings are checked here.
  EXPECT_EQ(more.exitStatus, 3);
  EXPECT_NE(more.output.find(expected.mehr +
                             "Spalte 3 (amount) nimmt kein Feld: kerbolin holt sie und gibt "
                             "sie nicht weiter\n"),
            std::string::npos)
      << more.output;
  EXPECT_NE(more.output.find("\n1 Befund.\n"), std::string::npos) << more.output;

  ProcessResult fewer = Describe({"WENIGER", "1"});
  EXPECT_EQ(fewer.exitStatus, 3);
  // With one column for two fields, row 2 shows "-" where the column would be.
  EXPECT_NE(fewer.output.find(" 2  ORT   TXT        0  -\n"
                              "Feld 2 (ORT) nimmt keine Spalte: sein Wert ist immer leer\n"),
            std::string::npos)
      << fewer.output;

  // No replacement value is given. The type finding still goes to standard output, while the
  // prepare error goes to standard error and sets the exit status.
  ProcessResult failed = Describe({"FEHLER"});
  EXPECT_EQ(failed.exitStatus, PosixExitStatus(expected.failedStatus));
  EXPECT_EQ(failed.output,
            "Zeile 23 [FEHLER] FTYP01: 'CHR' ist kein Typ (CHAR, DEC, TXT, VALUE; "
            "Gross-/Kleinschreibung zaehlt): der Wert bleibt wie geholt, mit Leerzeichen "
            "aufgefuellt\n1 Befund.\n");
  // find returning 0 means the errors start with this text; whatever follows the status is not
  // checked.
  EXPECT_EQ(failed.errors.find("kerbolin-config: Fehler beim Beschreiben der Anweisung, RC = " +
                               std::to_string(expected.failedStatus)),
            0u)
      << failed.errors;

  // An absent section is one finding with status 3, reported on both output and errors.
  ProcessResult unknown = Describe({"NIRGENDS"});
  EXPECT_EQ(unknown.exitStatus, 3);
  EXPECT_EQ(unknown.output,
            "[NIRGENDS]: fehlt in der Datei; jeder Lauf endet mit Status 3\n1 Befund.\n");
  EXPECT_EQ(unknown.errors,
            "kerbolin-config: Sektion NIRGENDS in ./Kerbolin.TEST.INI ist unbrauchbar (Status "
            "3)\n");

  EXPECT_EQ(Files(install_), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, DescribeTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& param) { return param.param; });

// The order matters: the first run has no Files/Pellacord.Ini and ends with 99; only then is a
// configuration written, naming a database file fehlt.db that the test never creates, so the
// session fails with -1, which PosixExitStatus turns into 255.
TEST(DescribeFailuresTest, NoConfigurationAndNoSession) {
  Installation install;
  install.WriteQueryFile(kSections);
  ProcessResult noFile = install.RunConfig({"describe", "GLEICH"});
  EXPECT_EQ(noFile.exitStatus, 99);
  EXPECT_EQ(noFile.errors,
            "kerbolin-config: Datei ../../Files/Pellacord.Ini existiert nicht oder kann nicht "
            "gelesen werden\n");
  install.WriteSqliteConfig("fehlt.db");
  ProcessResult noSession = install.RunConfig({"describe", "GLEICH"});
  EXPECT_EQ(noSession.exitStatus, PosixExitStatus(-1));
  EXPECT_EQ(noSession.errors.find("kerbolin-config: keine Datenbanksitzung, dbConnect_Status: "
                                  "-20014"),
            0u)
      << noSession.errors;
}

}  // namespace

// describe learns the select list without running the statement, also on a data source
// whose driver would run a statement to describe it: a division by zero, which fails only
// when executed, is described.
TEST(DescribeOdbcTest, NeverExecutesTheStatement) {
  // Without this variable the test is skipped, but under CI it fails.
  const char* dsn = std::getenv("KERBOLIN_TEST_PG_SIMPLE_DSN");
  if (dsn == nullptr) {
    if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
    GTEST_SKIP() << "the PostgreSQL test server is not running";
  }
  Installation install;
  // Only asserted to succeed; the configuration it writes is replaced on the next statement by one
  // for the simple data source.
  ASSERT_TRUE(install.SetUpSampleBackend("postgres"));
  install.WriteSysConfig({{"NET8", dsn},
                          {"SCHEMA", "FIRMA."},
                          {"LOGIN", std::getenv("KERBOLIN_TEST_PG_USER")},
                          {"PASS", std::getenv("KERBOLIN_TEST_PG_PASS")},
                          {"DB_SYSTEM", "TEST"}});
  // 1 / (id - id) divides by zero on every row, but only when the statement is executed;
  // describing it must still give exit 0.
  install.WriteQueryFile(
      "[TEILEN]\nSQL001=SELECT 1 / (id - id) AS quotient FROM customers\n"
      "FELD01=Q\nFTYP01=CHAR\n");
  ProcessResult divided = install.RunConfig({"describe", "TEILEN"});
  EXPECT_EQ(divided.exitStatus, 0) << divided.errors;
  EXPECT_NE(divided.output.find(" 1  Q     CHAR       0  quotient  int4"), std::string::npos)
      << divided.output;
  // The run itself executes it, and the server divides by zero.
  ProcessResult run = install.Run({"TEILEN", "out.bat", "Dummy", "-"});
  // Only a nonzero status is checked, not the error text.
  EXPECT_NE(run.exitStatus, 0) << run.output;
}
