#include "sysconfig/value_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using std::string_literals::operator""s;

TEST(ValueCipherTest, HexToBytesDecodesOnlyUpperCaseLettersAsDigits) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"0123456789ABCDEF", "\x01\x23\x45\x67\x89\xAB\xCD\xEF"},
      {"FF", "\xFF"},
      {"A0", "\xA0"},
      {"0A", "\x0A"},
      // Lower-case letters count from '0': as a high digit a..f give 1..6 (wrapping at
      // 256), as a low digit they add 0x31..0x36.
      {"ff", "\x96"},
      {"a0", "\x10"},
      {"0a", "\x31"},
      {"G0", "\x70"},
      {"/0", "\xF0"},  // '/' is one below '0': digit 255, times 16 modulo 256
  };
  for (const auto& c : cases) {
    std::string out(c.bytes.size(), '?');
    HexToBytes(c.text.data(), c.text.size(), reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(ValueCipherTest, HexToBytesIgnoresAnOddLastCharacter) {
  unsigned char out[3] = {0xEE, 0xEE, 0xEE};
  HexToBytes("12345", 5, out);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x34);
  EXPECT_EQ(out[2], 0xEE);
}

// Published cipher vectors (key, plaintext, ciphertext, each half stated big-endian), with
// every half's bytes reversed: the stored values take the halves little-endian.
TEST(ValueCipherTest, BlocksTakeTheirHalvesLittleEndian) {
  struct Case {
    std::string key;
    std::string plain;
    std::string hex;
  } cases[] = {
      {"\x01\x23\x45\x67\x89\xAB\xCD\xEF", "\x11\x11\x11\x11\x11\x11\x11\x11", "80C3F96196B08122"},
      {"\xFE\xDC\xBA\x98\x76\x54\x32\x10", "\x67\x45\x23\x01\xEF\xCD\xAB\x89", "0FABCE0A8DA2A0C6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecryptHexValue(c.hex, c.key), c.plain) << c.hex;
    EXPECT_EQ(EncryptHexValue(c.plain, c.key), c.hex) << c.hex;
  }
}

TEST(ValueCipherTest, RoundTripRestoresTheValue) {
  const std::string values[] = {
      "",          "x",
      "7 chars",   "8 chars!",
      "9 chars!!", std::string(96, 'v'),
      "a;b;c",     "\x80\xFE\xFF high bytes and ;",
  };
  for (const std::string& value : values) {
    const std::string hex = EncryptHexValue(value, kConfigKey);
    // The empty value is stored as one block of zero bytes.
    EXPECT_EQ(hex.size(), 16 * std::max<size_t>(1, (value.size() + 7) / 8)) << value;
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_EQ(DecryptHexValue(hex, kConfigKey), value) << value;
  }
}

TEST(ValueCipherTest, ValueEndsAtTheFirstZeroByte) {
  const std::string plain = "ab\0cdefgh"s + "later blocks";
  EXPECT_EQ(DecryptHexValue(EncryptHexValue(plain, kConfigKey), kConfigKey), "ab");
  // A first block of zero bytes is the empty value, whatever follows it.
  const std::string empty = std::string(8, '\0') + "rest of it";
  EXPECT_EQ(DecryptHexValue(EncryptHexValue(empty, kConfigKey), kConfigKey), "");
}

TEST(ValueCipherTest, TextsThatAreNotWholeBlocksDecryptToEmpty) {
  const std::string hex = EncryptHexValue("sixteen bytes!!!", kConfigKey);
  ASSERT_EQ(DecryptHexValue(hex, kConfigKey), "sixteen bytes!!!");
  const std::string texts[] = {
      "", "\n", "0", hex.substr(0, 15), hex.substr(0, 17), hex.substr(0, 31), hex + "\n"};
  for (const std::string& text : texts) EXPECT_EQ(DecryptHexValue(text, kConfigKey), "") << text;
}

TEST(ValueCipherTest, CallsCarryNothingOver) {
  const std::string hex = EncryptHexValue("same value", kConfigKey);
  const std::string first = DecryptHexValue(hex, kConfigKey);
  EXPECT_EQ(DecryptHexValue(hex, kConfigKey), first);
  EXPECT_EQ(first, "same value");
  // Blocks are independent: two equal blocks encrypt alike.
  const std::string twice = EncryptHexValue(
      "12345678"
      "12345678",
      kConfigKey);
  EXPECT_EQ(twice.substr(0, 16), twice.substr(16, 16));
}

TEST(ValueCipherTest, SeveralValuesDecryptAsEachAlone) {
  const std::string one = EncryptHexValue("sqlite:firma.db", kConfigKey);
  const std::string two = EncryptHexValue(std::string(96, 'w'), kConfigKey);
  const std::string_view hexTexts[] = {one, "", one.substr(0, 17), two, one};
  std::array<std::string, 5> plainTexts = {"stale", "stale", "stale", "stale", "stale"};
  DecryptHexValues(hexTexts, kConfigKey, plainTexts);
  EXPECT_EQ(plainTexts, (std::array<std::string, 5>{"sqlite:firma.db", "", "", std::string(96, 'w'),
                                                    "sqlite:firma.db"}));
  // Nothing to decrypt still clears the places.
  const std::string_view none[] = {"", "0"};
  std::array<std::string, 2> cleared = {"stale", "stale"};
  DecryptHexValues(none, kConfigKey, cleared);
  EXPECT_EQ(cleared, (std::array<std::string, 2>{"", ""}));
}

TEST(ValueCipherTest, AnotherKeyGivesAnotherValue) {
  const std::string hex = EncryptHexValue("password", kConfigKey);
  EXPECT_NE(DecryptHexValue(hex, "QORVANF"), "password");
  EXPECT_NE(EncryptHexValue("password", "QORVAN"), hex);
}

}  // namespace

namespace {

// The ready-made schedule of the tool's key must be the one the key schedule computes: a run
// decrypts with it, kerbolin-config encrypts with it.
TEST(ValueCipherTest, ReadyMadeScheduleOfTheToolsKeyIsTheComputedOne) {
  BlowfishContext computed;
  BlowfishInit(&computed, reinterpret_cast<const unsigned char*>(kConfigKey),
               sizeof kConfigKey - 1);
  EXPECT_EQ(std::memcmp(computed.p, kConfigKeySchedule.p, sizeof computed.p), 0);
  EXPECT_EQ(std::memcmp(computed.s, kConfigKeySchedule.s, sizeof computed.s), 0);
  BlowfishWipe(&computed);
}

}  // namespace
