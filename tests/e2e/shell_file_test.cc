// End to end: a command file whose name ends in ".sh" is a POSIX shell file, and a real
// shell that sources it gets every value byte for byte.
#include "output/shell_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "querydef/field_names.h"

namespace {

const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";

const char kAwkwardValues[] =
    "CREATE TABLE werte (id INTEGER, a TEXT, b TEXT);\n"
    "INSERT INTO werte VALUES (1, 'O''Neill & \"Soehne\" $HOME `id` $(id) \\ 100% !x *', "
    "'  zwei' || char(13, 10) || 'Zeilen' || char(26) || '  ');\n"
    "INSERT INTO werte VALUES (3, '''', '');\n"
    "INSERT INTO werte VALUES (4, 'a[$(touch pwned)]', '$(touch pwned)`touch pwned`');\n";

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

// The shells a job may source the file with: bash, dash, mksh and zsh (scripts/test.sh
// installs them); under CI a missing one is a failure, elsewhere it is left out.
std::vector<std::string> JobShells() {
  std::vector<std::string> shells;
  for (const char* name : {"bash", "dash", "mksh", "zsh"}) {
    std::string found;
    for (const char* dir : {"/bin/", "/usr/bin/"}) {
      if (found.empty() && std::filesystem::exists(std::string(dir) + name))
        found = dir + std::string(name);
    }
    if (!found.empty()) {
      shells.push_back(found);
    } else if (std::getenv("CI") != nullptr) {
      ADD_FAILURE() << name << " is not installed";
    }
  }
  return shells;
}

// The variables `shell` has set by itself when it starts with an empty environment, zsh with
// the modules a user's setup commonly loads.
std::vector<std::string> VariablesOf(const std::string& shell, const std::filesystem::path& dir) {
  const std::string base = std::filesystem::path(shell).filename().string();
  std::vector<std::string> args = {"-i", shell, "-c"};
  if (base == "bash") args.push_back("compgen -v");
  if (base == "dash") args.push_back("set");
  if (base == "mksh") args.push_back("typeset +");
  if (base == "zsh") {
    args = {"-i", shell, "-f", "-c",
            "zmodload zsh/datetime zsh/mapfile zsh/system zsh/langinfo zsh/terminfo "
            "zsh/parameter 2>/dev/null; print -l ${(k)parameters}"};
  }
  const ProcessResult listing = RunProgram("/usr/bin/env", args, dir);
  EXPECT_EQ(listing.exitStatus, 0) << shell << listing.errors;
  std::vector<std::string> names;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    // dash lists NAME='value' (a value may run over several lines); mksh "typeset -i NAME".
    if (base == "dash") line = line.substr(0, line.find('='));
    if (base == "mksh") line = line.substr(line.rfind(' ') + 1);
    if (IsShellName(line)) names.push_back(line);
  }
  EXPECT_GT(names.size(), 5u) << shell << " listed " << listing.output;
  return names;
}

TEST_F(ShellFileTest, EveryVariableAShellSetsItselfIsRefusedAsAFieldName) {
  for (const std::string& shell : JobShells()) {
    for (const std::string& name : VariablesOf(shell, install_.workDir())) {
      EXPECT_TRUE(IsShellSpecialName(name)) << shell << " sets " << name;
    }
  }
}

// A value that runs a command where bash or mksh read the name as arithmetic, or as PS4
// under "set -x", and names that load code into later shells or into the programs the job
// starts (perl, python, node, java, the C library): the run refuses the name before
// anything is written.
TEST_F(ShellFileTest, NamesTheShellReadsItselfStopTheRun) {
  const std::string names =
      "RANDOM SECONDS OPTIND LINES COLUMNS HISTCMD PS4 BASH_ENV ENV PROMPT_COMMAND IFS PATH "
      "LD_PRELOAD SRANDOM TMOUT LINENO UID EUID PPID ZDOTDIR PERL5OPT PYTHONSTARTUP "
      "NODE_OPTIONS GLIBC_TUNABLES GCONV_PATH JAVA_TOOL_OPTIONS";
  std::istringstream words(names);
  for (std::string name; words >> name;) {
    SCOPED_TRACE(name);
    install_.WriteQueryFile(std::string("[S]\nSQL001=SELECT a FROM werte WHERE id = $parm01\n") +
                            "FELD01=" + name + "\nFTYP01=CHAR\n");
    WriteFile(install_.workDir() / "werte.sh", "old");
    ProcessResult run = install_.Run({"S", "werte.sh", "Dummy", "4"});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.output, "Ungueltiger Feldname fuer eine Shell-Datei in FELD01: '" +
                              std::string(name) + "'\n");
    EXPECT_EQ(File("werte.sh"), "old");
  }
}

// One query file serves both command files: ERRORLEVEL, refused for the batch file, is
// refused for the shell file too, before anything is written.
TEST_F(ShellFileTest, ErrorLevelStopsTheRunToo) {
  install_.WriteQueryFile(
      "[S]\nSQL001=SELECT a FROM werte WHERE id = $parm01\n"
      "FELD01=ERRORLEVEL\nFTYP01=CHAR\n");
  WriteFile(install_.workDir() / "werte.sh", "old");
  ProcessResult run = install_.Run({"S", "werte.sh", "Dummy", "4"});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.output, "Ungueltiger Feldname in FELD01: 'ERRORLEVEL'\n");
  EXPECT_EQ(File("werte.sh"), "old");
}

// Every shell a job may use reads the file's values as text, also with tracing on.
TEST_F(ShellFileTest, EveryShellTakesCommandSubstitutionsInValuesAsText) {
  ProcessResult run = install_.Run({"W", "werte.sh", "Dummy", "4"});
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  for (const std::string& shell : JobShells()) {
    SCOPED_TRACE(shell);
    const ProcessResult sourced =
        RunProgram(shell, {"-c", "set -x; . ./werte.sh; set +x; printf '[%s]' \"$A\" \"$B\""},
                   install_.workDir());
    EXPECT_EQ(sourced.exitStatus, 0) << sourced.errors;
    EXPECT_EQ(sourced.output, "[a[$(touch pwned)]][$(touch pwned)`touch pwned`]");
    EXPECT_FALSE(std::filesystem::exists(install_.workDir() / "pwned"));
  }
}

}  // namespace
