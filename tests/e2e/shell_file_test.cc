// End to end: a command file whose name ends in ".sh" is a POSIX shell file, and a real
// shell that sources it gets every value byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "e2e/installation.h"

namespace {

const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";

const char kAwkwardValues[] =
    "CREATE TABLE werte (id INTEGER, a TEXT, b TEXT);\n"
    "INSERT INTO werte VALUES (1, 'O''Neill & \"Soehne\" $HOME `id` $(id) \\ 100% !x *', "
    "'  zwei' || char(13, 10) || 'Zeilen' || char(26) || '  ');\n"
    "INSERT INTO werte VALUES (3, '''', '');\n";

const char kSection[] =
    "[W]\n"
    "SQL001=SELECT a, b, b FROM werte WHERE id = $parm01\n"
    "FELD01=A\nFTYP01=CHAR\n"
    "FELD02=B\nFTYP02=CHAR\n"
    "FELD03=b_roh\nFTYP03=VALUE\n"
    "[NAME]\n"
    "SQL001=SELECT a FROM werte WHERE id = $parm01\n"
    "FELD01=A-B\nFTYP01=CHAR\n";

class ShellFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateDatabase(kAwkwardValues);
    install_.WriteSqliteConfig();
    install_.WriteQueryFile(kSection);
  }

  std::string File(const char* name) const { return ReadFile(install_.workDir() / name); }

  Installation install_;
};

TEST_F(ShellFileTest, ASourcingShellGetsEveryValueExactly) {
  ProcessResult run = install_.Run({"W", "werte.sh", "Dummy", "1"});
  EXPECT_EQ(run.output, kFinished);
  EXPECT_EQ(run.exitStatus, 0);
  const std::string a = "O'\\''Neill & \"Soehne\" $HOME `id` $(id) \\ 100% !x *";
  const std::string b = "zwei\r\nZeilen\x1a";
  std::string raw = "  " + b + "  ";
  raw.resize(100, ' ');
  EXPECT_EQ(File("werte.sh"),
            "A='" + a + "'\nB='" + b + "'\nb_roh='" + raw + "'\nexport A B b_roh\n");

  // A child of the sourcing shell sees the variables too: they are exported.
  ProcessResult shell =
      install_.RunShell(". ./werte.sh && exec sh -c 'printf \"[%s]\\n\" \"$A\" \"$B\" \"$b_roh\"'");
  EXPECT_EQ(shell.exitStatus, 0) << shell.errors;
  EXPECT_EQ(shell.output,
            "[O'Neill & \"Soehne\" $HOME `id` $(id) \\ 100% !x *]\n[" + b + "]\n[" + raw + "]\n");

  ProcessResult quotes = install_.Run({"W", "werte.sh", "Dummy", "3"});
  EXPECT_EQ(quotes.exitStatus, 0);
  EXPECT_EQ(install_.RunShell(". ./werte.sh && printf '[%s]' \"$A\" \"$B\"").output, "['][]");
}

// A value never reaches the writer with a zero byte in it: the fetched row's slot ends at
// the first one. The writer's own refusal of it is tested beside the writer.
TEST_F(ShellFileTest, ABadNameStopsTheRunAndLeavesTheOldFile) {
  WriteFile(install_.workDir() / "werte.sh", "old");
  ProcessResult name = install_.Run({"NAME", "werte.sh", "Dummy", "1"});
  EXPECT_EQ(name.exitStatus, 3);
  EXPECT_EQ(name.output, "Ungueltiger Feldname fuer eine Shell-Datei in FELD01: 'A-B'\n");
  EXPECT_EQ(File("werte.sh"), "old");

  // The same section still gives a batch file: a batch variable may hold a '-'.
  ProcessResult batch = install_.Run({"NAME", "werte.bat", "Dummy", "3"});
  EXPECT_EQ(batch.exitStatus, 0);
  EXPECT_EQ(File("werte.bat"), "@echo off\r\nset A-B='\r\n");
}

TEST_F(ShellFileTest, EveryOtherNameStillGetsTheBatchFile) {
  for (const char* name : {"WERTE.SH", "werte.sh.bat", "werte.shx"}) {
    SCOPED_TRACE(name);
    ProcessResult run = install_.Run({"W", name, "Dummy", "3"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(File(name),
              "@echo off\r\nset A='\r\nset B=\r\nset b_roh=" + std::string(100, ' ') + "\r\n");
  }
}

}  // namespace
