// The wide (UTF-16) texts of the Windows API and the system's code pages, beside the
// program's UTF-8. Windows only: there wchar_t is a UTF-16 code unit.
#ifndef KERBOLIN_PLATFORM_WIDE_TEXT_H_
#define KERBOLIN_PLATFORM_WIDE_TEXT_H_

#include <string>
#include <string_view>

#include "platform/utf16.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide texts are UTF-16 on Windows only");

// The UTF-8 of a wide text; never fails (see utf16.h).
inline std::string WideToUtf8(std::wstring_view text) {
  return Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The wide text of `text`; false when `text` is no UTF-8 (see utf16.h).
inline bool Utf8ToWide(std::string_view text, std::wstring* out) {
  std::u16string utf16;
  if (!Utf8ToUtf16(text, &utf16)) return false;
  out->assign(utf16.begin(), utf16.end());
  return true;
}

// The bytes of `text` in code page `codePage` (CP_UTF8 included), in `*out`. A character
// the code page cannot hold is never replaced or mapped to a look-alike: the conversion
// fails and names the first such character in `*unencodable` ("U+20AC"; text that is no
// UTF-8 is named by its first bad byte, "Byte 0xFF"); `*out` then holds what the caller
// must wipe if the text was a secret. The conversions wipe their own copies.
bool EncodeToCodePage(unsigned codePage, std::string_view text, std::string* out,
                      std::string* unencodable);

// The UTF-8 of `bytes`, a text in code page `codePage`. Returns false when they are no
// valid text of that code page.
bool DecodeFromCodePage(unsigned codePage, std::string_view bytes, std::string* out);

#endif  // KERBOLIN_PLATFORM_WIDE_TEXT_H_
