// The encoding of configuration values: Blowfish in electronic code book mode under the
// tool's fixed key, each 8-byte block written as 16 upper-case hex digits. The bytes of a
// block map to the cipher's halves little-endian (bytes 0..3 the left half, byte 0 least
// significant), because that is how the installations' files were always written.
#ifndef KERBOLIN_SYSCONFIG_VALUE_CIPHER_H_
#define KERBOLIN_SYSCONFIG_VALUE_CIPHER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The tool's fixed key.
inline constexpr char kConfigKey[] = "QORVANE";

// Turns `count` characters of `text` into count / 2 bytes at `bytes`, high digit first.
// 'A'..'F' give 10..15, every other character ch gives (ch - '0') mod 256; nothing is
// rejected, so lower-case letters do not give 10..15.
void HexToBytes(const char* text, size_t count, unsigned char* bytes);

// Decrypts `hexText` under `key` and returns the plaintext up to its first zero byte.
// A text whose length is not a multiple of 16 is not a value this format can hold: it
// decrypts to the empty text. The key schedule and every intermediate buffer are wiped
// before the call returns.
std::string DecryptHexValue(std::string_view hexText, std::string_view key);

// Decrypts each of `hexTexts` as DecryptHexValue does into the same place of `plainTexts`
// (which must have as many places), with one key schedule for all of them. The key schedule
// is wiped before the call returns.
void DecryptHexValues(std::span<const std::string_view> hexTexts, std::string_view key,
                      std::span<std::string> plainTexts);

// Encrypts `plainText` under `key`: zero-filled to whole 8-byte blocks (a text whose
// length is a multiple of 8 gets no extra block, as the reader stops at the first zero
// byte or at the end) and written as upper-case hex. The empty text becomes one block of
// zero bytes, so that every stored value has whole blocks of 16 digits: an empty value
// field would be read as the line feed alone. A text holding a zero byte cannot be
// stored; the caller must refuse it.
std::string EncryptHexValue(std::string_view plainText, std::string_view key);

#endif  // KERBOLIN_SYSCONFIG_VALUE_CIPHER_H_
