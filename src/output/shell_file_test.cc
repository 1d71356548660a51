/*
 * Tests the shell file's quoting, its layout of assignments and one export line, the order in
 * which faults are found, and the refusal of names the shell gives a meaning. The fixture sets two
 * fields: NAME with a value holding a single quote, and ORT with an empty value.
 */
#include "output/shell_file.h"

#include <gtest/gtest.h>

#include "driver/run_state.h"

namespace {

using std::string_literals::operator""s;

TEST(ShellFileTest, QuotesEverythingButTheSingleQuoteAsItIs) {
  struct Case {
    std::string value;
    std::string quoted;
  } cases[] = {
      {"", "''"},
      {"TEST AG", "'TEST AG'"},
      {"O'Neill", "'O'\\''Neill'"},
      {"''", "''\\'''\\'''"},
      {"$HOME `id` $(id) \\n \"x\" !1 *", "'$HOME `id` $(id) \\n \"x\" !1 *'"},
      {"zwei\nZeilen\r\x1a", "'zwei\nZeilen\r\x1a'"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteForShell(c.value), c.quoted) << c.value;
}

class BuildShellFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runState = RunState();
    runState.fieldNames[0] = "NAME";
    runState.fieldNames[1] = "ORT";
    runState.fieldValues[0] = "Mueller's";
    runState.fieldValues[1] = "";
  }
};

TEST_F(BuildShellFileTest, WritesOneAssignmentPerFieldThenTheExports) {
  std::string content;
  int bad = -1;
  EXPECT_EQ(BuildShellFile(2, &content, &bad), ShellFault::kNone);
  // The empty value becomes ''. Both names follow one export, in field order.
  EXPECT_EQ(content, "NAME='Mueller'\\''s'\nORT=''\nexport NAME ORT\n");
}

TEST_F(BuildShellFileTest, StopsAtABadNameBeforeAnyValueAndAtAZeroByte) {
  std::string content;
  int bad = -1;
  // Field 0 holds a zero byte and field 1 a bad name, yet the name fault at index 1 is reported,
  // so names are checked first.
  runState.fieldValues[0] = "a\0b"s;
  runState.fieldNames[1] = "ORT-2";
  EXPECT_EQ(BuildShellFile(2, &content, &bad), ShellFault::kBadName);
  EXPECT_EQ(bad, 1);
  runState.fieldNames[1] = "ORT";
  EXPECT_EQ(BuildShellFile(2, &content, &bad), ShellFault::kZeroByte);
  EXPECT_EQ(bad, 0);
}

// A field named like a variable the shell reads itself would run a fetched value as code
// (bash evaluates RANDOM='a[$(cmd)]' as arithmetic, and PS4 under "set -x") or load code
// into the job's later programs (BASH_ENV, ENV, LD_PRELOAD).
TEST_F(BuildShellFileTest, RefusesNamesTheShellGivesAMeaning) {
  for (const char* name : {"RANDOM", "SECONDS", "OPTIND", "LINES", "COLUMNS", "HISTCMD", "PS4",
                           "BASH_ENV", "ENV", "PATH", "IFS", "LD_PRELOAD", "UID", "path", "_"}) {
    runState.fieldNames[1] = name;
    std::string content;
    int bad = -1;
    EXPECT_EQ(BuildShellFile(2, &content, &bad), ShellFault::kBadName) << name;
    EXPECT_EQ(bad, 1) << name;
  }
  // Names that merely contain or resemble a special one are accepted.
  for (const char* name : {"Path", "RANDOMNR", "KUNDE_ENV", "LOGIN", "ORT"}) {
    runState.fieldNames[1] = name;
    std::string content;
    int bad = -1;
    EXPECT_EQ(BuildShellFile(2, &content, &bad), ShellFault::kNone) << name;
  }
}

}  // namespace
