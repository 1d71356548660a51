// The program's own SQLite on Windows: a database file named the ways an administrator
// names one (relative to the working folder, with backslashes, with a drive letter, in
// folders with blanks and umlauts), and the rules of the SQLite backend as on every
// platform: read only, MAIN or the file's name as schema, SQLite's statuses, and nothing a
// statement could reach beyond reading the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "test_support.h"
#include "windows/batch_job.h"

namespace fs = std::filesystem;

namespace {

const char kFinished[] =
    "Kerbolin: Fertig.\r\n"
    "************************************************************\r\n";

const char kSections[] =
    "[ORT]\r\nSQL001=SELECT ort FROM kunden WHERE name = '$parm01'\r\n"
    "FELD01=ORT\r\nFTYP01=CHAR\r\n"
    "[AENDERN]\r\nSQL001=UPDATE kunden SET ort = 'Bonn'\r\nFELD01=ORT\r\nFTYP01=CHAR\r\n"
    "[WERT]\r\nSQL001=SELECT $parm01\r\nFELD01=WERT\r\nFTYP01=CHAR\r\n";

// An installation below a folder with a blank and umlauts; the working folder and a data
// folder with umlauts too. Two databases tell by their content which one a run read.
class SqliteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1252u) << "the tests need a German locale (LANG=de_DE.UTF-8)";
    fs::create_directories(WorkDir());
    fs::create_directories(DataDir());
    CreateDatabase(WorkDir() / "firma.db", u"Berlin");
    CreateDatabase(DataDir() / L"K\u00f6ln.db", u"K\u00f6ln");
    WriteFile(WorkDir() / "Kerbolin.TEST.INI", kSections);
  }

  fs::path Root() const { return dir_.path() / L"Pr\u00fcfung \u00c4"; }
  fs::path WorkDir() const { return Root() / "Jobs" / L"L\u00e4ufe"; }
  fs::path DataDir() const { return Root() / L"Datenbest\u00e4nde"; }

  static void CreateDatabase(const fs::path& file, const std::u16string& city) {
    DatabaseFiller database("sqlite:" + WideToUtf8(file.native()));
    ASSERT_EQ(database.error(), "");
    ASSERT_EQ(database.Execute("CREATE TABLE kunden (name TEXT, ort TEXT)"), "");
    ASSERT_EQ(database.Execute("INSERT INTO kunden VALUES ('TEST AG', ?)", {city}), "");
  }

  // Writes the configuration with NET8 and SCHEMA given as UTF-8; stored, as the
  // configuration tool stores them, in the ANSI code page.
  void Configure(const std::string& net8, const std::string& schema = "MAIN;") {
    std::string storedNet8, unencodable;
    ASSERT_TRUE(EncodeToCodePage(1252, net8, &storedNet8, &unencodable)) << unencodable;
    std::string storedSchema;
    ASSERT_TRUE(EncodeToCodePage(1252, schema, &storedSchema, &unencodable)) << unencodable;
    WriteSysConfig(Root() / "Files" / "Pellacord.Ini", {{"NET8", storedNet8},
                                                        {"SCHEMA", storedSchema},
                                                        {"LOGIN", "demo"},
                                                        {"PASS", "geheim"},
                                                        {"DB_SYSTEM", "TEST"}});
  }

  ProcessResult Run(const std::string& section, const std::string& replParm) {
    return RunProgram(ProgramPath(), {section, "out.bat", "Dummy", replParm}, WorkDir());
  }

  std::string CmdFile() const { return ReadFile(WorkDir() / "out.bat"); }

  TempDir dir_;
};

TEST_F(SqliteFileTest, WindowsPathsReachTheirFile) {
  const std::string dataDir = WideToUtf8(DataDir().native());
  std::string forward = dataDir;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  ASSERT_EQ(dataDir.substr(1, 2), ":\\") << "no drive letter: " << dataDir;
  std::string lowerDrive = dataDir;
  lowerDrive[0] = static_cast<char>(std::tolower(lowerDrive[0]));
  const std::string koeln = "K\xC3\xB6ln.db";
  struct Case {
    std::string net8;
    std::string schema;
    bool inDataDir;
  } cases[] = {
      {"sqlite:firma.db", "FIRMA;", false},
      {"sqlite:.\\firma.db", "firma;", false},
      {"sqlite:..\\L\xC3\xA4ufe\\firma.db", "MAIN;", false},
      {"sqlite:..\\..\\Datenbest\xC3\xA4nde\\" + koeln, "K\xC3\xB6LN;", true},
      {"sqlite:" + dataDir + "\\" + koeln, "MAIN;", true},
      {"sqlite:" + lowerDrive + "\\" + koeln, "k\xC3\xB6ln;", true},
      {"sqlite:" + forward + "/" + koeln, "MAIN;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.net8);
    Configure(c.net8, c.schema);
    fs::remove(WorkDir() / "out.bat");
    ProcessResult result = Run("ORT", "TEST AG");
    EXPECT_EQ(result.output, kFinished);
    EXPECT_EQ(result.exitStatus, 0);
    // The command file is written in code page 850: o umlaut is 0x94.
    EXPECT_EQ(CmdFile(),
              c.inDataDir ? "@echo off\r\nset ORT=K\x94ln\r\n" : "@echo off\r\nset ORT=Berlin\r\n");
  }
}

// The statuses of SQLite's failures reach the job whole, as %ERRORLEVEL% shows them, and an
// older command file stays.
TEST_F(SqliteFileTest, FailuresEndWithTheirStatus) {
  WriteFile(WorkDir() / "leer.db", "");
  fs::create_directories(WorkDir() / "ordner.db");
  const std::string connectFailed = "dbConnect fehlgeschlagen \r\ndbConnect_Status: ";
  struct Case {
    const char* why;
    std::string net8;
    std::string schema;
    const char* section;
    int exitStatus;
    std::string output;
  } cases[] = {
      {"schema neither MAIN nor the file's name", "sqlite:firma.db", "ANDERS;", "ORT", -1,
       connectFailed + "-1435\r\n"},
      {"missing file", "sqlite:fehlt.db", "MAIN;", "ORT", -1, connectFailed + "-20014\r\n"},
      {"missing folder", "sqlite:Nirgends\\firma.db", "MAIN;", "ORT", -1,
       connectFailed + "-20014\r\n"},
      {"a folder", "sqlite:ordner.db", "MAIN;", "ORT", -1, connectFailed + "-20014\r\n"},
      {"not a database", "sqlite:Kerbolin.TEST.INI", "MAIN;", "ORT", -1,
       connectFailed + "-20026\r\n"},
      {"empty file: no tables", "sqlite:leer.db", "MAIN;", "ORT", -20001,
       "Fehler beim CursorOpen. RC =  -20001\r\n"},
      {"a statement that writes", "sqlite:firma.db", "MAIN;", "AENDERN", -20008,
       "Fehler beim CursorOpen. RC =  -20008\r\n"},
  };
  const std::string database = ReadFile(WorkDir() / "firma.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Configure(c.net8, c.schema);
    WriteFile(WorkDir() / "out.bat", "old");
    ProcessResult result = Run(c.section, "TEST AG");
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(CmdFile(), "old");
  }
  EXPECT_FALSE(fs::exists(WorkDir() / "fehlt.db"));
  EXPECT_FALSE(fs::exists(WorkDir() / "Nirgends"));
  EXPECT_EQ(ReadFile(WorkDir() / "firma.db"), database);
}

// A writer that holds its lock longer than the run waits: the connect fails with SQLITE_BUSY
// after the wait.
TEST_F(SqliteFileTest, WriterHoldingItsLockBeyondTheWaitIsAFailedConnect) {
  DatabaseFiller writer("sqlite:" + WideToUtf8((WorkDir() / "firma.db").native()));
  ASSERT_EQ(writer.Execute("BEGIN EXCLUSIVE"), "");
  ASSERT_EQ(writer.Execute("UPDATE kunden SET ort = 'Bonn'"), "");
  Configure("sqlite:firma.db");
  const auto start = std::chrono::steady_clock::now();
  ProcessResult result = Run("ORT", "TEST AG");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.output, "dbConnect fehlgeschlagen \r\ndbConnect_Status: -20005\r\n");
  EXPECT_EQ(result.exitStatus, -1);
  EXPECT_GE(waited, std::chrono::seconds(9));
  EXPECT_LT(waited, std::chrono::seconds(30));
}

// What a statement could use to reach beyond reading the file is not built in, or bounded.
// A value cannot add such a call (it is refused as no plain value); the stored statement
// makes it here.
TEST_F(SqliteFileTest, NothingBeyondReadingTheFile) {
  Configure("sqlite:firma.db");
  ProcessResult refused = Run("WERT", "hex(fts3_tokenizer('simple'))");
  EXPECT_EQ(refused.exitStatus, 3) << refused.output;
  struct Case {
    const char* expression;
    int exitStatus;
    std::string output;
    std::string cmdFile;
  } cases[] = {
      // No full-text search, so no tokenizer address either.
      {"hex(fts3_tokenizer('simple'))", -20001, "Fehler beim CursorOpen. RC =  -20001\r\n", ""},
      {"load_extension('kernel32.dll')", -20001, "Fehler beim CursorOpen. RC =  -20001\r\n", ""},
      // Double quotes name a column, and there is none of that name.
      {"\"TEST AG\"", -20001, "Fehler beim CursorOpen. RC =  -20001\r\n", ""},
      {"length(zeroblob(999000000))", -20018, "Fehler beim SQL_Fetch_XTab Befehl, RC= -20018\r\n",
       ""},
      // A text over the length limit is NULL.
      {"length(printf('%.*c', 99000000, 'x'))", 0, kFinished, "@echo off\r\nset WERT=\r\n"},
      {"sqrt(16) || soundex('Kerbolin')", 0, kFinished, "@echo off\r\nset WERT=4.0K614\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    WriteFile(WorkDir() / "Kerbolin.TEST.INI",
              std::string(kSections) + "[AUSDRUCK]\r\nSQL001=SELECT " + c.expression +
                  "\r\nFELD01=WERT\r\nFTYP01=CHAR\r\n");
    WriteFile(WorkDir() / "out.bat", "");
    ProcessResult result = Run("AUSDRUCK", "-");
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(CmdFile(), c.cmdFile);
  }
}

}  // namespace
