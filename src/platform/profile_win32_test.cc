// The profile corpus put to the system's own profile API, through the ProfileSection that
// the program reads its query definitions with.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/profile.h"
#include "profile_corpus.h"
#include "test_support.h"

namespace {

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows must give the corpus's answer on every row, whatever the line ends. Wine departs
// from it on the rows marked wineDiffers; there Wine is held to the answer it is known to
// give, so that a change on either side shows up instead of being skipped.
TEST(ProfileApiTest, AnswersTheCorpus) {
  const bool wine = RunningUnderWine();
  TempDir dir;
  int fileNumber = 0;
  int wineAnswers = 0;
  for (size_t i = 0; i < kProfileCorpusSize; ++i) {
    const ProfileCase& c = kProfileCorpus[i];
    for (std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
      // A file of its own per lookup: no answer can come from another row's file.
      std::filesystem::path file = dir.path() / ("file" + std::to_string(fileNumber++) + ".ini");
      WriteFile(file, WithLineEnds(c.fileText, lineEnd));
      std::string answer = OpenProfileSection(file.string(), std::string(c.section))
                               ->GetString(std::string(c.key), c.bufferSize);
      std::string where = "row " + std::to_string(i) + " with line end " +
                          (lineEnd == "\n"   ? "LF"
                           : lineEnd == "\r" ? "CR"
                                             : "CR LF") +
                          ": ";
      if (wine && c.wineDiffers) {
        ++wineAnswers;
        EXPECT_EQ(answer, c.wineAnswer) << where << "Wine's own answer; " << c.why;
        EXPECT_NE(c.wineAnswer, c.expected) << where << "marked, but Wine answers as Windows";
      } else {
        EXPECT_EQ(answer, c.expected) << where << c.why;
      }
    }
  }
  if (wine) {
    std::printf("note: under Wine, %d lookups were held to Wine's answers, not Windows'\n",
                wineAnswers);
  }
}

}  // namespace
