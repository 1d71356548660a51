// Profile sections on POSIX systems: the file is read once and parsed by ProfileText.
#include <cstdio>

#include "platform/profile.h"
#include "platform/profile_text.h"

namespace {

class TextProfileSection : public ProfileSection {
 public:
  TextProfileSection(const std::string& fileText, const std::string& section)
      : text_(fileText, section) {}

  std::string GetString(const std::string& key, size_t bufferSize) const override {
    return text_.GetString(key, bufferSize);
  }

 private:
  ProfileText text_;
};

std::string ReadWholeFile(const std::string& fileName) {
  std::string text;
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

std::unique_ptr<ProfileSection> OpenProfileSection(const std::string& fileName,
                                                   const std::string& section) {
  return std::make_unique<TextProfileSection>(ReadWholeFile(fileName), section);
}
