#include "platform/profile_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "profile_corpus.h"

namespace {

TEST(ProfileTextTest, AnswersTheCorpusLikeTheProfileApi) {
  for (size_t i = 0; i < kProfileCorpusSize; ++i) {
    const ProfileCase& c = kProfileCorpus[i];
    ProfileText profile(c.fileText, c.section);
    EXPECT_EQ(profile.GetString(c.key, c.bufferSize), c.expected) << "row " << i << ": " << c.why;
  }
}

// Empty lines are ignored, so turning every LF into CR LF or into CR changes no answer.
TEST(ProfileTextTest, ReadsEveryKindOfLineEndAlike) {
  for (size_t i = 0; i < kProfileCorpusSize; ++i) {
    const ProfileCase& c = kProfileCorpus[i];
    for (std::string_view lineEnd : {"\r\n", "\r"}) {
      ProfileText profile(WithLineEnds(c.fileText, lineEnd), c.section);
      EXPECT_EQ(profile.GetString(c.key, c.bufferSize), c.expected)
          << "row " << i << " with line end " << (lineEnd.size() == 2 ? "CR LF" : "CR");
    }
  }
}

TEST(ProfileTextTest, TellsWhetherTheSectionExists) {
  struct Case {
    std::string_view fileText;
    std::string_view section;
    bool found;
  } cases[] = {
      {"[s]\n", "S", true},               // a section without keys exists
      {"[s]\nK=v\n", "t", false},         // another section
      {"K=v\n", "", false},               // keys before any header form no section
      {"\xEF\xBB\xBF[s]\n", "s", false},  // the mark spoils the header
      {"[s\n", "s", true},                // the ']' may be missing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileText(c.fileText, c.section).sectionFound(), c.found) << c.fileText;
  }
}

// A file of many sections is read in one pass, and the wanted one may be the last.
TEST(ProfileTextTest, FindsTheLastOfManySections) {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += "[Q" + std::to_string(i) + "]\r\nSQL001=select " + std::to_string(i) + "\r\n";
  }
  text += "[Q9999]\r\nSQL001=late duplicate\r\nSQL002=late\r\n";
  ProfileText profile(text, "q9999");
  EXPECT_TRUE(profile.sectionFound());
  EXPECT_EQ(profile.GetString("SQL001", 200), "select 9999");
  EXPECT_EQ(profile.GetString("SQL002", 200), "");
}

// Files built from the bytes that matter to the syntax: whatever they hold, every answer
// fits its buffer and a smaller buffer gets a prefix of the larger one's answer.
TEST(ProfileTextTest, CutsEveryAnswerOfOddFilesToItsBuffer) {
  static constexpr char kBytes[] = {'[',  ']',  '=',  ';', '"', '\'', ' ', '\t',
                                    '\r', '\n', '\0', 'k', 'K', 's',  'S', '\xEF'};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    uint32_t length = next(48);
    for (uint32_t i = 0; i < length; ++i) text += kBytes[next(sizeof kBytes)];
    for (std::string_view section : {"s", "", "S "}) {
      ProfileText profile(text, section);
      for (std::string_view key : {"k", "", "K"}) {
        std::string full = profile.GetString(key, 100);
        ASSERT_LT(full.size(), 100u);
        for (size_t size = 0; size < 4; ++size) {
          ASSERT_EQ(profile.GetString(key, size), full.substr(0, size == 0 ? 0 : size - 1));
        }
      }
    }
  }
}

}  // namespace
