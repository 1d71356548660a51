#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_replace.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Found by fault injection: the rename put a plain file in place of whatever the name
// pointed at, so a command file named /dev/null or /dev/full replaced the device itself
// when the job ran as root. A pipe shows the same without root.
TEST(FileReplacePosixTest, NameOfSomethingOtherThanAFileIsRefusedAndKept) {
  TempDir dir;
  const fs::path pipe = dir.path() / "out.bat";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  std::string errorText;
  EXPECT_FALSE(ReplaceFileContents(pipe.string(), "neu", &errorText));
  EXPECT_NE(errorText.find("not a regular file"), std::string::npos) << errorText;
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A link to a pipe is no file either.
  const fs::path link = dir.path() / "link.bat";
  fs::create_symlink(pipe, link);
  EXPECT_FALSE(ReplaceFileContents(link.string(), "neu", &errorText));
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
