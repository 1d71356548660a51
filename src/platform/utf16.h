// UTF-16, the text of the Windows wide functions, and UTF-8, the text the program works in
// everywhere. The conversions lose nothing either way: a lone surrogate, which a Windows
// text (a file name, a command line) may hold, becomes the three bytes UTF-8 would give
// its code unit, and those three bytes come back as the same code unit.
#ifndef KERBOLIN_PLATFORM_UTF16_H_
#define KERBOLIN_PLATFORM_UTF16_H_

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-8 of `text`. Never fails.
std::string Utf16ToUtf8(std::u16string_view text);

// The UTF-16 of `text` in `*out`. Returns false, with `*out` unspecified, when `text` holds
// bytes that are neither UTF-8 nor a lone surrogate as Utf16ToUtf8 writes it (an overlong
// form, a code point above U+10FFFF, a cut sequence, or a surrogate pair written as two
// three-byte sequences).
bool Utf8ToUtf16(std::string_view text, std::u16string* out);

// The number of leading bytes of `text` that Utf8ToUtf16 converts: the whole text when it
// succeeds, else the position of the sequence where it fails.
size_t ConvertibleUtf8Prefix(std::string_view text);

// The code point that starts at `text[*pos]`, with `*pos` moved behind it: a surrogate pair
// gives its code point, a lone surrogate its code unit.
char32_t NextCodePoint(std::u16string_view text, size_t* pos);

// A code point as people read it in a message: "U+00E4", "U+1F600".
std::string CodePointName(char32_t codePoint);

#endif  // KERBOLIN_PLATFORM_UTF16_H_
