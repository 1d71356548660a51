#include "driver/text_helpers.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
  std::string input;
  std::string rtrimmed;
  std::string trimmed;
};

TEST(TextHelpersTest, TrimsOnlySpacesAndTabs) {
  const TrimCase cases[] = {
      {"abc  \t", "abc", "abc"},
      {"abc  \n", "abc  \n", "abc  \n"},  // a line feed is no blank
      {" \t \t", "", ""},
      {"", "", ""},
      {"  a b  ", "  a b", "a b"},
      {" x", " x", "x"},
      {"\tinner\tstays\t", "\tinner\tstays", "inner\tstays"},
      {"\r x \r", "\r x \r", "\r x \r"},
  };
  for (const TrimCase& c : cases) {
    std::string r = c.input;
    std::string t = c.input;
    EXPECT_EQ(RTrim(r), c.rtrimmed) << '"' << c.input << '"';
    EXPECT_EQ(Trim(t), c.trimmed) << '"' << c.input << '"';
  }
}

TEST(TextHelpersTest, StrUpperTouchesAsciiLettersOnly) {
  std::string text = "/d az AZ 09 \xe4\xf6\xfc\xdf";
  EXPECT_EQ(StrUpper(text), "/D AZ AZ 09 \xe4\xf6\xfc\xdf");
}

TEST(TextHelpersTest, SubStringCutsAndClips) {
  struct Case {
    int start;
    int length;
    const char* expected;
  } cases[] = {
      {3, 0, "DEFGH"}, {8, 0, ""}, {2, 3, "CDE"}, {6, 5, "GH"}, {-2, 2, "AB"}, {20, 0, ""},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    SubString("ABCDEFGH", c.start, c.length, out);
    EXPECT_EQ(out, c.expected) << c.start << "," << c.length;
  }
  std::string untouched = "keep";
  SubString("ABCDEFGH", 2, -1, untouched);
  EXPECT_EQ(untouched, "keep");
}

TEST(TextHelpersTest, FindCharPosFallsBackToTheLastOccurrence) {
  EXPECT_EQ(FindCharPos(";abc", ';', 1), 0);
  EXPECT_EQ(FindCharPos("abcd;ef", ';', 2), 4);
  EXPECT_EQ(FindCharPos("a;b;c;d", ';', 2), 3);
  EXPECT_EQ(FindCharPos("abc", ';', 1), -1);
  EXPECT_EQ(FindCharPos("", ';', 1), -1);
  EXPECT_EQ(FindCharPos(std::string_view("a\0b", 3), '\0', 1), -1);
}

TEST(TextHelpersTest, ParseDecimalReadsLikeAtoiAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"  -7x", -7},
      {"+3", 3},
      {"abc", 0},
      {"", 0},
      {"\t\n 12", 12},
      {"- 5", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999999", INT32_MIN},
      {"00000000000000000000001", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

}  // namespace
