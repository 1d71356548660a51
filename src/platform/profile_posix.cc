// Profile sections on POSIX systems: the file is read once and parsed by ProfileText.
#include "platform/file_names.h"
#include "platform/profile.h"
#include "platform/profile_text.h"

std::unique_ptr<ProfileSection> OpenProfileSection(const std::string& fileName,
                                                   const std::string& section) {
  return OpenTextProfileSection(ReadWholeFile(fileName), section);
}

ProfileEncoding ProfileEncodingOf(std::string_view /*bytes*/) { return ProfileEncoding::kBytes; }

std::string ProfileFileText(std::string_view bytes) { return std::string(bytes); }
