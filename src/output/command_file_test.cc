/*
 * Tests that only an exact ".sh" ending picks the shell row, and that a run and check-query judge
 * each field name alike, row by row. NameFindings wraps one name in a one-field query file, runs
 * CheckQueryFile over it and collects the finding texts. Holds matches those texts exactly. For
 * each row and name, the agreement test resets runState and writes a command file into a fresh
 * temporary directory. It then compares the run's status with what the findings predict.
 */
#include "output/command_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configtool/query_check.h"
#include "driver/run_state.h"
#include "platform/profile_text.h"
#include "test_support.h"

namespace {

TEST(CommandFileFormatTest, OnlyANameEndingInDotShChoosesTheShellFile) {
  for (const char* name : {"out.sh", "/tmp/job/werte.sh", ".sh"}) {
    EXPECT_EQ(CommandFileFormatFor(name).suffix, ".sh") << name;
  }
  // Letter case, a trailing blank, a longer ending or the empty name all fall to the empty-suffix
  // row.
  for (const char* name : {"out.bat", "out.SH", "out.sh.bat", "outsh", "sh", "out.sh ", ""}) {
    EXPECT_EQ(CommandFileFormatFor(name).suffix, "") << name;
  }
}

// The names check-query says of `name` in a section of one field, each finding's text.
std::vector<std::string> NameFindings(const std::string& name) {
  // The section Q holds one statement and one field of type CHAR. The reader serves its sections
  // from this same text.
  const std::string text = "[Q]\nSQL001=SELECT a\nFELD01=" + name + "\nFTYP01=CHAR\n";
  const SectionReader reader = [&](const std::string& section) {
    return OpenTextProfileSection(text, section);
  };
  std::vector<std::string> findings;
  for (const QueryFinding& f : CheckQueryFile(text, reader, nullptr)) findings.push_back(f.text);
  return findings;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// The run and check-query walk the same rows: for every kind of command file, a run refuses
// exactly the names that check-query says it refuses, and check-query names the special ones
// a run keeps.
TEST(CommandFileFormatTest, RunAndCheckQueryAgreeOnEveryRow) {
  const char* names[] = {"KUNDE",      "ort_2",       "_x",   "A-B",  "1A",
                         "ERRORLEVEL", "ErrorLevel",  "PATH", "Date", "PERL5OPT",
                         "ZDOTDIR",    "K\xc3\x96LN", "A B",  "x=y"};
  for (const CommandFileFormat& format : kCommandFileFormats) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(format.suffix) + " " + name);
      const std::vector<std::string> findings = NameFindings(name);
      // A finding is the quoted name followed by the row's text. For "A-B" and the ".sh" row it
      // reads "'A-B' kann keine Variable einer Shell-Datei (.sh) benennen".
      const bool refusedByCheck =
          Holds(findings, "'" + std::string(name) + "'" + std::string(format.refusedText)) ||
          (format.refusesSpecialNames &&
           Holds(findings, "'" + std::string(name) + "'" + std::string(format.specialText)));
      const bool namedSpecial =
          Holds(findings, "'" + std::string(name) + "'" + std::string(format.specialText));
      // A name counts as special only when the row can name it at all.
      EXPECT_EQ(namedSpecial, format.canName(name) && format.isSpecialName(name));

      TempDir dir;
      // A fresh RunState keeps the previous iteration's names and values out of this write.
      runState = RunState();
      // The file's name ends in the row's own suffix, so WriteBatFile picks the same row: "out"
      // for the empty suffix, "out.sh" for ".sh".
      runState.cmdFileName = (dir.path() / ("out" + std::string(format.suffix))).string();
      runState.fieldNames[0] = name;
      runState.fieldTypes[0] = "CHAR";
      runState.fieldValues[0] = "wert";
      const int status = WriteBatFile();
      // A refusal must end with exactly status 3, and any other nonzero status fails both checks.
      EXPECT_EQ(status == 3, refusedByCheck) << "status " << status;
      EXPECT_EQ(status == 0, !refusedByCheck) << "status " << status;
      EXPECT_EQ(status == 0, FormatTakesName(format, name));
    }
  }
}

}  // namespace
