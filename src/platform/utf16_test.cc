#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace {

// Texts that both sides hold, lone surrogates included: each way gives the other exactly.
TEST(Utf16Test, ConvertsBothWaysWithoutLoss) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"TEST AG", "TEST AG"},
      {u"K\u00f6ln \u00df", "K\xc3\xb6ln \xc3\x9f"},
      {u"\u20ac\u0141", "\xe2\x82\xac\xc5\x81"},
      {u"a\U0001F600b",
       "a\xf0\x9f\x98\x80"
       "b"},                                                             // a surrogate pair
      {std::u16string(1, u'\xd83d'), "\xed\xa0\xbd"},                    // a lone high surrogate
      {std::u16string(u"x\xde00y", 3), "x\xed\xb8\x80y"},                // a lone low surrogate
      {std::u16string(u"\xdc00\xd800", 2), "\xed\xb0\x80\xed\xa0\x80"},  // low before high
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"\uffff\U0010FFFF", "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    std::u16string back;
    ASSERT_TRUE(Utf8ToUtf16(c.utf8, &back)) << c.utf8;
    EXPECT_EQ(back, c.utf16) << c.utf8;
  }
}

// Bytes no UTF-16 text gives: refused, never replaced.
TEST(Utf16Test, RefusesBytesThatAreNotUtf8) {
  for (std::string_view bad :
       {"\xff", "\xc3", "ab\xe2\x82", "\xc0\x80", "\xe0\x80\x80", "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80", "\x80", "\xc3(", "\xed\xa0\xbd\xed\xb8\x80"}) {
    std::u16string out;
    EXPECT_FALSE(Utf8ToUtf16(bad, &out)) << testing::PrintToString(bad);
  }
  // Where it fails: the start of the first sequence it cannot take.
  EXPECT_EQ(ConvertibleUtf8Prefix("a\xc3\xa4\xff"), 3u);
  EXPECT_EQ(ConvertibleUtf8Prefix("ab\xe2\x82"), 2u);
  EXPECT_EQ(ConvertibleUtf8Prefix("\xed\xa0\xbd\xed\xb8\x80"), 3u);
  EXPECT_EQ(ConvertibleUtf8Prefix("K\xc3\xb6ln"), 5u);
}

// Where one sequence length ends and the next begins: the first code point of each length
// converts, both ways, and the same code point's neighbour written one byte longer than it
// needs (an overlong form) is refused.
TEST(Utf16Test, SequenceLengthBoundaries) {
  struct Case {
    char32_t codePoint;
    std::u16string utf16;
    std::string utf8;
    std::string overlongOfThePrevious;
  } cases[] = {
      {0x7F, u"\u007f", "\x7f", "\xc1\xbf"},
      {0x80, u"\u0080", "\xc2\x80", "\xe0\x82\x80"},
      {0x7FF, u"\u07ff", "\xdf\xbf", "\xe0\x9f\xbf"},
      {0x800, u"\u0800", "\xe0\xa0\x80", "\xf0\x80\xa0\x80"},
      {0xFFFF, u"\uffff", "\xef\xbf\xbf", "\xf0\x8f\xbf\xbf"},
      {0x10000, u"\U00010000", "\xf0\x90\x80\x80", "\xf8\x88\x80\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePointName(c.codePoint));
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    std::u16string back;
    ASSERT_TRUE(Utf8ToUtf16(c.utf8, &back));
    EXPECT_EQ(back, c.utf16);
    size_t pos = 0;
    EXPECT_EQ(NextCodePoint(back, &pos), c.codePoint);
    EXPECT_FALSE(Utf8ToUtf16(c.overlongOfThePrevious, &back));
    EXPECT_EQ(ConvertibleUtf8Prefix("a" + c.overlongOfThePrevious), 1u);
  }
}

TEST(Utf16Test, WalksCodePointsAndNamesThem) {
  const std::u16string text = u"\u00e4\U0001F600" + std::u16string(1, u'\xd800');
  size_t pos = 0;
  EXPECT_EQ(NextCodePoint(text, &pos), U'\u00e4');
  EXPECT_EQ(NextCodePoint(text, &pos), U'\U0001F600');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(NextCodePoint(text, &pos), char32_t{0xD800});
  EXPECT_EQ(pos, text.size());
  EXPECT_EQ(CodePointName(U'\u20ac'), "U+20AC");
  EXPECT_EQ(CodePointName(U'\U0001F600'), "U+1F600");
  EXPECT_EQ(CodePointName(U'a'), "U+0061");
}

}  // namespace
