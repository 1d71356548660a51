// Profile sections on Windows. The system's wide profile API reads ANSI files (in the ANSI
// code page) and UTF-16 files with their mark. A UTF-8 file, which the API would read as
// ANSI, is read by ProfileText, which answers as the API does: a file that is UTF-8
// throughout and either starts with the UTF-8 mark or holds a character beyond ASCII. The
// three bytes of the mark before text that is no UTF-8 are ANSI text.
#include <windows.h>

#include <string_view>

#include "platform/file_names.h"
#include "platform/profile.h"
#include "platform/profile_text.h"
#include "platform/utf16.h"
#include "platform/wide_text.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A value cut to `maxChars` characters; a surrogate pair is one character and never split.
std::wstring FirstChars(const std::wstring& value, size_t maxChars) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(value.data()), value.size());
  size_t end = 0;
  for (size_t chars = 0; chars < maxChars && end < units.size(); ++chars)
    NextCodePoint(units, &end);
  return value.substr(0, end);
}

class ApiProfileSection : public ProfileSection {
 public:
  ApiProfileSection(const std::string& fileName, const std::string& section) {
    std::wstring name;
    valid_ = Utf8ToWide(fileName, &name) && Utf8ToWide(section, &section_);
    // The API looks for a name without a folder in the Windows folder, where the program
    // never means it; every name it is given is the file's full one.
    const DWORD size = valid_ ? GetFullPathNameW(name.c_str(), 0, nullptr, nullptr) : 0;
    fileName_.assign(size, L'\0');
    valid_ =
        size > 0 && GetFullPathNameW(name.c_str(), size, fileName_.data(), nullptr) + 1 == size;
    if (valid_) fileName_.pop_back();
  }

  // The API cuts a value to its buffer in UTF-16 units, which may split a surrogate pair
  // and counts such a pair as two characters. So the whole value is read, with a buffer as
  // large as it needs, and cut here.
  std::string GetString(const std::string& key, size_t bufferSize) const override {
    std::wstring wideKey;
    if (bufferSize == 0 || !valid_ || !Utf8ToWide(key, &wideKey)) return std::string();
    std::wstring buffer(256, L'\0');
    for (;;) {
      const DWORD size = static_cast<DWORD>(buffer.size());
      const DWORD length = GetPrivateProfileStringW(section_.c_str(), wideKey.c_str(), L"",
                                                    buffer.data(), size, fileName_.c_str());
      // A value that fills the buffer may have been cut: read it again with more room.
      if (length + 1 < size || size >= kMaxValueUnits) {
        buffer.resize(length);
        break;
      }
      buffer.assign(buffer.size() * 4, L'\0');
    }
    return WideToUtf8(FirstChars(buffer, bufferSize - 1));
  }

 private:
  // No profile line is longer than this; the API itself reads lines in pieces of far less.
  static constexpr DWORD kMaxValueUnits = 1u << 20;

  bool valid_ = false;
  std::wstring fileName_;
  std::wstring section_;
};

// Whether `text` is well-formed UTF-8: no byte outside a sequence, no surrogate.
bool IsUtf8(std::string_view text) {
  std::u16string units;
  if (!Utf8ToUtf16(text, &units)) return false;
  for (size_t pos = 0; pos < units.size();) {
    const char32_t codePoint = NextCodePoint(units, &pos);
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
  }
  return true;
}

bool HoldsNonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool IsUtf16Marked(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

ProfileEncoding ProfileEncodingOf(std::string_view bytes) {
  if (IsUtf16Marked(bytes)) return ProfileEncoding::kUtf16;
  if ((bytes.starts_with(kUtf8Mark) || HoldsNonAscii(bytes)) && IsUtf8(bytes)) {
    return ProfileEncoding::kUtf8;
  }
  return ProfileEncoding::kAnsi;
}

std::string ProfileFileText(std::string_view bytes) {
  switch (ProfileEncodingOf(bytes)) {
    case ProfileEncoding::kUtf8:
      return std::string(bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes);
    case ProfileEncoding::kUtf16: {
      const bool bigEndian = bytes[0] == '\xFE';
      std::u16string units;
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        units += static_cast<char16_t>(high << 8 | low);
      }
      return Utf16ToUtf8(units);
    }
    default: {
      std::string text;
      if (DecodeFromCodePage(GetACP(), bytes, &text)) return text;
      return std::string(bytes);
    }
  }
}

std::unique_ptr<ProfileSection> OpenProfileSection(const std::string& fileName,
                                                   const std::string& section) {
  std::string bytes;
  // What is no regular file reads as a missing one; the API is not let near it.
  if (!ReadRegularFile(fileName, &bytes)) return OpenTextProfileSection("", section);
  const ProfileEncoding encoding = ProfileEncodingOf(bytes);
  if (encoding == ProfileEncoding::kUtf8) {
    return OpenTextProfileSection(ProfileFileText(bytes), section);
  }
  // A mark before text that is no UTF-8: the file is ANSI text that happens to start with
  // those three bytes, as the API on Windows takes every UTF-8 file. Wine's API would take
  // the mark and put a replacement character for every byte that is no UTF-8, so the
  // program reads this file itself.
  std::string text;
  if (encoding == ProfileEncoding::kAnsi && bytes.starts_with(kUtf8Mark) &&
      DecodeFromCodePage(GetACP(), bytes, &text)) {
    return OpenTextProfileSection(text, section);
  }
  return std::make_unique<ApiProfileSection>(fileName, section);
}
