// Profile sections on Windows: every lookup asks the system's profile API.
#include <windows.h>

#include <vector>

#include "platform/profile.h"

namespace {

class ApiProfileSection : public ProfileSection {
 public:
  ApiProfileSection(const std::string& fileName, const std::string& section)
      : fileName_(fileName), section_(section) {}

  std::string GetString(const std::string& key, size_t bufferSize) const override {
    if (bufferSize == 0) return std::string();
    std::vector<char> buffer(bufferSize, '\0');
    GetPrivateProfileStringA(section_.c_str(), key.c_str(), "", buffer.data(),
                             static_cast<DWORD>(bufferSize), fileName_.c_str());
    buffer.back() = '\0';
    return std::string(buffer.data());
  }

 private:
  std::string fileName_;
  std::string section_;
};

}  // namespace

std::unique_ptr<ProfileSection> OpenProfileSection(const std::string& fileName,
                                                   const std::string& section) {
  return std::make_unique<ApiProfileSection>(fileName, section);
}
