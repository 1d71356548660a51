// The small text operations that several steps of a run share, and the one rule by which
// the tool compares texts. A blank is the space or the horizontal tab, nothing else.
#ifndef KERBOLIN_DRIVER_TEXT_HELPERS_H_
#define KERBOLIN_DRIVER_TEXT_HELPERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes trailing blanks in place. Leading and inner blanks stay.
std::string& RTrim(std::string& text);

// Removes blanks at both ends in place. Inner blanks stay.
std::string& Trim(std::string& text);

// Upper-cases the ASCII letters a to z in place, whatever the locale; every other byte,
// those of 128 and above included, stays as it is.
std::string& StrUpper(std::string& text);
// The same on a copy.
inline std::string Upper(std::string text) { return StrUpper(text); }

// Copies `length` characters of `source` from `start` on into `destination`. A length of 0
// copies the rest of the source; a negative length leaves `destination` as it was. A start
// or a run outside the source is clipped to the source, so no byte outside it is read.
void SubString(std::string_view source, int32_t start, int32_t length, std::string& destination);

// Gives the position of the n-th occurrence of `wanted` in `text` (n counted from 1). When
// the text holds fewer, gives the position of the last one, or -1 when there is none. The
// zero character is never found; an n below 1 gives the first occurrence.
int32_t FindCharPos(std::string_view text, char wanted, int32_t n);

// Reads a decimal number as atoi does (leading white space, an optional sign, then digits up
// to the first other character; no digits give 0), but a number beyond the 32-bit range
// gives the nearest limit instead of an undefined value.
int32_t ParseDecimal(std::string_view text);

// Equality without regard to the letter case of a to z; every other byte compared exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Texts are UTF-8 (on Windows, the program converts at its borders). A limit given in
// characters counts characters: a well-formed UTF-8 sequence is one character, and so is each
// byte that is not part of one, which passes through unchanged (data that is not UTF-8 keeps
// its bytes on POSIX).

// The number of characters of `text`.
size_t CountChars(std::string_view text);

// The length in bytes of the first `maxChars` characters of `text` (all of it when it has no
// more); a cut there never splits a character.
size_t CharPrefixBytes(std::string_view text, size_t maxChars);

// The tool's only text equality: same length, same bytes, letter case counting.
inline bool TextEquals(std::string_view a, std::string_view b) { return a == b; }

#endif  // KERBOLIN_DRIVER_TEXT_HELPERS_H_
