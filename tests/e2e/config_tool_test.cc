// End to end: kerbolin-config writes and checks the system configuration file, and kerbolin
// reads what it wrote.
#include "configtool/config_tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "e2e/installation.h"
#include "sysconfig/value_cipher.h"

namespace {

// The exact output of a successful kerbolin run, banner line included; run results are compared to
// it whole, so any extra diagnostic line fails the test.
const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";
// Relative path handed to kerbolin-config as its file argument; messages quote it as given, and it
// names the same file as install_.sysConfigPath(), which the tests read and stat directly.
const char kConfigPath[] = "../../Files/Pellacord.Ini";

// One query section with a single parameter and two fields, written as the DEMO query file; the
// tests that run kerbolin store DB_SYSTEM as DEMO, and check-query reads it as Kerbolin.DEMO.INI.
const char kQuery[] =
    "[KUNDE]\n"
    "SQL001=SELECT name, city FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\n"
    "FELD02=ORT\nFTYP02=TXT\n";

// Each test starts with a fresh installation that has the sample database and the query file but
// no system configuration file; several tests rely on that file being absent.
class ConfigToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateDatabase(SampleDatabaseSql());
    install_.WriteQueryFile(kQuery, "DEMO");
  }

  // kerbolin-config on the installation's configuration file.
  ProcessResult Config(const std::string& command, std::vector<std::string> args,
                       const std::string& input = "") {
    // Puts the command and the configuration path in front, so callers pass only the rest:
    // Config("set", {"NET8", "--value", "x"}) runs set ../../Files/Pellacord.Ini NET8 --value x.
    args.insert(args.begin(), {command, kConfigPath});
    return install_.RunConfig(args, input);
  }

  // Raw bytes of the file, so line ends and untouched records can be compared byte for byte.
  std::string ConfigFile() const { return ReadFile(install_.sysConfigPath()); }

  Installation install_;
};

TEST_F(ConfigToolTest, WritesAConfigurationFromNothingThatKerbolinReads) {
  // The folder does not exist yet, so the first set must create both folder and file.
  ASSERT_FALSE(std::filesystem::exists(install_.root() / "Files"));
  ProcessResult first = Config("set", {"NET8", "--value", "sqlite:firma.db"});
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.output,
            "Datei ../../Files/Pellacord.Ini angelegt\nNET8: neuer Satz 1 (Zeile 1) angehaengt\n");
  // The password comes from standard input, here with the line end a Windows pipe gives.
  EXPECT_EQ(Config("set", {"PASS"}, "geh'eim\r\n").exitStatus, 0);
  ProcessResult schema = Config("set", {"SCHEMA", "--value", "firma;"});
  EXPECT_EQ(schema.output,
            "SCHEMA: neuer Satz 3 (Zeile 5) angehaengt\n"
            "Hinweis: kerbolin laesst das letzte Zeichen weg und nimmt das Schema 'firma'\n");
  // A lone line feed on standard input gives the empty value, stored as one block of zero bytes.
  EXPECT_EQ(Config("set", {"LOGIN"}, "\n").exitStatus, 0);
  EXPECT_EQ(Config("set", {"DB_SYSTEM", "--value", "DEMO"}).exitStatus, 0);

  // Records are numbered 1 to 5 in the order of the sets, and every value is the encryption of the
  // text as given, with the pipe's \r\n removed from the password.
  const std::string expected =
      "[PELLACORD];DATENBANK;\n1;NET8;" + EncryptHexValue("sqlite:firma.db", kConfigKey) +
      "\n[PELLACORD];DATENBANK;\n2;PASS;" + EncryptHexValue("geh'eim", kConfigKey) +
      "\n[PELLACORD];DATENBANK;\n3;SCHEMA;" + EncryptHexValue("firma;", kConfigKey) +
      "\n[PELLACORD];DATENBANK;\n4;LOGIN;" + EncryptHexValue("", kConfigKey) +
      "\n[PELLACORD];DATENBANK;\n5;DB_SYSTEM;" + EncryptHexValue("DEMO", kConfigKey) + "\n";
  EXPECT_EQ(ConfigFile(), expected);
  // A file that holds a password is readable by its owner alone.
  struct stat info;
  ASSERT_EQ(stat(install_.sysConfigPath().c_str(), &info), 0);
  // A file created by set gets mode 0600 whatever the umask.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Customer 1 of the sample database; this only succeeds if kerbolin decrypts NET8 and DB_SYSTEM
  // as written above.
  ProcessResult run = install_.Run({"KUNDE", "out.bat", "Dummy", "1"});
  EXPECT_EQ(run.output, kFinished);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"),
            "@echo off\r\nset NAME=TEST AG\r\nset ORT=Berlin\r\n");

  ProcessResult check = Config("check", {});
  EXPECT_EQ(check.output, "Keine Befunde.\n");
  EXPECT_EQ(check.exitStatus, 0);
  // get prints the decrypted value followed by one line feed.
  ProcessResult get = Config("get", {"PASS"});
  EXPECT_EQ(get.output, "geh'eim\n");
  EXPECT_EQ(get.exitStatus, 0);
}

TEST_F(ConfigToolTest, ReplacingKeepsLineEndsRightsAndEveryOtherByte) {
  install_.WriteSysConfig({{"NET8", "sqlite:fehlt.db"},
                           {"SCHEMA", "MAIN;"},
                           {"LOGIN", "u"},
                           {"PASS", "p"},
                           {"DB_SYSTEM", "DEMO"}},
                          "\r\n");
  // Rights other than 0600, to show that replacing a value keeps the file's existing mode instead
  // of resetting it.
  ASSERT_EQ(chmod(install_.sysConfigPath().c_str(), 0640), 0);
  const std::string before = ConfigFile();
  ProcessResult set = Config("set", {"NET8", "--value", "sqlite:firma.db"});
  EXPECT_EQ(set.output, "NET8: Wert in Satz 1 (Zeile 1) ersetzt\n");
  EXPECT_EQ(set.exitStatus, 0);

  // Both database texts have 15 bytes, so both encrypt to two blocks, 32 hex digits; the expected
  // file is the old one with only that field swapped, \r\n line ends included.
  const std::string oldHex = EncryptHexValue("sqlite:fehlt.db", kConfigKey);
  std::string expected = before;
  expected.replace(expected.find(oldHex), oldHex.size(),
                   EncryptHexValue("sqlite:firma.db", kConfigKey));
  EXPECT_EQ(ConfigFile(), expected);
  struct stat info;
  ASSERT_EQ(stat(install_.sysConfigPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(install_.Run({"KUNDE", "out.bat", "Dummy", "2"}).output, kFinished);
}

// Header "L;S" holds only one ';', which leaves record 1's section empty; such a record answers
// every key, so NET8 is read from record 1 even though its key is PASS.
TEST_F(ConfigToolTest, GetPrintsWhatKerbolinTakesEvenFromATrapRecord) {
  // The first record has an empty section: kerbolin takes it for every key.
  WriteFile(install_.sysConfigPath(),
            "L;S\n1;PASS;" + EncryptHexValue("sqlite:falle.db", kConfigKey) + "\n" +
                "L;S;T\n2;NET8;" + EncryptHexValue("sqlite:firma.db", kConfigKey) + "\n");
  ProcessResult get = Config("get", {"NET8"});
  EXPECT_EQ(get.output, "sqlite:falle.db\n");
  EXPECT_EQ(get.exitStatus, 0);
  EXPECT_EQ(get.errors,
            "kerbolin-config: Hinweis: Satz 1 hat den Schluessel 'PASS', passt aber zu jedem "
            "Schluessel (kerbolin-config check)\n");
  // The /D diagnostics show kerbolin itself reading the same trap value, so get and a run agree.
  ProcessResult run = install_.Run({"KUNDE", "out.bat", "Dummy", "1", "/D"});
  EXPECT_NE(run.output.find("net8     : sqlite:falle.db\n"), std::string::npos) << run.output;

  const std::string file = ConfigFile();
  ProcessResult set = Config("set", {"NET8", "--value", "sqlite:firma.db"});
  // Status 6: set refuses to write NET8 into record 2 while kerbolin would still read record 1,
  // and the file stays unchanged byte for byte.
  EXPECT_EQ(set.exitStatus, 6);
  EXPECT_EQ(set.output, "");
  EXPECT_EQ(set.errors,
            "kerbolin-config: Satz 1 (Zeile 1) passt zu jedem Schluessel, denn seine Sektion "
            "ist leer; kerbolin nimmt ihn fuer NET8. Bitte die Datei berichtigen "
            "(kerbolin-config check).\n");
  EXPECT_EQ(ConfigFile(), file);

  // Four findings give status 3: the trap record and the three keys no record holds; NET8 and PASS
  // exist as keys and are not reported.
  ProcessResult check = Config("check", {});
  EXPECT_EQ(check.exitStatus, 3);
  EXPECT_EQ(check.output,
            "Zeile 1: Satz 1: die Sektion ist leer (weniger als zwei ';' in der ersten Zeile); "
            "kerbolin nimmt diesen Satz fuer jeden Schluessel, der nicht vor ihm steht\n"
            "Datei: kein Satz hat den Schluessel SCHEMA; kerbolin liest dafuer einen leeren "
            "Wert\n"
            "Datei: kein Satz hat den Schluessel LOGIN; kerbolin liest dafuer einen leeren "
            "Wert\n"
            "Datei: kein Satz hat den Schluessel DB_SYSTEM; kerbolin liest dafuer einen leeren "
            "Wert\n"
            "4 Befunde.\n");
}

TEST_F(ConfigToolTest, ListHidesValuesUnlessAskedAndSaysWhichRecordKerbolinTakes) {
  // Record 3 repeats NET8 after record 1, so kerbolin never reads it and its last column shows
  // '-'.
  WriteFile(install_.sysConfigPath(),
            "L;SEC;T\n7;NET8;" + EncryptHexValue("sqlite:firma.db", kConfigKey) + "\n" +
                "L;S;T\n8;PASS;" + EncryptHexValue("a\tb", kConfigKey) + "\n" + "L;;T\n9;NET8;" +
                EncryptHexValue("x", kConfigKey) + "\n");
  ProcessResult list = Config("list", {});
  EXPECT_EQ(list.exitStatus, 0);
  // Laenge is the plaintext length in bytes (15, 3 for "a\tb", 1), and control characters are
  // shown escaped as \t and \n.
  EXPECT_EQ(list.output,
            "Satz  Zeile  Nummer  Sektion  Schluessel  Laenge  kerbolin nimmt ihn fuer\n"
            "   1      1       7  SEC      NET8            15  NET8\n"
            "   2      3       8  S        PASS             3  PASS\n"
            "   3      5       9  ;T\\n     NET8             1  -\n");
  // Only --show adds the value column, again escaped.
  ProcessResult shown = Config("list", {"--show"});
  EXPECT_NE(shown.output.find("PASS             3  PASS                     a\\tb\n"),
            std::string::npos)
      << shown.output;
  EXPECT_EQ(list.output.find("sqlite:firma.db"), std::string::npos);
}

// Status meanings as the cases show them: 1 wrong call, 2 key not found, 3 findings, 4 value not
// storable, 5 file not written, 6 trap record, 99 file missing or unreadable.
TEST_F(ConfigToolTest, StatusesOfRefusalsAndFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string errors;
  } cases[] = {
      {"no command", {}, "", 1, ""},
      {"unknown command",
       {"put", kConfigPath},
       "",
       1,
       "kerbolin-config: unbekannter Befehl put\nHilfe: kerbolin-config --help\n"},
      {"missing key",
       {"set", kConfigPath},
       "",
       1,
       "kerbolin-config: Aufruf: kerbolin-config set DATEI SCHLUESSEL [--value TEXT]\n"
       "Hilfe: kerbolin-config --help\n"},
      {"no value on standard input",
       {"set", kConfigPath, "PASS"},
       "",
       1,
       "kerbolin-config: kein Wert auf der Standardeingabe\nHilfe: kerbolin-config --help\n"},
      {"missing file",
       {"get", kConfigPath, "NET8"},
       "",
       99,
       "kerbolin-config: Datei ../../Files/Pellacord.Ini existiert nicht oder kann nicht "
       "gelesen werden\n"},
      {"zero byte from standard input",
       {"set", kConfigPath, "PASS"},
       std::string("a\0b\n", 4),
       4,
       "kerbolin-config: Wert nicht speicherbar: der Wert enthaelt ein Nullbyte, an dem er "
       "beim Lesen enden wuerde\n"},
      {"value over 96 bytes",
       {"set", kConfigPath, "NET8", "--value", std::string(97, 'n')},
       "",
       4,
       "kerbolin-config: Wert nicht speicherbar: der Wert hat 97 Bytes; ein Wertfeld fasst "
       "200 Zeichen, also hoechstens 96 Bytes\n"},
      // A plain file where the folder should be: nothing can be created there.
      {"unwritable", {"set", "datei/Pellacord.Ini", "NET8", "--value", "x"}, "", 5, ""},
  };
  // A plain file named datei makes datei/Pellacord.Ini impossible to create, which gives the
  // write-failure status 5.
  WriteFile(install_.workDir() / "datei", "kein Ordner");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult result = install_.RunConfig(c.args, c.input);
    EXPECT_EQ(result.exitStatus, c.status);
    if (!c.errors.empty()) {
      EXPECT_EQ(result.errors, c.errors);
    }
    // Every refusal and failure must leave the configuration file uncreated.
    EXPECT_FALSE(std::filesystem::exists(install_.sysConfigPath()));
  }
  // After this set the file holds only NET8, so asking for PASS gives status 2 and prints nothing.
  ProcessResult notFound = install_.RunConfig({"set", kConfigPath, "NET8", "--value", "x"});
  ASSERT_EQ(notFound.exitStatus, 0);
  notFound = Config("get", {"PASS"});
  EXPECT_EQ(notFound.exitStatus, 2);
  EXPECT_EQ(notFound.output, "");
}

// Found by trying it: set through a symbolic link replaced the link with a plain file and
// left the file it named unchanged.
TEST_F(ConfigToolTest, SetThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  // The real file lies outside the Files folder and is created by an ordinary set on its absolute
  // path.
  const std::filesystem::path real = install_.root() / "echt" / "Pellacord.Ini";
  ASSERT_EQ(install_.RunConfig({"set", real.string(), "NET8", "--value", "alt"}).exitStatus, 0);
  std::filesystem::create_directories(install_.sysConfigPath().parent_path());
  // A relative link, resolved from the Files folder to the real file.
  std::filesystem::create_symlink("../echt/Pellacord.Ini", install_.sysConfigPath());

  ProcessResult set = Config("set", {"NET8", "--value", "sqlite:firma.db"});
  EXPECT_EQ(set.exitStatus, 0) << set.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(install_.sysConfigPath()));
  ProcessResult get = install_.RunConfig({"get", real.string(), "NET8"});
  EXPECT_EQ(get.output, "sqlite:firma.db\n");
  // A link that names a missing file gets that file; a circle of links is refused.
  std::filesystem::remove(real);
  EXPECT_EQ(Config("set", {"LOGIN", "--value", "x"}).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(real));
  std::filesystem::remove(real);
  // The link names itself, so resolving it never ends; set refuses with status 99 and leaves the
  // link in place.
  std::filesystem::create_symlink("Pellacord.Ini", real);
  ProcessResult circle = Config("set", {"LOGIN", "--value", "x"});
  EXPECT_EQ(circle.exitStatus, 99);
  EXPECT_TRUE(std::filesystem::is_symlink(real));
}

// Found by trying it: 16 sets of different keys at one moment kept 4 of them, each ending
// with status 0. The sets now take turns.
TEST_F(ConfigToolTest, ConcurrentSetsOfDifferentKeysAllLand) {
  // Sixteen background processes, each setting a different key, all started at once and their
  // output discarded.
  std::string script;
  for (int n = 1; n <= 16; ++n) {
    script += std::string("'") + KERBOLIN_CONFIG_EXE + "' set " + kConfigPath + " KEY" +
              std::to_string(n) + " --value wert" + std::to_string(n) + " >/dev/null & ";
  }
  // Waits for every job and exits 1 if any of them failed, so a lost set also shows in its status.
  script += "fail=0; for job in $(jobs -p); do wait $job || fail=1; done; exit $fail";
  ProcessResult all = install_.RunShell(script);
  EXPECT_EQ(all.exitStatus, 0) << all.errors;
  // Every key must be present afterwards with its own value, none overwritten by a concurrent set.
  for (int n = 1; n <= 16; ++n) {
    ProcessResult get = Config("get", {"KEY" + std::to_string(n)});
    EXPECT_EQ(get.output, "wert" + std::to_string(n) + "\n") << "KEY" << n;
  }
}

// A lock held beyond the wait ends set with the write-failure status and a message; the
// file stays as it was.
TEST_F(ConfigToolTest, LockHeldTooLongEndsSetWithStatusFive) {
  // This first set creates the file and its lock file; the open below has no O_CREAT and needs the
  // lock file to exist.
  ASSERT_EQ(Config("set", {"NET8", "--value", "alt"}).exitStatus, 0);
  const std::string before = ConfigFile();
  const std::filesystem::path lockPath = install_.sysConfigPath().parent_path() / kConfigLockName;
  const int fd = open(lockPath.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The test holds the exclusive lock for the whole set call and releases it only after set has
  // returned.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ProcessResult set = Config("set", {"NET8", "--value", "neu"});
  close(fd);
  EXPECT_EQ(set.exitStatus, 5);
  EXPECT_EQ(set.errors,
            "kerbolin-config: Datei ../../Files/Pellacord.Ini nicht geschrieben: ein "
            "anderer Aufruf haelt die Sperre ../../Files/" +
                std::string(kConfigLockName) + " laenger als 5 Sekunden\n");
  EXPECT_EQ(ConfigFile(), before);
}

// A FIFO in place of the lock file held set in its open for good, before the wait began; a
// directory there is no lock either. Both end set at once with the write-failure status.
TEST_F(ConfigToolTest, LockFileThatIsNoRegularFileEndsSetAtOnce) {
  ASSERT_EQ(Config("set", {"NET8", "--value", "alt"}).exitStatus, 0);
  const std::string before = ConfigFile();
  const std::filesystem::path lockPath = install_.sysConfigPath().parent_path() / kConfigLockName;
  for (const char* kind : {"fifo", "directory"}) {
    SCOPED_TRACE(kind);
    // Clears whatever the previous kind left at the lock path.
    std::filesystem::remove_all(lockPath);
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(lockPath.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(lockPath);
    }
    // Should set wait in the open after all, a writer frees it after 6 seconds, so that the
    // test fails on the time instead of hanging.
    std::atomic<bool> done{false};
    // From 6 seconds on, a non-blocking open for writing would release a reader blocked opening
    // the FIFO; on a directory the open fails and nothing happens.
    std::thread writer([&] {
      const auto freeAt = std::chrono::steady_clock::now() + std::chrono::seconds(6);
      while (!done.load()) {
        if (std::chrono::steady_clock::now() >= freeAt) {
          const int fd = open(lockPath.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    const auto start = std::chrono::steady_clock::now();
    ProcessResult set = Config("set", {"NET8", "--value", "neu"});
    const auto took = std::chrono::steady_clock::now() - start;
    // Stops the writer loop; joining before the next kind keeps two threads off the same path.
    done.store(true);
    writer.join();
    EXPECT_EQ(set.exitStatus, 5);
    EXPECT_EQ(set.errors,
              "kerbolin-config: Datei ../../Files/Pellacord.Ini nicht geschrieben: Sperre "
              "../../Files/" +
                  std::string(kConfigLockName) + " ist keine gewoehnliche Datei\n");
    // Under 4 seconds lies below both the 5-second lock wait and the writer's 6-second release, so
    // neither can have ended set.
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(ConfigFile(), before);
  }
}

TEST_F(ConfigToolTest, HelpHasTheCommandsExamplesAndStatuses) {
  ProcessResult help = install_.RunConfig({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* part :
       {"kerbolin-config set   DATEI SCHLUESSEL [--value TEXT]\n", "Beispiele:\n",
        "kerbolin-config set ../../Files/Pellacord.Ini NET8 --value sqlite:firma.db\n",
        "  99  Datei fehlt oder kann nicht gelesen werden\n"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part;
  }
  // No arguments print the same help text as --help.
  EXPECT_EQ(install_.RunConfig({}).output, help.output);
}

// check-query reads the query definition file of a job's working folder as a run reads it.
TEST_F(ConfigToolTest, CheckQueryNamesWhatTheRunWouldReadOtherwise) {
  // The file name is taken from the working folder; a note (Hinweis) is printed but not counted,
  // so the status stays 0.
  ProcessResult clean = install_.RunConfig({"check-query", "Kerbolin.DEMO.INI"});
  EXPECT_EQ(clean.exitStatus, 0);
  EXPECT_EQ(clean.output,
            "[KUNDE] Hinweis: $parm01 steht 1 Mal in der Anweisung; der Wert darf hoechstens "
            "2003 Zeichen haben\n"
            "Keine Befunde.\n");

  // FELD04 and FTYP04 follow a gap at 03; the lower-case section argument still selects [KUNDE],
  // and the two gaps give status 3.
  install_.WriteQueryFile(std::string(kQuery) + "FELD04=REST\nFTYP04=CHR\n", "DEMO");
  ProcessResult faults = install_.RunConfig({"check-query", "Kerbolin.DEMO.INI", "kunde"});
  EXPECT_EQ(faults.exitStatus, 3);
  EXPECT_EQ(faults.output,
            "[KUNDE] FELD03: fehlt; dahinter liest kerbolin FELD04 nicht\n"
            "[KUNDE] FTYP03: fehlt; dahinter liest kerbolin FTYP04 nicht\n"
            "[KUNDE] Hinweis: $parm01 steht 1 Mal in der Anweisung; der Wert darf hoechstens "
            "2003 Zeichen haben\n"
            "2 Befunde.\n");

  ProcessResult missing = install_.RunConfig({"check-query", "Kerbolin.NONE.INI"});
  // A missing query file gives the same status 99 as a missing configuration file.
  EXPECT_EQ(missing.exitStatus, 99);
  EXPECT_EQ(missing.errors,
            "kerbolin-config: Datei Kerbolin.NONE.INI existiert nicht oder kann nicht gelesen "
            "werden\n");
}

}  // namespace
