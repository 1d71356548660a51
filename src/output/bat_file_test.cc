#include "output/bat_file.h"

#include <gtest/gtest.h>

#include "driver/run_state.h"

namespace {

TEST(BatFileTest, EscapesEveryCharacterTheInterpreterWouldInterpret) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"plain text  ", "plain text  "}, {"a&b|c<d>e", "a^&b^|c^<d^>e"},
      {"^(x)\"", "^^^(x^)^\""},         {"100% und %PATH%", "100%% und %%PATH%%"},
      {"!bang! = ok", "!bang! = ok"},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForSetLine(c.value), c.written) << c.value;
}

TEST(BatFileTest, RefusesWhatNoSetLineCanCarry) {
  EXPECT_TRUE(FitsOnSetLine("tab\tand \xff bytes"));
  for (std::string bad :
       {std::string("a\nb"), std::string("a\rb"), std::string("a\x1a"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(FitsOnSetLine(bad));
  }
}

TEST(BatFileTest, BuildsOneCrLfLinePerField) {
  runState = RunState();
  for (int n = 0; n < kMaxFields; ++n) {
    runState.fieldNames[n] = "F" + std::to_string(n + 1);
    runState.fieldValues[n] = n == 1 ? "x&y" : "";
  }
  std::string content;
  EXPECT_EQ(BuildBatFile(kMaxFields, &content), -1);
  const std::string head = "@echo off\r\nset F1=\r\nset F2=x^&y\r\nset F3=\r\n";
  EXPECT_EQ(content.substr(0, head.size()), head);
  size_t lines = 0;
  for (size_t at = 0; (at = content.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 31u);
  EXPECT_EQ(content.substr(content.size() - 10), "set F30=\r\n");

  runState.fieldValues[2] = "two\nlines";
  EXPECT_EQ(BuildBatFile(kMaxFields, &content), 2);
}

}  // namespace
