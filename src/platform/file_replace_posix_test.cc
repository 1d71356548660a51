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

// Found by trying it: a command file the owner had set to 0600 came back 0644. Replaced
// content keeps the old file's permission bits, and as root its owner and group; a new file
// gets the user's default or, for secrets, 0600.
TEST(FileReplacePosixTest, ReplacedContentKeepsModeOwnerAndGroup) {
  TempDir dir;
  const fs::path target = dir.path() / "out.sh";
  std::string errorText;
  for (ReplaceRights rights : {ReplaceRights::kUserDefault, ReplaceRights::kKeepOrOwnerOnly}) {
    for (mode_t mode : {0600, 0640, 0604, 0755}) {
      WriteFile(target, "alt");
      ASSERT_EQ(chmod(target.c_str(), mode), 0);
      ASSERT_TRUE(ReplaceFileContents(target.string(), "neu", &errorText, rights)) << errorText;
      struct stat after {};
      ASSERT_EQ(stat(target.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    }
  }
  // No set-id bit reaches the new content.
  ASSERT_EQ(chmod(target.c_str(), 04755), 0);
  ASSERT_TRUE(ReplaceFileContents(target.string(), "neu", &errorText)) << errorText;
  struct stat plain {};
  ASSERT_EQ(stat(target.c_str(), &plain), 0);
  EXPECT_EQ(plain.st_mode & 07777, 0755u);

  if (geteuid() == 0) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(ReplaceFileContents(target.string(), "neu", &errorText)) << errorText;
    struct stat owned {};
    ASSERT_EQ(stat(target.c_str(), &owned), 0);
    EXPECT_EQ(owned.st_uid, 65534u);
    EXPECT_EQ(owned.st_gid, 65534u);
  }

  const mode_t mask = umask(027);
  fs::remove(target);
  ASSERT_TRUE(ReplaceFileContents(target.string(), "neu", &errorText)) << errorText;
  struct stat fresh {};
  ASSERT_EQ(stat(target.c_str(), &fresh), 0);
  EXPECT_EQ(fresh.st_mode & 07777, 0640u);
  fs::remove(target);
  ASSERT_TRUE(
      ReplaceFileContents(target.string(), "neu", &errorText, ReplaceRights::kKeepOrOwnerOnly))
      << errorText;
  ASSERT_EQ(stat(target.c_str(), &fresh), 0);
  EXPECT_EQ(fresh.st_mode & 07777, 0600u);
  umask(mask);
}

// Found by trying it: the temporary name was the final name and 13 characters more, so a
// final name of 250 bytes, which the folder takes, failed with status 5.
TEST(FileReplacePosixTest, EveryNameTheFolderTakesWorks) {
  TempDir dir;
  const std::string name(250, 'n');
  std::string errorText;
  ASSERT_TRUE(ReplaceFileContents((dir.path() / name).string(), "lang", &errorText)) << errorText;
  EXPECT_EQ(ReadFile(dir.path() / name), "lang");
  ASSERT_TRUE(ReplaceFileContents((dir.path() / name).string(), "neu", &errorText)) << errorText;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
