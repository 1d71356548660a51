// End to end on Windows: a batch job, run by the system's command interpreter, calls the
// program, reads %ERRORLEVEL%, CALLs the command file and shows every variable it got. What
// the job sees is compared with what the database holds. The database is a SQLite file, read
// by the program's own SQLite and behind the ODBC data source named by
// KERBOLIN_TEST_BATCH_DSN.

#include "windows/batch_job.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// One output field: a column of the test table, the field's name and type tag, the value
// stored in the database, and what the job's variable holds afterwards (nothing: the
// variable is not set).
struct Field {
  const char* name;
  const char* type;
  std::optional<std::string> stored;
  std::optional<std::string> seen;
};

std::string Padded(const std::string& text) { return text + std::string(100 - text.size(), ' '); }

// Values that the command interpreter would read as its own syntax if they reached it
// unescaped, and values whose blanks must survive.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"KB01", "CHAR", "Mueller & Soehne", "Mueller & Soehne"},
      {"KB02", "CHAR", "a|b", "a|b"},
      {"KB03", "CHAR", "<b>fett</b>", "<b>fett</b>"},
      {"KB04", "CHAR", "x > y", "x > y"},
      {"KB05", "CHAR", "^hoch^^2", "^hoch^^2"},
      {"KB06", "CHAR", "50% von %PATH% und %%", "50% von %PATH% und %%"},
      {"KB07", "CHAR", "%1 %~dp0 %*", "%1 %~dp0 %*"},
      {"KB08", "CHAR", "Rohr 5\" & mehr", "Rohr 5\" & mehr"},
      {"KB09", "CHAR", "\"&\"", "\"&\""},
      {"KB10", "CHAR", "(Klammer) )", "(Klammer) )"},
      {"KB11", "CHAR", "^&|<>%\"()", "^&|<>%\"()"},
      {"KB12", "VALUE", "  Leer  ", Padded("  Leer  ")},
      {"KB13", "TXT", "  eingerueckt \t ", "  eingerueckt"},
      {"KB14", "CHAR", "Achtung!", "Achtung!"},
      {"KB15", "CHAR", "a=b", "a=b"},
      {"KB16", "CHAR", std::nullopt, std::nullopt},
      {"KB_A&B%", "CHAR", "Name mit & und %", "Name mit & und %"},
  };
  return fields;
}

// The query section that selects every column of the test table's row whose key is
// $parm01.
std::string QuerySection() {
  std::string select = "SQL001=SELECT ";
  std::string fields;
  for (size_t i = 0; i < Fields().size(); ++i) {
    const Field& f = Fields()[i];
    std::string n = std::to_string(i + 1);
    if (n.size() < 2) n = "0" + n;
    select += (i ? ", c" : "c") + n;
    fields += "FELD" + n + "=" + f.name + "\nFTYP" + n + "=" + f.type + "\n";
  }
  return "[WERTE]\n" + select + "\nSQL002=FROM werte WHERE schluessel = '$parm01'\n" + fields;
}

// Creates the test table in the database `connection` (see DatabaseFiller), with Fields()'s
// stored values in the row of key "TEST AG".
void FillDatabase(const std::string& connection) {
  DatabaseFiller database(connection);
  ASSERT_EQ(database.error(), "");
  std::string create = "CREATE TABLE werte (schluessel TEXT";
  std::string insert = "INSERT INTO werte VALUES ('TEST AG'";
  std::vector<std::optional<std::u16string>> values;
  for (size_t i = 0; i < Fields().size(); ++i) {
    create += ", c" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + " TEXT";
    insert += ", ?";
    const std::optional<std::string>& stored = Fields()[i].stored;
    values.push_back(stored ? std::optional(std::u16string(stored->begin(), stored->end()))
                            : std::nullopt);
  }
  database.Execute("DROP TABLE werte");
  ASSERT_EQ(database.Execute(create + ")"), "");
  ASSERT_EQ(database.Execute(insert + ")", values), "");
}

// The program's way to the database: "sqlite", its own SQLite on the file werte.db in the
// job's working folder, or "odbc", the data source KERBOLIN_TEST_BATCH_DSN.
struct Backend {
  std::string fill;  // for DatabaseFiller
  std::string net8;
  std::string missing;      // a NET8 that reaches no database
  std::string connectFail;  // what the failed connect prints
};

// An installation with the job's working directory jobs\run, the system configuration in
// Files, and a batch job that runs the program once and shows what it got.
class BatchJobTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      backend_ = {"sqlite:" + WideToUtf8((WorkDir() / "werte.db").native()), "sqlite:werte.db",
                  "sqlite:fehlt.db", "dbConnect_Status: -20014"};
    } else {
      ASSERT_FALSE(Env("KERBOLIN_TEST_BATCH_DSN").empty())
          << "KERBOLIN_TEST_BATCH_DSN must name the test's ODBC data source";
      backend_ = {"DSN=" + Env("KERBOLIN_TEST_BATCH_DSN"), Env("KERBOLIN_TEST_BATCH_DSN"),
                  "kerbolin_keine_quelle", "dbConnect_Status: -12154"};
    }
    LayOut();
    FillDatabase(backend_.fill);
  }

  // Writes the configuration and the query definition afresh.
  void LayOut() {
    fs::create_directories(WorkDir());
    WriteSysConfig(backend_.net8);
    WriteFile(WorkDir() / "Kerbolin.TEST.INI", QuerySection());
  }

  fs::path WorkDir() const { return dir_.path() / "jobs" / "run"; }
  fs::path SysConfigPath() const { return dir_.path() / "Files" / "Pellacord.Ini"; }

  void WriteSysConfig(const std::string& net8) {
    ::WriteSysConfig(
        SysConfigPath(),
        {{"NET8", net8}, {"SCHEMA", "MAIN;"}, {"LOGIN", ""}, {"PASS", ""}, {"DB_SYSTEM", "TEST"}});
  }

  // Runs the job with the section and replacement value given; returns what it printed.
  // The job reads %ERRORLEVEL% right after the program, since a CALLed batch file does not
  // hand an errorlevel back everywhere, and stops there unless the run succeeded.
  // `beforeCall` stands on a line of its own before the CALL of the command file.
  ProcessResult RunJob(const std::string& section, const std::string& replParm,
                       const std::string& beforeCall = "rem") {
    std::string call = "\"" + ProgramPath() + "\" " + section + " out.bat Dummy " + replParm;
    return RunBatchJob(WorkDir(), "@echo off\r\n" + call +
                                      "\r\n"
                                      "echo ERRORLEVEL=%ERRORLEVEL%\r\n"
                                      "if not \"%ERRORLEVEL%\"==\"0\" goto end\r\n" +
                                      beforeCall +
                                      "\r\n"
                                      "call out.bat\r\n"
                                      "echo --- Variablen\r\n"
                                      "set KB\r\n"
                                      ":end\r\n");
  }

  TempDir dir_;
  Backend backend_;
};

// Another process that holds `path` open for `holdMs` milliseconds (this test program,
// running only CommandFileHolder): the constructor returns once the file is held.
class FileHolder {
 public:
  FileHolder(const fs::path& path, DWORD holdMs) {
    const fs::path marker = path.native() + L".held";
    fs::remove(marker);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=CommandFileHolder.* --gtest_color=no";
    SetEnvironmentVariableW(L"KERBOLIN_TEST_HOLD_FILE", path.native().c_str());
    SetEnvironmentVariableW(L"KERBOLIN_TEST_HOLD_MS", std::to_wstring(holdMs).c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // none: its report would run into the test's
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process_);
    SetEnvironmentVariableW(L"KERBOLIN_TEST_HOLD_FILE", nullptr);
    SetEnvironmentVariableW(L"KERBOLIN_TEST_HOLD_MS", nullptr);
    if (!started) {
      error_ = "CreateProcessW failed: " + std::to_string(GetLastError());
      return;
    }
    CloseHandle(process_.hThread);
    for (int n = 0; n < 500 && !fs::exists(marker); ++n) {
      if (WaitForSingleObject(process_.hProcess, 20) == WAIT_OBJECT_0) break;
    }
    if (!fs::exists(marker)) error_ = "the holder did not open the file";
  }
  ~FileHolder() {
    if (!process_.hProcess) return;
    // The holder of the refused run would hold on long after the test.
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  bool holding() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  PROCESS_INFORMATION process_ = {};
  std::string error_;
};

const char kFinished[] =
    "Kerbolin: Fertig.\r\n"
    "************************************************************\r\n";

// The variables that `set KB` listed after the marker line: name -> value.
std::map<std::string, std::string> ListedVariables(const std::string& output) {
  std::map<std::string, std::string> variables;
  size_t pos = output.find("--- Variablen\r\n");
  if (pos == std::string::npos) return variables;
  pos += 15;
  while (pos < output.size()) {
    size_t end = output.find("\r\n", pos);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(pos, end - pos);
    size_t equals = line.find('=');
    variables[line.substr(0, equals)] =
        equals == std::string::npos ? "<no '='>" : line.substr(equals + 1);
    pos = end + 2;
  }
  return variables;
}

TEST_P(BatchJobTest, JobGetsExactlyTheFetchedValues) {
  // The key holds a blank: the quotes keep it one argument.
  ProcessResult result = RunJob("WERTE", "\"TEST AG\"");
  std::string head = std::string(kFinished) + "ERRORLEVEL=0\r\n--- Variablen\r\n";
  ASSERT_EQ(result.output.substr(0, head.size()), head) << result.output;
  std::map<std::string, std::string> expected;
  for (const Field& f : Fields()) {
    if (f.seen) expected[f.name] = *f.seen;
  }
  EXPECT_EQ(ListedVariables(result.output), expected) << result.output;
}

// A job that CALLs the command file with delayed expansion on. Wine's command interpreter
// reads a '!' in the delayed phase otherwise than Windows does (it leaves carets alone), so
// here only the values without '!' are compared; the values with '!' are held to Windows'
// documented reading in the command file's unit test.
TEST_P(BatchJobTest, JobWithDelayedExpansionGetsTheValuesWithoutBang) {
  ProcessResult result = RunJob("WERTE", "\"TEST AG\"", "setlocal EnableDelayedExpansion");
  std::string head = std::string(kFinished) + "ERRORLEVEL=0\r\n--- Variablen\r\n";
  ASSERT_EQ(result.output.substr(0, head.size()), head) << result.output;
  std::map<std::string, std::string> expected;
  for (const Field& f : Fields()) {
    if (f.seen && f.seen->find('!') == std::string::npos) expected[f.name] = *f.seen;
  }
  std::map<std::string, std::string> seen = ListedVariables(result.output);
  std::erase_if(seen, [](const auto& variable) {
    return variable.first == "KB14";  // "Achtung!"
  });
  EXPECT_EQ(seen, expected) << result.output;
}

// The command file is held open, without leave to rename over it, by another process, as a
// virus scanner holds a fresh file for a moment: the run waits for it, but not for ever.
TEST_P(BatchJobTest, CommandFileHeldByAnotherProcess) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the database plays no part";
  const std::string old = "@echo off\r\nset KB01=alt\r\n";
  struct Case {
    DWORD holdMs;
    int status;
  } cases[] = {{1200, 0}, {15000, 5}};
  for (const Case& c : cases) {
    WriteFile(WorkDir() / "out.bat", old);
    FileHolder holder(WorkDir() / "out.bat", c.holdMs);
    ASSERT_TRUE(holder.holding()) << holder.error();
    const ULONGLONG start = GetTickCount64();
    ProcessResult result =
        RunProgram(ProgramPath(), {"WERTE", "out.bat", "Dummy", "TEST AG"}, WorkDir());
    const ULONGLONG spent = GetTickCount64() - start;
    EXPECT_EQ(result.exitStatus, c.status) << result.output;
    if (c.status == 0) {
      EXPECT_NE(ReadFile(WorkDir() / "out.bat").find("set KB01=Mueller ^& Soehne"),
                std::string::npos);
    } else {
      EXPECT_EQ(ReadFile(WorkDir() / "out.bat"), old);
      EXPECT_NE(result.output.find("Command-Datei out.bat konnte nicht geschrieben werden"),
                std::string::npos)
          << result.output;
      // About two seconds of retries, and the program's start and query around them.
      EXPECT_GE(spent, 1900u);
      EXPECT_LT(spent, 8000u);
    }
    std::printf("  held %lu ms: status %d after %llu ms\n", static_cast<unsigned long>(c.holdMs),
                result.exitStatus, static_cast<unsigned long long>(spent));
  }
}

// The failing runs: the job sees the status in %ERRORLEVEL%, the program's messages, and an
// older command file stays as it was.
TEST_P(BatchJobTest, FailedRunsReachTheJobsErrorlevel) {
  struct Case {
    const char* why;
    std::function<void()> prepare;
    const char* section;
    std::string output;
  } cases[] = {
      {"missing configuration", [this] { fs::remove(SysConfigPath()); }, "WERTE",
       "ERROR: PELLACORD.INI existiert nichtERRORLEVEL=99\r\n"},
      {"unusable section", [] {}, "FEHLT", "ERRORLEVEL=3\r\n"},
      {"failed connect", [this] { WriteSysConfig(backend_.missing); }, "WERTE",
       "dbConnect fehlgeschlagen \r\n" + backend_.connectFail + "\r\nERRORLEVEL=-1\r\n"},
  };
  for (const Case& c : cases) {
    LayOut();
    c.prepare();
    WriteFile(WorkDir() / "out.bat", "@echo off\r\nset KB01=alt\r\n");
    ProcessResult result = RunJob(c.section, "\"TEST AG\"");
    EXPECT_EQ(result.output, c.output) << c.why;
    EXPECT_EQ(ReadFile(WorkDir() / "out.bat"), "@echo off\r\nset KB01=alt\r\n") << c.why;
  }
}

// Not a test of its own: the process that FileHolder starts, which holds the file
// KERBOLIN_TEST_HOLD_FILE open for KERBOLIN_TEST_HOLD_MS milliseconds.
TEST(CommandFileHolder, HoldsTheFileNamedInTheEnvironment) {
  const std::string path = Env("KERBOLIN_TEST_HOLD_FILE");
  if (path.empty()) GTEST_SKIP() << "started by FileHolder only";
  std::wstring widePath;
  ASSERT_TRUE(Utf8ToWide(path, &widePath));
  // Readers and writers may share it, a rename over it may not (no FILE_SHARE_DELETE).
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WriteFile(fs::path(widePath + L".held"), "");
  Sleep(static_cast<DWORD>(std::stoul(Env("KERBOLIN_TEST_HOLD_MS"))));
  CloseHandle(file);
}

#ifdef KERBOLIN_WITH_SQLITE
INSTANTIATE_TEST_SUITE_P(Backends, BatchJobTest, ::testing::Values("sqlite", "odbc"));
#else
INSTANTIATE_TEST_SUITE_P(Backends, BatchJobTest, ::testing::Values("odbc"));
#endif

}  // namespace
