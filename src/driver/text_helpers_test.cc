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

// Characters are UTF-8 sequences; a byte that starts or continues no well-formed sequence is a
// character of its own, so that text which is not UTF-8 keeps all its bytes.
TEST(TextHelpersTest, CountsAndCutsWholeCharacters) {
  struct Case {
    std::string text;
    size_t chars;
    size_t cutAfterTwo;  // bytes of the first two characters
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 2},
      {"\xc3\xa4\xc3\xb6\xc3\xbc", 3, 4},     // äöü
      {"\xe2\x82\xac!", 2, 4},                // €!
      {"\xf0\x9f\x98\x80x", 2, 5},            // a character outside the BMP, then x
      {"\xc3x", 2, 2},                        // a lead byte without its continuation
      {"\x80\x80", 2, 2},                     // continuation bytes alone
      {"\xc0\xaf", 2, 2},                     // an overlong form of '/'
      {"\xed\xa0\x80", 3, 2},                 // a surrogate encoded as UTF-8
      {"\xf4\x90\x80\x80", 4, 2},             // beyond U+10FFFF
      {"\xe2\x82", 2, 2},                     // a sequence cut at the end of the text
      {"\xe4\xf6\xfc", 3, 2},                 // Latin-1 bytes pass as one each
      {std::string("a\0\xc3\xa4", 4), 3, 2},  // a zero byte is a character too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountChars(c.text), c.chars) << c.text;
    EXPECT_EQ(CharPrefixBytes(c.text, 2), c.cutAfterTwo) << c.text;
    EXPECT_EQ(CharPrefixBytes(c.text, 1000), c.text.size()) << c.text;
    EXPECT_EQ(CharPrefixBytes(c.text, 0), 0u) << c.text;
  }
}

TEST(TextHelpersTest, HundredUmlautsAreHundredCharacters) {
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xc3\xbc";
  EXPECT_EQ(CountChars(umlauts), 100u);
  EXPECT_EQ(CharPrefixBytes(umlauts + "\xc3\xbc", 100), 200u);
  EXPECT_EQ(CharPrefixBytes(umlauts, 99), 198u);
}

}  // namespace
