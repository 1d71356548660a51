#include "output/field_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/run_state.h"

namespace {

TEST(FieldFormatTest, TagsTrimAsTheyPromise) {
  struct Case {
    const char* tag;
    const char* value;
    const char* expected;
  } cases[] = {
      {"CHAR", " \t a b \t ", "a b"},  {"DEC", "  12.50  ", "12.50"}, {"CHAR", " \t ", ""},
      {"TXT", "  lead  \t", "  lead"}, {"VALUE", " v  ", " v  "},     {"", " v  ", " v  "},
      {"char", " v ", " v "},          {"CHARS", " v ", " v "},       {"TXT", "a\n ", "a\n"},
  };
  for (const auto& c : cases) {
    std::string value = c.value;
    FormatField(value, c.tag);
    EXPECT_EQ(value, c.expected) << c.tag << " '" << c.value << "'";
  }
}

class FormatFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { runState = RunState(); }
  void PutSlot(int n, const std::string& text) {
    std::memset(runState.rowData.data() + n * kSlotBytes, ' ', kSlotBytes);
    std::memcpy(runState.rowData.data() + n * kSlotBytes, text.data(), text.size());
  }
};

TEST_F(FormatFieldsTest, TakesSlotsByPositionUpToTheFirstEmptyName) {
  runState.fieldNames = {"A", "B", "C", "", "E"};
  runState.fieldTypes = {"VALUE", "CHAR", "CHAR", "CHAR", "CHAR"};
  PutSlot(0, std::string(100, 'x'));
  PutSlot(1, "ABC");
  PutSlot(4, "never read");
  FormatFields();
  EXPECT_EQ(runState.fieldValues[0], std::string(100, 'x'));
  EXPECT_EQ(runState.fieldValues[1], "ABC");
  EXPECT_EQ(runState.fieldValues[2], "");  // slot without an item
  EXPECT_EQ(runState.fieldValues[4], "");
}

// A value is the first 100 characters of its slot, however many bytes they take; a slot that
// received an item is blank-filled to its end, so a value holding zero bytes (even one of
// nothing else) is taken whole and never read as an empty slot.
TEST_F(FormatFieldsTest, ValueIsTheSlotsFirstHundredCharactersZeroBytesIncluded) {
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xc3\xa4";
  struct Case {
    const char* type;
    std::string slot;
    std::string value;
  } cases[] = {
      {"VALUE", umlauts, umlauts},
      {"VALUE", "\xc3\xa4", "\xc3\xa4" + std::string(99, ' ')},
      {"VALUE", "\xe4", "\xe4" + std::string(99, ' ')},  // a byte that is no UTF-8
      {"CHAR", std::string("ab\0cd", 5), std::string("ab\0cd", 5)},
      {"VALUE", std::string("x\0", 2), std::string("x\0", 2) + std::string(98, ' ')},
      {"VALUE", std::string(99, 'y') + '\0', std::string(99, 'y') + '\0'},
      {"CHAR", std::string(100, '\0'), std::string(100, '\0')},
  };
  for (const Case& c : cases) {
    runState = RunState();
    runState.fieldNames[0] = "A";
    runState.fieldTypes[0] = c.type;
    PutSlot(0, c.slot);
    FormatFields();
    EXPECT_EQ(runState.fieldValues[0], c.value) << c.slot;
  }
}

TEST_F(FormatFieldsTest, ThirtyFieldsUseTheWholeRow) {
  for (int n = 0; n < kMaxFields; ++n) {
    runState.fieldNames[n] = "F" + std::to_string(n);
    runState.fieldTypes[n] = "TXT";
    PutSlot(n, std::to_string(n));
  }
  FormatFields();
  EXPECT_EQ(runState.fieldValues[0], "0");
  EXPECT_EQ(runState.fieldValues[29], "29");
}

}  // namespace
