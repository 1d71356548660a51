#include "querydef/query_definition.h"

#include <gtest/gtest.h>

#include "driver/run_state.h"
#include "test_support.h"

namespace {

TEST(SubstitutePlaceholderTest, ReplacesLeftToRightAndNeverRescans) {
  struct Case {
    const char* statement;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"a=$parm01 OR b=$parm01", "X", "a=X OR b=X"},
      {"$parm01$parm01", "longer value", "longer valuelonger value"},
      {"$parm01$parm01", "1234567", "12345671234567"},
      {"id=$parm012", "7", "id=72"},
      {"id=$PARM01", "7", "id=$PARM01"},
      {"x='$parm01'", "$parm01", "x='$parm01'"},
      {"x='$parm01' y=$parm01", "", "x='' y="},
      {"no placeholder", "7", "no placeholder"},
      {"$parm0$parm01", "1", "$parm01"},
  };
  for (const auto& c : cases) {
    std::string statement = c.statement;
    EXPECT_TRUE(SubstitutePlaceholder(statement, c.replacement, 2049));
    EXPECT_EQ(statement, c.expected) << c.statement;
  }
}

TEST(SubstitutePlaceholderTest, StopsAtTheLimit) {
  std::string statement = "$parm01";
  EXPECT_TRUE(SubstitutePlaceholder(statement, std::string(10, 'v'), 10));
  statement = "$parm01";
  EXPECT_FALSE(SubstitutePlaceholder(statement, std::string(11, 'v'), 10));
  // The limit counts characters: ten umlauts (20 bytes) fit ten characters, eleven do not.
  std::string umlauts;
  for (int i = 0; i < 10; ++i) umlauts += "\xc3\xb6";
  statement = "$parm01";
  EXPECT_TRUE(SubstitutePlaceholder(statement, umlauts, 10));
  EXPECT_EQ(statement, umlauts);
  statement = "$parm01";
  EXPECT_FALSE(SubstitutePlaceholder(statement, umlauts + "\xc3\xb6", 10));
  // Many placeholders and a long value never grow the text far beyond the limit.
  statement.clear();
  for (int i = 0; i < 250; ++i) statement += "$parm01";
  EXPECT_FALSE(SubstitutePlaceholder(statement, std::string(100000, 'v'), 2049));
  EXPECT_LT(statement.size(), 200000u);
}

// Found by fuzzing: a text over the limit that substitution brings below it was refused,
// because the limit was tested before every replacement, also when the text shrank.
TEST(SubstitutePlaceholderTest, ShrinkingSubstitutionIsJudgedByItsResult) {
  std::string statement = "$parm01$parm01da$pa$parm01$parm01rm00";
  EXPECT_TRUE(SubstitutePlaceholder(statement, "", 16));
  EXPECT_EQ(statement, "da$parm00");
  statement = "$parm01$parm01$parm01";
  EXPECT_TRUE(SubstitutePlaceholder(statement, "1234567", 21));
  statement = "$parm01$parm01$parm01";
  EXPECT_FALSE(SubstitutePlaceholder(statement, "12", 5));
}

// Runs GetIniValues on a query file written into a temporary working directory.
class GetIniValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    runState = RunState();
    runState.dbSystem = "UNIT";
    runState.replParm = "42";
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  int Read(const std::string& fileText, const std::string& section = "Q") {
    WriteFile(dir_.path() / "Kerbolin.UNIT.INI", fileText);
    return GetIniValues(section);
  }

  TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(GetIniValuesTest, JoinsLinesWithBlanksAndReadsEachFamilyToItsFirstGap) {
  ASSERT_EQ(Read("[Q]\nSQL001=SELECT a\nSQL002=FROM t WHERE id=$parm01\nSQL004=never\n"
                 "FELD01=A\nFELD02=B\nFELD04=D\nFTYP01=CHAR\nFLEN01=12\nFLEN02=abc\n"
                 "FLEN03=-4\n"),
            0);
  EXPECT_EQ(runState.sqlText, " SELECT a FROM t WHERE id=42 ");
  EXPECT_EQ(runState.fieldNames[0], "A");
  EXPECT_EQ(runState.fieldNames[1], "B");
  EXPECT_EQ(runState.fieldNames[2], "");
  EXPECT_EQ(runState.fieldNames[3], "");
  EXPECT_EQ(runState.fieldTypes[0], "CHAR");
  EXPECT_EQ(runState.fieldTypes[1], "");
  EXPECT_EQ(runState.fieldLengths[0], 12);
  EXPECT_EQ(runState.fieldLengths[1], 0);
  EXPECT_EQ(runState.fieldLengths[2], -4);
}

TEST_F(GetIniValuesTest, CutsLinesAt199AndFieldValuesAt29) {
  std::string longLine(250, 'L');
  std::string longName(40, 'N');
  ASSERT_EQ(Read("[Q]\nSQL001=" + longLine + "\nFELD01=" + longName + "\nFTYP01=VALUEVALUE\n"), 0);
  EXPECT_EQ(runState.sqlText, " " + std::string(199, 'L') + " ");
  EXPECT_EQ(runState.fieldNames[0], std::string(29, 'N'));
  // A tag longer than the known ones is kept whole and so matches none of them.
  EXPECT_EQ(runState.fieldTypes[0], "VALUEVALUE");
}

// The cuts count characters and keep whole ones: a line of umlauts keeps 199 of them (398
// bytes), a name 29, and a character of four bytes is never split.
TEST_F(GetIniValuesTest, CutsCountCharactersNotBytes) {
  auto repeat = [](const std::string& c, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += c;
    return text;
  };
  const std::string ae = "\xc3\xa4", smile = "\xf0\x9f\x98\x80";
  ASSERT_EQ(Read("[Q]\nSQL001=" + repeat(ae, 250) + "\nSQL002=x" + repeat(smile, 250) +
                 "\nFELD01=" + repeat(ae, 40) + "\nFTYP01=CHAR\n"),
            0);
  EXPECT_EQ(runState.sqlText, " " + repeat(ae, 199) + " x" + repeat(smile, 198) + " ");
  EXPECT_EQ(runState.fieldNames[0], repeat(ae, 29));
}

TEST_F(GetIniValuesTest, ClearsWhatAnEarlierReadLeft) {
  ASSERT_EQ(Read("[Q]\nSQL001=SELECT 1\nFELD01=A\nFELD02=B\nFTYP01=CHAR\nFTYP02=TXT\n"), 0);
  EXPECT_EQ(Read("[Q]\nSQL001=SELECT 1\n"), 3);
  EXPECT_EQ(runState.fieldNames[1], "");
  EXPECT_EQ(runState.fieldTypes[1], "");
}

TEST_F(GetIniValuesTest, MissingFileOrSectionIsAnUnusableSection) {
  EXPECT_EQ(GetIniValues("Q"), 3);
  EXPECT_EQ(Read("[Other]\nSQL001=SELECT 1\nFELD01=A\nFTYP01=CHAR\n"), 3);
  EXPECT_EQ(runState.sqlText, " ");
}

TEST_F(GetIniValuesTest, StatementOfExactly2049CharactersFits) {
  // One blank, the line, one blank: lines of 199 characters add 200 each.
  std::string file = "[Q]\n";
  for (int n = 1; n <= 10; ++n) {
    char key[8];
    std::snprintf(key, sizeof key, "SQL%03d", n);
    file += std::string(key) + "=" + std::string(199, 'x') + "\n";
  }
  file += "SQL011=" + std::string(47, 'y') + "\nFELD01=A\nFTYP01=CHAR\n";
  ASSERT_EQ(Read(file), 0);
  EXPECT_EQ(runState.sqlText.size(), 2049u);
  // The same in umlauts: 2049 characters in more than 4000 bytes.
  std::string umlautFile = file;
  for (size_t at; (at = umlautFile.find('x')) != std::string::npos;) {
    umlautFile.replace(at, 1, "\xc3\xbc");
  }
  ASSERT_EQ(Read(umlautFile), 0);
  EXPECT_GT(runState.sqlText.size(), 4000u);
  file.replace(file.find(std::string(47, 'y')), 47, std::string(48, 'y'));
  EXPECT_EQ(Read(file), 3);
}

}  // namespace
