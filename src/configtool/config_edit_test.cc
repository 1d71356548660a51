#include "configtool/config_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "configtool/config_check.h"
#include "driver/run_state.h"
#include "sysconfig/value_cipher.h"
#include "test_support.h"

namespace {

using std::string_literals::operator""s;

std::string Hex(const std::string& plain) { return EncryptHexValue(plain, kConfigKey); }

std::string Record(const std::string& key, const std::string& plain, const std::string& number,
                   const std::string& end = "\n") {
  return "L;SECTION;T" + end + number + ";" + key + ";" + Hex(plain) + end;
}

// What kerbolin itself reads for `key` from `content` written to a real file.
std::string KerbolinReads(const std::string& content, const std::string& key) {
  TempDir dir;
  WriteFile(dir.path() / "Pellacord.Ini", content);
  GetSysIniValue("", key, 0, (dir.path() / "Pellacord.Ini").string());
  return runState.sysValue;
}

SetOutcome Set(const std::string& content, const std::string& key, const std::string& value) {
  return SetSysValue(content, key, value, "\n");
}

TEST(SetSysValueTest, RoundTripForEveryKeyAndValueSize) {
  const std::string values[] = {"", "7 bytes", "8 bytes!", "9 bytes!!", std::string(96, 'v')};
  for (const char* lineEnd : {"\n", "\r\n"}) {
    for (std::string_view key : kSysSettingKeys) {
      for (const std::string& value : values) {
        // DB_SYSTEM holds at most 24 characters.
        if (key == "DB_SYSTEM" && value.size() > kMaxDbSystemChars) continue;
        SCOPED_TRACE(std::string(key) + " " + std::to_string(value.size()) +
                     (lineEnd[0] == '\r' ? " CR LF" : " LF"));
        // Into a new file, then over the value just written, then into a file where other
        // records stand before and after it.
        SetOutcome created = SetSysValue("", key, value, lineEnd);
        ASSERT_EQ(created.status, kConfigOk) << created.message;
        EXPECT_TRUE(created.appended);
        EXPECT_EQ(KerbolinReads(created.newContent, std::string(key)), value);

        SetOutcome replaced = SetSysValue(created.newContent, key, "x", "\n");
        ASSERT_EQ(replaced.status, kConfigOk) << replaced.message;
        EXPECT_FALSE(replaced.appended);
        replaced = SetSysValue(replaced.newContent, key, value, "\n");
        EXPECT_EQ(replaced.newContent, created.newContent);

        const std::string others = Record("OTHER", "o", "3", lineEnd);
        SetOutcome between =
            SetSysValue(others + created.newContent + others, key, value + "2", "\n");
        ASSERT_EQ(between.status, value.size() < 96 ? kConfigOk : kConfigNotStorable)
            << between.message;
        if (between.status == kConfigOk) {
          EXPECT_EQ(KerbolinReads(between.newContent, std::string(key)), value + "2");
          EXPECT_EQ(KerbolinReads(between.newContent, "OTHER"), "o");
        }
        // The file's line ends are kept: a CR LF file gets no lone LF.
        const std::string& text = created.newContent;
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
          EXPECT_EQ(at > 0 && text[at - 1] == '\r', lineEnd[0] == '\r');
        }
      }
    }
  }
}

TEST(SetSysValueTest, ReplacesOnlyTheValueBytesOfTheRecordTaken) {
  const std::string before = "lead;SEC;tail\r\n";
  const std::string content = before + "7;NET8;" + Hex("alt") + ";rest\r\n" +
                              Record("NET8", "shadowed", "8", "\r\n") +
                              Record("PASS", "pw", "9", "\n");
  SetOutcome outcome = Set(content, "NET8", "neu");
  ASSERT_EQ(outcome.status, kConfigOk) << outcome.message;
  // The whole value field, ';' and what follows it included, is the value.
  EXPECT_EQ(outcome.newContent, before + "7;NET8;" + Hex("neu") + "\r\n" +
                                    Record("NET8", "shadowed", "8", "\r\n") +
                                    Record("PASS", "pw", "9", "\n"));
  EXPECT_EQ(outcome.recordIndex, 1);
  EXPECT_EQ(outcome.message, "NET8: Wert in Satz 1 (Zeile 1) ersetzt");
}

TEST(SetSysValueTest, AppendsARecordThatCanNeverShadowAnother) {
  struct Case {
    const char* name;
    std::string content;
    std::string appendedNumber;
  } cases[] = {
      {"empty file", "", "1"},
      {"after the highest number", Record("A", "a", "5") + Record("B", "b", "41"), "42"},
      {"negative numbers", Record("A", "a", "-7"), "1"},
      {"highest possible number", Record("A", "a", "99999999999"), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOutcome outcome = Set(c.content, "PASS", "geheim");
    ASSERT_EQ(outcome.status, kConfigOk) << outcome.message;
    EXPECT_EQ(outcome.newContent, c.content + "[PELLACORD];DATENBANK;\n" + c.appendedNumber +
                                      ";PASS;" + Hex("geheim") + "\n");
    // Not one lookup of another key reaches the new record.
    EXPECT_EQ(KerbolinReads(outcome.newContent, "NET8"), "");
  }
}

TEST(SetSysValueTest, RefusesKeysAndValuesARecordCannotHold) {
  struct Case {
    std::string key;
    std::string value;
  } cases[] = {
      {"", "x"},
      {"NET;8", "x"},
      {"NET8\n", "x"},
      {"NE\tT8", "x"},
      {std::string(201, 'K'), "x"},
      {"PASS", "ge\0heim"s},
      {"PASS", std::string(97, 'v')},
      {"DB_SYSTEM", std::string(25, 'D')},
  };
  const std::string content = Record("A", "a", "1");
  for (const auto& c : cases) {
    SetOutcome outcome = Set(content, c.key, c.value);
    EXPECT_EQ(outcome.status, kConfigNotStorable) << c.key << " " << c.value.size();
    EXPECT_EQ(outcome.newContent, "");
  }
  // A key of 200 characters fits its field, but with a long number and a 96-byte value the
  // line would hold 8 + 200 + 1 + 192 characters.
  const std::string longKey(200, 'K');
  const std::string numbered = Record("A", "a", "1234567");
  EXPECT_EQ(Set(numbered, longKey, std::string(88, 'v')).status, kConfigOk);
  SetOutcome tooLong = Set(numbered, longKey, std::string(96, 'v'));
  EXPECT_EQ(tooLong.status, kConfigNotStorable);
  EXPECT_EQ(tooLong.message,
            "Wert nicht speicherbar: die zweite Zeile haette 401 Zeichen, erlaubt sind 398");
  // DB_SYSTEM counts characters: 24 umlauts (48 bytes) fit.
  std::string umlauts;
  for (int i = 0; i < 24; ++i) umlauts += "\xc3\xa4";
  EXPECT_EQ(Set(content, "DB_SYSTEM", umlauts).status, kConfigOk);
  EXPECT_EQ(Set(content, "DB_SYSTEM", umlauts + "x").status, kConfigNotStorable);
}

// A record that fits every key stands before the wanted one: writing into it would change
// every key it serves, and a record after it would never be read. So set refuses.
TEST(SetSysValueTest, RefusesWhenTheRecordTakenFitsEveryKey) {
  const std::string wanted = Record("NET8", "richtig", "2");
  struct Case {
    const char* name;
    std::string content;
    std::string message;
  } cases[] = {
      {"empty section, other key", "L;S\n9;PASS;" + Hex("pw") + "\n" + wanted,
       "Satz 1 (Zeile 1) passt zu jedem Schluessel, denn seine Sektion ist leer; kerbolin "
       "nimmt ihn fuer NET8. Bitte die Datei berichtigen (kerbolin-config check)."},
      {"number 0, same key", Record("NET8", "falle", "0") + wanted,
       "Satz 1 (Zeile 1) passt zu jedem Schluessel, denn seine Nummer liest sich als 0; "
       "kerbolin nimmt ihn fuer NET8. Bitte die Datei berichtigen (kerbolin-config check)."},
      {"number without digits", Record("A", "a", "1") + Record("PASS", "pw", "x9"),
       "Satz 2 (Zeile 3) passt zu jedem Schluessel, denn seine Nummer liest sich als 0; "
       "kerbolin nimmt ihn fuer NET8. Bitte die Datei berichtigen (kerbolin-config check)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOutcome outcome = Set(c.content, "NET8", "neu");
    EXPECT_EQ(outcome.status, kConfigFileFaulty);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.newContent, "");
  }
}

TEST(SetSysValueTest, RefusesWhereTheFilesFaultsWouldMisplaceTheChange) {
  const std::string good = Record("A", "a", "1");
  struct Case {
    const char* name;
    std::string content;
    std::string key;
  } cases[] = {
      // The unpaired line would pair with the new record's first line.
      {"odd line count", good + "dangling;line;\n", "NET8"},
      // The new record would give the last line its line end, and the value of A, empty so
      // far, would appear.
      {"last line without line end", good.substr(0, good.size() - 1), "NET8"},
      {"over-long second line of the record taken",
       "L;S;T\n1;NET8;" + std::string(392, 'A') + "\n" + good, "NET8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOutcome outcome = Set(c.content, c.key, "neu");
    EXPECT_EQ(outcome.status, kConfigFileFaulty) << outcome.message;
    EXPECT_EQ(outcome.newContent, "");
  }
  // The record taken for A itself lacks the line end: replacing its value adds one.
  SetOutcome fixed = Set(good.substr(0, good.size() - 1), "A", "b");
  ASSERT_EQ(fixed.status, kConfigOk) << fixed.message;
  EXPECT_EQ(fixed.newContent, Record("A", "b", "1"));
}

TEST(SetSysValueTest, WhatItWritesPassesTheCheck) {
  std::string content;
  for (std::string_view key : kSysSettingKeys) {
    SetOutcome outcome = SetSysValue(content, key, "wert;", "\r\n");
    ASSERT_EQ(outcome.status, kConfigOk);
    content = outcome.newContent;
  }
  SetOutcome empty = SetSysValue(content, "LOGIN", "", "\n");
  ASSERT_EQ(empty.status, kConfigOk);
  EXPECT_TRUE(CheckSysFile(empty.newContent).empty());
}

TEST(ConfigEditHelpersTest, LineEndsAndLineNumbers) {
  EXPECT_EQ(LineEndOf("a\r\nb\n", "\n"), "\r\n");
  EXPECT_EQ(LineEndOf("a\nb\r\n", "\r\n"), "\n");
  EXPECT_EQ(LineEndOf("no line end", "\r\n"), "\r\n");
  EXPECT_EQ(LineNumberAt("a\nb\nc", 0), 1);
  EXPECT_EQ(LineNumberAt("a\nb\nc", 2), 2);
  EXPECT_EQ(LineNumberAt("a\nb\nc", 99), 3);
}

}  // namespace
