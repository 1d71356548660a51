// Conversions between UTF-8 and the code pages of Windows, exact or refused.
#include <windows.h>

#include <cstdio>

#include "platform/secure_wipe.h"
#include "platform/wide_text.h"

namespace {

// A text that is wiped when it goes: the conversions carry passwords too.
template <typename Text>
struct Wiped {
  Text text;
  ~Wiped() { SecureWipe(text.data(), text.capacity() * sizeof(text[0])); }
};

// Converts `wide` with `flags`; asks for the used-default flag where the code page allows
// it. Returns false when the system refuses the conversion (e.g. flags a code page does not
// take), with its error code left for the caller.
bool WideToCodePage(UINT codePage, DWORD flags, std::wstring_view wide, std::string* out,
                    bool* usedDefault) {
  out->clear();
  *usedDefault = false;
  if (wide.empty()) return true;
  BOOL defaultUsed = FALSE;
  BOOL* defaultUsedPointer = codePage == CP_UTF8 || flags == 0 ? nullptr : &defaultUsed;
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr,
                                       defaultUsedPointer);
  if (size <= 0) return false;
  out->resize(static_cast<size_t>(size));
  if (WideCharToMultiByte(codePage, flags, wide.data(), length, out->data(), size, nullptr,
                          defaultUsedPointer) != size) {
    return false;
  }
  *usedDefault = defaultUsed != FALSE;
  return true;
}

bool CodePageToWide(UINT codePage, DWORD flags, std::string_view bytes, std::wstring* out) {
  out->clear();
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
  if (size <= 0) return false;
  out->resize(static_cast<size_t>(size));
  return MultiByteToWideChar(codePage, flags, bytes.data(), length, out->data(), size) == size;
}

// Whether `wide` goes into the code page and comes back unchanged. Code pages that take
// neither WC_NO_BEST_FIT_CHARS nor the used-default flag (the ISO-2022 and ISCII families,
// UTF-7, symbol) are held to the way back alone.
bool EncodesExactly(UINT codePage, std::wstring_view wide, std::string* out) {
  bool usedDefault = false;
  if (codePage == CP_UTF8) {
    // Only a lone surrogate has no UTF-8; the system would write U+FFFD for it.
    if (!WideToCodePage(codePage, WC_ERR_INVALID_CHARS, wide, out, &usedDefault)) return false;
  } else if (!WideToCodePage(codePage, WC_NO_BEST_FIT_CHARS, wide, out, &usedDefault)) {
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_FLAGS && error != ERROR_INVALID_PARAMETER) return false;
    if (!WideToCodePage(codePage, 0, wide, out, &usedDefault)) return false;
  }
  if (usedDefault) return false;
  Wiped<std::wstring> back;
  return CodePageToWide(codePage, 0, *out, &back.text) && back.text == wide;
}

}  // namespace

bool EncodeToCodePage(unsigned codePage, std::string_view text, std::string* out,
                      std::string* unencodable) {
  Wiped<std::wstring> converted;
  std::wstring& wide = converted.text;
  if (!Utf8ToWide(text, &wide)) {
    char name[16];
    std::snprintf(name, sizeof name, "Byte 0x%02X",
                  static_cast<unsigned char>(text[ConvertibleUtf8Prefix(text)]));
    *unencodable = name;
    return false;
  }
  if (EncodesExactly(codePage, wide, out)) return true;
  // Find the character that failed: the first one that does not go through alone.
  const std::u16string_view units(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
  Wiped<std::string> ignored;
  for (size_t pos = 0; pos < units.size();) {
    const size_t start = pos;
    const char32_t codePoint = NextCodePoint(units, &pos);
    if (!EncodesExactly(codePage, std::wstring_view(wide).substr(start, pos - start),
                        &ignored.text)) {
      *unencodable = CodePointName(codePoint);
      return false;
    }
  }
  // Every character alone goes through, the whole text does not (a stateful code page).
  *unencodable = "die Zeichenfolge";
  return false;
}

bool DecodeFromCodePage(unsigned codePage, std::string_view bytes, std::string* out) {
  Wiped<std::wstring> converted;
  std::wstring& wide = converted.text;
  if (!CodePageToWide(codePage, MB_ERR_INVALID_CHARS, bytes, &wide)) {
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_FLAGS && error != ERROR_INVALID_PARAMETER) return false;
    // Code pages that refuse the flag are held to the way back.
    Wiped<std::string> back;
    bool usedDefault = false;
    if (!CodePageToWide(codePage, 0, bytes, &wide) ||
        !WideToCodePage(codePage, 0, wide, &back.text, &usedDefault) || back.text != bytes) {
      return false;
    }
  }
  *out = WideToUtf8(wide);
  return true;
}
