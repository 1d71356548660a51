// The code page writer of the batch command file and the settings: every character exactly,
// or a refusal that names the first character the code page lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/code_page.h"
#include "platform/wide_text.h"

namespace {

TEST(CodePageTest, WritesEveryCharacterOrNamesTheFirstMissingOne) {
  struct Case {
    unsigned codePage;
    std::string text;      // UTF-8
    std::string expected;  // the bytes, or the name of the first character refused
    bool ok;
  } cases[] = {
      {850, "", "", true},
      {850, "K\u00f6ln & Stra\u00dfe",
       "K\x94ln & Stra\xE1"
       "e",
       true},
      {850, "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00bd", "\x8E\x99\x9A\x84\x94\x81\xAB", true},
      {850, "5 \u20ac", "U+20AC", false},
      {850, "\u0141\u00f3d\u017a", "U+0141", false},
      // No look-alike: best fit would write '-' for the dash and 'L' for the L with stroke.
      {850, "Nord \u2013 S\u00fcd", "U+2013", false},
      {1252, "5 \u20ac \u00e4", "5 \x80 \xE4", true},
      {1252, "\u0141\u00f3d\u017a", "U+0141", false},
      // A surrogate pair is one character; a lone surrogate is none the code page holds.
      {850, "a\U0001F600", "U+1F600", false},
      {850, "a\xED\xA0\xBD", "U+D83D", false},
      {65001, "\u0141\u00f3d\u017a \u20ac \U0001F600", "\u0141\u00f3d\u017a \u20ac \U0001F600",
       true},
      {65001, "a\xED\xA0\xBD", "U+D83D", false},
      {65001, "", "", true},
      // A double-byte code page.
      {932, "\u65e5\u672c", "\x93\xFA\x96\x7B", true},
      {932, "\u00e4", "U+00E4", false},
      // A code page that takes neither flag is held to the way back.
      {65000, "K\u00f6ln", "K+APY-ln", true},
      // Bytes that are no UTF-8 are named, never guessed.
      {850, "ab\xFF", "Byte 0xFF", false},
  };
  for (const Case& c : cases) {
    std::string out, unencodable;
    const bool ok = EncodeToCodePage(c.codePage, c.text, &out, &unencodable);
    EXPECT_EQ(ok, c.ok) << c.codePage << " " << c.text;
    EXPECT_EQ(ok ? out : unencodable, c.expected) << c.codePage << " " << c.text;
  }
}

TEST(CodePageTest, ReadsTextOfACodePageExactly) {
  std::string text;
  ASSERT_TRUE(DecodeFromCodePage(1252, "K\xF6ln \x80", &text));
  EXPECT_EQ(text, "K\u00f6ln \u20ac");
  ASSERT_TRUE(DecodeFromCodePage(850, "\x94\xE1", &text));
  EXPECT_EQ(text, "\u00f6\u00df");
  ASSERT_TRUE(DecodeFromCodePage(65001, "", &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(DecodeFromCodePage(65001, "\xC3(", &text));
  EXPECT_FALSE(DecodeFromCodePage(932, "\x93", &text));  // a lead byte without its trail byte
}

// The settings are stored in the ANSI code page; on a German system that is 1252.
TEST(CodePageTest, SettingsTakeTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u) << "the tests need a German locale (LANG=de_DE.UTF-8)";
  ASSERT_EQ(SettingsCodePage(), 1252u);
  std::string stored, unencodable, text;
  ASSERT_TRUE(SettingToStored("Pa\u00df\u20ac", &stored, &unencodable));
  EXPECT_EQ(stored, "Pa\xDF\x80");
  ASSERT_TRUE(SettingFromStored(stored, &text));
  EXPECT_EQ(text, "Pa\u00df\u20ac");
  EXPECT_FALSE(SettingToStored("\u0141", &stored, &unencodable));
  EXPECT_EQ(unencodable, "U+0141");
}

}  // namespace
