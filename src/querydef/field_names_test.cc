#include "querydef/field_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::string_literals::operator""s;

// Found by fuzzing: a field name like "/AME" gave the line "set /AME=...", which the
// command interpreter reads as the arithmetic switch /A, and a name starting with a quote
// gives the quoted form, which sets a variable of another name.
TEST(FieldNamesTest, NameStartingWithSwitchQuoteOrSeparatorNamesNoVariable) {
  for (const char* name :
       {"/AME", "/P", "\"NAME", " NAME", "\tNAME", ",NAME", ";NAME", "A=B", "A\x1b"}) {
    EXPECT_FALSE(CanNameVariable(name)) << name;
  }
  for (const char* name : {"NAME", "A/B", "A\"B", "A B", "A;B", "@N", "N&M", "%N%", "\xc4N"}) {
    EXPECT_TRUE(CanNameVariable(name)) << name;
  }
}

// A field named ERRORLEVEL set a variable that hid the job's real error level: after the CALL
// %ERRORLEVEL% stayed 0 even after "exit 7". The other names the command interpreter
// computes, or reads to find programs, are kept for a run and named by the query check.
TEST(FieldNamesTest, ErrorLevelNamesNoVariableAndCmdsOwnNamesAreKnown) {
  for (const char* name : {"ERRORLEVEL", "errorlevel", "ErrorLevel"}) {
    EXPECT_FALSE(CanNameVariable(name)) << name;
    EXPECT_FALSE(IsBatchSpecialName(name)) << name;
  }
  for (const char* name :
       {"CD", "date", "Time", "RANDOM", "CMDCMDLINE", "CMDEXTVERSION", "HIGHESTNUMANODENUMBER",
        "Path", "PATHEXT", "ComSpec", "SystemRoot", "TEMP", "tmp"}) {
    EXPECT_TRUE(CanNameVariable(name)) << name;
    EXPECT_TRUE(IsBatchSpecialName(name)) << name;
  }
  for (const char* name : {"ERRORLEVEL2", "ERRORLEVE", "DATUM", "CDX", "TEMPO", "PATH_", ""}) {
    EXPECT_FALSE(IsBatchSpecialName(name)) << name;
  }
  EXPECT_TRUE(CanNameVariable("ERRORLEVEL2"));
}

TEST(FieldNamesTest, ShellNamesMustBeShellIdentifiers) {
  for (const char* name : {"NAME", "_", "a1", "_X_9", "kunde_nr"}) {
    EXPECT_TRUE(IsShellName(name)) << name;
  }
  for (std::string name :
       {"1A"s, ""s, "A-B"s, "A B"s, "A.B"s, "A$"s, "\xC4RGER"s, "A\0B"s, "A;rm"s, "$(x)"s}) {
    EXPECT_FALSE(IsShellName(name)) << name;
  }
}

// A shell file takes a name only when it is an identifier and the shell gives it no meaning:
// exactly the listed names in their letter case, and every name of a listed family.
TEST(FieldNamesTest, ShellFileTakesIdentifiersTheShellGivesNoMeaning) {
  struct Case {
    const char* name;
    bool special;
    bool takes;
  } cases[] = {
      {"PATH", true, false},       {"path", true, false},      {"Path", false, true},
      {"LD_PRELOAD", true, false}, {"LD_", true, false},       {"LDAP", false, true},
      {"BASH", true, false},       {"BASHFUL", true, false},   {"LC_ALL", true, false},
      {"dis_x", true, false},      {"DIS_X", false, true},     {"_", true, false},
      {"__", false, true},         {"KUNDE_ENV", false, true}, {"A-B", false, false},
      {"", false, false},          {"RANDOMNR", false, true},  {"RANDOM", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsShellSpecialName(c.name), c.special) << c.name;
    EXPECT_EQ(CanNameShellVariable(c.name), c.takes) << c.name;
  }
}

}  // namespace
