// Batch jobs on a German Windows (OEM code page 850, ANSI code page 1252): the job, written
// in code page 850, gets every umlaut exactly, among the characters the command interpreter
// reads as its own syntax, from a SQLite file that the program reads itself, through the
// SQLite ODBC driver and through PostgreSQL's Unicode driver.
// A character code page 850 lacks is refused. The job's variables are read back in UTF-16
// (cmd /u), so the test compares characters and converts nothing itself.
#include <gtest/gtest.h>
#include <windows.h>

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

// The test table: key and value, as UTF-16.
const std::vector<std::pair<std::u16string, std::u16string>> kRows = {
    {u"K\u00f6ln", u"M\u00fcller & S\u00f6hne"},
    {u"SONDER", u"&\u00e4& (\u00f6) ^\u00fc^ %\u00c4% \"\u00d6\" <\u00dc> |\u00df|"},
    {u"EURO", u"5 \u20ac"},
    {u"LODZ", u"\u0141\u00f3d\u017a"},
    {u"HUNDERT", std::u16string(100, u'\u00e4')},
    {u"HUNDERTEINS", std::u16string(101, u'\u00f6')},
    {u"ASCII", u"Mueller & Soehne"},
};

// The query definition file in code page 1252: a section, a statement and a field name
// with an umlaut. As UTF-8 it gives the same answers.
const char kAnsiQueryFile[] =
    "[WERT]\r\n"
    "SQL001=SELECT wert FROM zeichen WHERE schluessel = '$parm01'\r\n"
    "FELD01=WERT\r\nFTYP01=CHAR\r\n"
    "[K\xD6LN]\r\n"
    "SQL001=SELECT wert FROM zeichen WHERE schluessel = 'K\xF6ln'\r\n"
    "FELD01=GR\xD6SSE\r\nFTYP01=CHAR\r\n";
const char kUtf8QueryFile[] =
    "[WERT]\r\n"
    "SQL001=SELECT wert FROM zeichen WHERE schluessel = '$parm01'\r\n"
    "FELD01=WERT\r\nFTYP01=CHAR\r\n"
    "[K\xC3\x96LN]\r\n"
    "SQL001=SELECT wert FROM zeichen WHERE schluessel = 'K\xC3\xB6ln'\r\n"
    "FELD01=GR\xC3\x96SSE\r\nFTYP01=CHAR\r\n";

// A database behind ODBC: how the test fills it and how the program reaches it.
struct Backend {
  std::string fill;    // connection string for the test
  std::string table;   // the test table's name for the test
  std::string net8;    // the program's settings
  std::string schema;  // SCHEMA as stored: one character more
  std::string login;
  std::string pass;
};

// The backend named `name` for an installation whose working folder is `workDir`, or why it
// is not there.
bool GetBackend(const std::string& name, const fs::path& workDir, Backend* backend,
                std::string* why) {
  if (name == "sqlite") {
    // The program's own SQLite, on a file beside the query definition file.
    *backend = {"sqlite:" + WideToUtf8((workDir / "zeichen.db").native()),
                "zeichen",
                "sqlite:zeichen.db",
                "Zeichen;",
                "",
                ""};
    return true;
  }
  if (name == "sqlite_odbc") {
    const std::string dsn = Env("KERBOLIN_TEST_BATCH_DSN");
    *why = "KERBOLIN_TEST_BATCH_DSN names no data source";
    *backend = {"DSN=" + dsn, "zeichen", dsn, "MAIN;", "", ""};
    return !dsn.empty();
  }
  const std::string driver = Env("KERBOLIN_TEST_BATCH_PG_DRIVER");
  const std::string port = Env("KERBOLIN_TEST_PG_PORT");
  *why = "no PostgreSQL server (KERBOLIN_TEST_PG_PORT) or Unicode driver";
  if (driver.empty() || port.empty()) return false;
  const std::string server =
      "Driver={" + driver + "};Servername=127.0.0.1;Port=" + port + ";Database=firmendb";
  const std::string user = Env("KERBOLIN_TEST_PG_USER"), pass = Env("KERBOLIN_TEST_PG_PASS");
  *backend = {server + ";UID=" + user + ";PWD=" + pass,
              "firma.zeichen",
              "odbc:" + server,
              "firma;",
              user,
              pass};
  return true;
}

// The text of a file of UTF-16 units (little-endian, as Windows writes them).
std::u16string Utf16File(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return units;
}

// An installation below a folder with an umlaut, its working folder named in letters
// code page 1252 lacks, and DB_SYSTEM "PRÜF", stored in code page 1252.
class CharactersTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetOEMCP(), 850u) << "the batch jobs need a German locale (LANG=de_DE.UTF-8)";
    ASSERT_EQ(GetACP(), 1252u) << "the batch jobs need a German locale (LANG=de_DE.UTF-8)";
    std::string why;
    if (!GetBackend(GetParam(), WorkDir(), &backend_, &why)) {
      if (!Env("CI").empty()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    fs::create_directories(WorkDir());
    DatabaseFiller database(backend_.fill);
    ASSERT_EQ(database.error(), "");
    database.Execute("DROP TABLE " + backend_.table);
    ASSERT_EQ(database.Execute("CREATE TABLE " + backend_.table +
                               " (schluessel VARCHAR(20), wert VARCHAR(200))"),
              "");
    for (const auto& [key, value] : kRows) {
      ASSERT_EQ(database.Execute("INSERT INTO " + backend_.table + " VALUES (?, ?)", {key, value}),
                "");
    }
    WriteSysConfig(dir_.path() / "Files" / "Pellacord.Ini", {{"NET8", backend_.net8},
                                                             {"SCHEMA", backend_.schema},
                                                             {"LOGIN", backend_.login},
                                                             {"PASS", backend_.pass},
                                                             {"DB_SYSTEM",
                                                              "PR\xDC"
                                                              "F"}});
    WriteQueryFile(kAnsiQueryFile);
  }

  fs::path WorkDir() const { return dir_.path() / L"L\u00e4ufe" / L"\u0141\u00f3d\u017a"; }

  void WriteQueryFile(const std::string& bytes) {
    WriteFile(WorkDir() / L"Kerbolin.PR\u00dcF.INI", bytes);
  }

  // Runs a job that calls the program with `arguments` (code page 850 bytes, as the job's
  // text), CALLs `cmdFile` and lists `variable` into vars.txt in UTF-16. Gives what the job
  // printed.
  ProcessResult RunJob(const std::string& arguments, const std::string& cmdFile,
                       const std::string& variable) {
    fs::remove(WorkDir() / "vars.txt");
    return RunBatchJob(WorkDir(), "@echo off\r\n\"" + ProgramPath() + "\" " + arguments +
                                      "\r\n"
                                      "echo ERRORLEVEL=%ERRORLEVEL%\r\n"
                                      "if not \"%ERRORLEVEL%\"==\"0\" goto end\r\n"
                                      "call " +
                                      cmdFile +
                                      "\r\n"
                                      ">vars.txt cmd /u /c set " +
                                      variable + "\r\n:end\r\n");
  }

  // The variables the job listed: "NAME=value" lines.
  std::u16string Variables() const { return Utf16File(WorkDir() / "vars.txt"); }

  TempDir dir_;
  Backend backend_;
};

std::u16string Line(const std::u16string& name, const std::u16string& value) {
  return name + u"=" + value + u"\r\n";
}

TEST_P(CharactersTest, UmlautsAmongTheInterpretersOwnCharactersReachTheJobExactly) {
  ProcessResult result = RunJob("WERT out.bat Dummy SONDER", "out.bat", "WERT");
  ASSERT_EQ(result.output, std::string(kFinished) + "ERRORLEVEL=0\r\n");
  EXPECT_EQ(Variables(), Line(u"WERT", kRows[1].second));
}

TEST_P(CharactersTest, ParameterWithUmlautsFindsItsRow) {
  ProcessResult result = RunJob("WERT out.bat Dummy K\x94ln", "out.bat", "WERT");
  ASSERT_EQ(result.output, std::string(kFinished) + "ERRORLEVEL=0\r\n");
  EXPECT_EQ(Variables(), Line(u"WERT", u"M\u00fcller & S\u00f6hne"));
}

// The section, the statement's key and the field name hold umlauts in the query file, the
// command file's name in the job; ANSI and UTF-8 query files give the same.
TEST_P(CharactersTest, UmlautsInSectionStatementFieldNameAndCommandFileName) {
  for (const char* queryFile : {kAnsiQueryFile, kUtf8QueryFile}) {
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
      const bool utf8 = queryFile == kUtf8QueryFile;
      if (!utf8 && *mark) continue;
      SCOPED_TRACE(utf8 ? (*mark ? "UTF-8 with its mark" : "UTF-8") : "ANSI");
      WriteQueryFile(mark + std::string(queryFile));
      fs::remove(WorkDir() / L"ausgabe_\u00f6.bat");
      ProcessResult result =
          RunJob("K\x99LN ausgabe_\x94.bat Dummy -", "ausgabe_\x94.bat", "GR\x99SSE");
      ASSERT_EQ(result.output, std::string(kFinished) + "ERRORLEVEL=0\r\n");
      EXPECT_TRUE(fs::exists(WorkDir() / L"ausgabe_\u00f6.bat"));
      EXPECT_EQ(Variables(), Line(u"GR\u00d6SSE", u"M\u00fcller & S\u00f6hne"));
    }
  }
}

TEST_P(CharactersTest, HundredUmlautsFitAndOneMoreFails) {
  ProcessResult result = RunJob("WERT out.bat Dummy HUNDERT", "out.bat", "WERT");
  ASSERT_EQ(result.output, std::string(kFinished) + "ERRORLEVEL=0\r\n");
  EXPECT_EQ(Variables(), Line(u"WERT", kRows[4].second));

  result = RunJob("WERT out.bat Dummy HUNDERTEINS", "out.bat", "WERT");
  EXPECT_EQ(result.output, "Fehler beim SQL_Fetch_XTab Befehl, RC= -1406\r\nERRORLEVEL=-1406\r\n");
}

// Code page 850 has neither the euro sign nor the L with stroke: the run ends with status
// 4, names the field and the character, and the older command file stays.
TEST_P(CharactersTest, CharactersTheCodePageLacksAreRefusedAndTheOldFileKept) {
  const struct {
    const char* key;
    const char* character;
  } cases[] = {{"EURO", "U+20AC"}, {"LODZ", "U+0141"}};
  for (const auto& c : cases) {
    const std::string old = "@echo off\r\nset WERT=alt\r\n";
    WriteFile(WorkDir() / "out.bat", old);
    ProcessResult result = RunJob(std::string("WERT out.bat Dummy ") + c.key, "out.bat", "WERT");
    EXPECT_EQ(result.output, std::string("Wert von Feld WERT enthaelt das Zeichen ") + c.character +
                                 ", das in Codepage 850 nicht darstellbar ist\r\nERRORLEVEL=4\r\n");
    EXPECT_EQ(ReadFile(WorkDir() / "out.bat"), old) << c.key;
  }
}

// Text of ASCII alone gives the command file it always gave, byte for byte.
TEST_P(CharactersTest, AsciiCommandFileStaysByteForByte) {
  ProcessResult result = RunJob("WERT out.bat Dummy ASCII", "out.bat", "WERT");
  ASSERT_EQ(result.output, std::string(kFinished) + "ERRORLEVEL=0\r\n");
  EXPECT_EQ(ReadFile(WorkDir() / "out.bat"), "@echo off\r\nset WERT=Mueller ^& Soehne\r\n");
}

// A shell file written on Windows is UTF-8, whatever the code pages.
TEST_P(CharactersTest, ShellFileIsUtf8) {
  ProcessResult result =
      RunProgram(ProgramPath(), {"WERT", "out.sh", "Dummy", "K\u00f6ln"}, WorkDir());
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(WorkDir() / "out.sh"), "WERT='M\xC3\xBCller & S\xC3\xB6hne'\nexport WERT\n");
}

#ifdef KERBOLIN_WITH_SQLITE
INSTANTIATE_TEST_SUITE_P(Backends, CharactersTest,
                         ::testing::Values("sqlite", "sqlite_odbc", "postgres"));
#else
INSTANTIATE_TEST_SUITE_P(Backends, CharactersTest, ::testing::Values("sqlite_odbc", "postgres"));
#endif

}  // namespace
