#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes arrive as they are, with no line end translation, and nothing is left beside
// the file.
TEST(FileReplaceTest, WritesExactlyTheBytesAndLeavesNothingElse) {
  TempDir dir;
  const fs::path target = dir.path() / "out.bat";
  const std::string bytes("@echo off\r\nset A=1\n\r\x1a\0end", 26);
  std::string errorText;
  ASSERT_TRUE(ReplaceFileContents(target.string(), bytes, &errorText)) << errorText;
  EXPECT_EQ(ReadFile(target), bytes);

  WriteFile(target, std::string(5000, 'x'));
  ASSERT_TRUE(ReplaceFileContents(target.string(), "kurz", &errorText)) << errorText;
  EXPECT_EQ(ReadFile(target), "kurz");
  ASSERT_TRUE(ReplaceFileContents(target.string(), "", &errorText)) << errorText;
  EXPECT_EQ(ReadFile(target), "");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.bat"});
}

// A failure reports the system's reason, leaves what was there and no temporary file.
TEST(FileReplaceTest, FailureLeavesTheFolderAsItWas) {
  TempDir dir;
  fs::create_directories(dir.path() / "ordner");
  WriteFile(dir.path() / "ordner" / "drin.txt", "alt");
  struct Case {
    const char* why;
    fs::path target;
  } cases[] = {
      {"missing folder", dir.path() / "fehlt" / "out.bat"},
      {"a folder in the way", dir.path() / "ordner"},
  };
  for (const Case& c : cases) {
    std::string errorText;
    // At once: Windows tries a rename refused for a passing hold again, not these.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReplaceFileContents(c.target.string(), "neu", &errorText)) << c.why;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << c.why;
    EXPECT_FALSE(errorText.empty()) << c.why;
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"ordner"})) << c.why;
    EXPECT_EQ(ReadFile(dir.path() / "ordner" / "drin.txt"), "alt") << c.why;
  }
}

}  // namespace
