// Value decryption over arbitrary hex texts, and the round trip: whatever the configuration
// tool encrypts must decrypt to the same text.
//
// Input: the hex text to decrypt; the same bytes, up to the first zero byte, are the
// plaintext of the round trip.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "sysconfig/value_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string plain = DecryptHexValue(text, kConfigKey);
  if (text.size() % 16 != 0) {
    FUZZ_CHECK(plain.empty(), "a text of " + std::to_string(text.size()) + " characters gave '" +
                                  Visible(plain) + "'");
  }
  FUZZ_CHECK(plain.size() <= text.size() / 2, "plaintext longer than its blocks");
  FUZZ_CHECK(plain.find('\0') == std::string::npos, "plaintext holds a zero byte");

  const std::string_view value = text.substr(0, text.find('\0'));
  const std::string hex = EncryptHexValue(value, kConfigKey);
  FUZZ_CHECK(hex.size() % 16 == 0, "encrypted length " + std::to_string(hex.size()));
  FUZZ_CHECK(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos, hex);
  const std::string back = DecryptHexValue(hex, kConfigKey);
  FUZZ_CHECK(back == value, "'" + Visible(value) + "' came back as '" + Visible(back) + "'");
  return 0;
}
