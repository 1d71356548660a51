// Decryption and encryption of configuration values: hex text <-> Blowfish blocks under
// the tool's key, electronic code book mode, little-endian halves.
#include "sysconfig/value_cipher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/secure_wipe.h"
#include "sysconfig/blowfish.h"

namespace {

constexpr size_t kBlockBytes = 8;
constexpr size_t kBlockDigits = 2 * kBlockBytes;

// The digit value of one hex character. Only the upper-case letters count as 10 to 15;
// every other byte is taken as an offset from '0', wrapping at 256, as the values in the
// field were always decoded.
unsigned DigitValue(char ch) {
  const unsigned c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return (c - '0') & 0xFF;
}

// A block's bytes 0..3 are the left half and 4..7 the right half, each least significant
// byte first.
uint32_t LoadHalf(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void StoreHalf(uint32_t half, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(half >> (8 * i));
}

// Runs the key schedule for `key` into `context`; the tool's own key's is ready-made.
void InitForKey(BlowfishContext* context, std::string_view key) {
  if (key == kConfigKey) {
    *context = kConfigKeySchedule;
    return;
  }
  BlowfishInit(context, reinterpret_cast<const unsigned char*>(key.data()), key.size());
}

// Whether `hexText` is a value this format can hold: one or more blocks of 16 digits.
bool IsWholeBlocks(std::string_view hexText) {
  return !hexText.empty() && hexText.size() % kBlockDigits == 0;
}

}  // namespace

void HexToBytes(const char* text, size_t count, unsigned char* bytes) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    bytes[i / 2] = static_cast<unsigned char>(16 * DigitValue(text[i]) + DigitValue(text[i + 1]));
  }
}

namespace {

// Decrypts the whole blocks of `hexText` under the prepared key schedule and returns the
// plaintext up to its first zero byte.
std::string DecryptBlocks(const BlowfishContext& context, std::string_view hexText) {
  const size_t blocks = hexText.size() / kBlockDigits;
  std::vector<unsigned char> plain(blocks * kBlockBytes);
  for (size_t b = 0; b < blocks; ++b) {
    unsigned char* block = plain.data() + b * kBlockBytes;
    HexToBytes(hexText.data() + b * kBlockDigits, kBlockDigits, block);
    uint32_t left = LoadHalf(block);
    uint32_t right = LoadHalf(block + 4);
    BlowfishDecryptBlock(&context, &left, &right);
    StoreHalf(left, block);
    StoreHalf(right, block + 4);
    SecureWipe(&left, sizeof left);
    SecureWipe(&right, sizeof right);
  }

  // The value ends at its first zero byte; the zero bytes that fill its last block are
  // not part of it.
  size_t length = 0;
  while (length < plain.size() && plain[length] != 0) ++length;
  std::string value(reinterpret_cast<const char*>(plain.data()), length);
  SecureWipe(plain.data(), plain.size());
  return value;
}

}  // namespace

std::string DecryptHexValue(std::string_view hexText, std::string_view key) {
  std::string plainText;
  DecryptHexValues({&hexText, 1}, key, {&plainText, 1});
  return plainText;
}

void DecryptHexValues(std::span<const std::string_view> hexTexts, std::string_view key,
                      std::span<std::string> plainTexts) {
  for (std::string& plainText : plainTexts) plainText.clear();
  if (std::none_of(hexTexts.begin(), hexTexts.end(), IsWholeBlocks)) return;

  BlowfishContext context;
  InitForKey(&context, key);
  for (size_t i = 0; i < hexTexts.size(); ++i) {
    if (IsWholeBlocks(hexTexts[i])) plainTexts[i] = DecryptBlocks(context, hexTexts[i]);
  }
  BlowfishWipe(&context);
}

std::string EncryptHexValue(std::string_view plainText, std::string_view key) {
  static const char kDigits[] = "0123456789ABCDEF";
  const size_t blocks = plainText.empty() ? 1 : (plainText.size() + kBlockBytes - 1) / kBlockBytes;
  std::vector<unsigned char> data(blocks * kBlockBytes, 0);
  for (size_t i = 0; i < plainText.size(); ++i) data[i] = static_cast<unsigned char>(plainText[i]);

  BlowfishContext context;
  InitForKey(&context, key);
  std::string hex;
  hex.reserve(blocks * kBlockDigits);
  for (size_t b = 0; b < blocks; ++b) {
    unsigned char* block = data.data() + b * kBlockBytes;
    uint32_t left = LoadHalf(block);
    uint32_t right = LoadHalf(block + 4);
    BlowfishEncryptBlock(&context, &left, &right);
    StoreHalf(left, block);
    StoreHalf(right, block + 4);
    SecureWipe(&left, sizeof left);
    SecureWipe(&right, sizeof right);
    for (size_t i = 0; i < kBlockBytes; ++i) {
      hex += kDigits[block[i] >> 4];
      hex += kDigits[block[i] & 0x0F];
    }
  }
  BlowfishWipe(&context);
  SecureWipe(data.data(), data.size());
  return hex;
}
