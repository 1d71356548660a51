// On POSIX systems the command file and the settings take texts as their bytes.
#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

TEST(CodePageTest, TakesEveryTextAsItsBytes) {
  for (std::string text : {std::string(), std::string("K\xC3\xB6ln \xE2\x82\xAC"),
                           std::string("Latin-1 K\xF6ln"), std::string("a\0b", 3)}) {
    std::string bytes, unencodable;
    ASSERT_TRUE(CommandFileBytes(text, &bytes, &unencodable));
    EXPECT_EQ(bytes, text);
    ASSERT_TRUE(SettingToStored(text, &bytes, &unencodable));
    EXPECT_EQ(bytes, text);
    ASSERT_TRUE(SettingFromStored(text, &bytes));
    EXPECT_EQ(bytes, text);
  }
}

}  // namespace
