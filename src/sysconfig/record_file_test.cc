#include "sysconfig/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "driver/run_state.h"
#include "sysconfig/value_cipher.h"
#include "test_support.h"

namespace {

using std::string_literals::operator""s;

std::string Hex(const std::string& plain) { return EncryptHexValue(plain, kConfigKey); }

// A record that the run sequence's lookups (empty section, number 0) pass over unless
// its key is the one wanted.
std::string Record(const std::string& key, const std::string& plain, int number = 9) {
  return "L;SECTION;T\n" + std::to_string(number) + ";" + key + ";" + Hex(plain) + "\n";
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The value the next lookup of `key` alone finds from the reader's position.
std::string FindOne(SysRecordReader* reader, std::string_view section, std::string_view key,
                    int32_t number) {
  std::array<std::string, 1> value = {"stale"};
  FindSysValues(reader, section, std::span<const std::string_view>(&key, 1), number, value);
  return value[0];
}

class FileFixture : public ::testing::Test {
 protected:
  std::vector<SysRecord> ReadAll(const std::string& content) {
    SysRecordReader reader{std::string_view(content)};
    std::vector<SysRecord> records;
    SysRecord record;
    while (reader.Next(&record)) records.push_back(record);
    EXPECT_EQ(reader.recordCount(), static_cast<int>(records.size()));
    return records;
  }

  static std::string Describe(const SysRecordLine& line) {
    return std::to_string(line.start) + "+" + std::to_string(line.bytes) + " end " +
           std::to_string(line.lineEndBytes) + (line.cutByLimit ? " cut" : "") +
           (line.zeroByte ? " zero" : "");
  }
  static std::string Describe(const SysRecord& r) {
    return std::to_string(r.number) + (r.hasNumber ? "" : "?") + "|" + r.section + "|" + r.key +
           "|" + r.value + "|" + Describe(r.firstLine) + "|" + Describe(r.secondLine) + "|" +
           std::to_string(r.valueStart);
  }

  std::string Lookup(const std::string& content, const std::string& section, const std::string& key,
                     int32_t number) {
    SysRecordReader reader{std::string_view(content)};
    return FindOne(&reader, section, key, number);
  }

  TempDir dir_;
};

using SysRecordReaderTest = FileFixture;
using RecordFileTest = FileFixture;

TEST_F(SysRecordReaderTest, CutsFieldsAtTheSeparators) {
  struct Case {
    std::string first;
    std::string second;
    std::string section;
    bool hasNumber;
    int32_t number;
    std::string key;
    std::string value;
  } cases[] = {
      {"L;SEC;T\n", "12;NET8;ABCD\n", "SEC", true, 12, "NET8", "ABCD"},
      // Two adjacent ';' cut the rest of the line, line feed included.
      {"L;;T\n", "12;;ABCD\n", ";T\n", true, 12, ";ABCD\n", "ABCD"},
      // A single ';': the field between "both" of them is empty.
      {"one;only\n", "12;ABCD\n", "", true, 12, "", "ABCD"},
      {"none\n", "7;K;AB;CD\n", "", true, 7, "K", "AB;CD"},
      {"a;b;c\n", "7;K;\n", "b", true, 7, "K", "\n"},
      // No line feed: the value stays empty.
      {"a;b;c\n", "7;K;ABCD", "b", true, 7, "K", ""},
      // No ';' in the second line: no number; the value runs up to the line feed.
      {"a;b;c\n", "1234\n", "b", false, 0, "", "1234"},
      {"a;b;c\n", "\n", "b", false, 0, "", "\n"},
      {"a;b;c\n", ";K;V\n", "b", true, 0, "K", "V"},
      {"a;b;c\n", "  -42xyz;K;V\n", "b", true, -42, "K", "V"},
      {"a;b;c\n", "x1;K;V\n", "b", true, 0, "K", "V"},
      {"a;b;c\n", "99999999999;K;V\n", "b", true, INT32_MAX, "K", "V"},
      {"a;b;c\n", "-99999999999999999999;K;V\n", "b", true, INT32_MIN, "K", "V"},
      {"a;b;c\n", "2147483647;K;V\n", "b", true, INT32_MAX, "K", "V"},
      // A line's text ends at its first zero byte.
      {"a;b\0;c\n"s, "7;K;AB\0CD;EF\n"s, "", true, 7, "K", ""},
      {"a;b;c\n", "\0;K;V\n"s, "b", false, 0, "", ""},
      // A CR before anything but a LF is an ordinary character; CR LF ends the line.
      {"a;b\r;c\r\n", "7;K;AB\rCD\r\r\n", "b\r", true, 7, "K", "AB\rCD\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + c.second);
    const std::vector<SysRecord> records = ReadAll(c.first + c.second);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].section, c.section);
    EXPECT_EQ(records[0].hasNumber, c.hasNumber);
    EXPECT_EQ(records[0].number, c.number);
    EXPECT_EQ(records[0].key, c.key);
    EXPECT_EQ(records[0].value, c.value);
  }
}

TEST_F(SysRecordReaderTest, OverlongFirstLineShiftsTheRolesOfLaterLines) {
  // 198 characters and the line feed fit; CR LF counts as the line feed alone.
  std::vector<SysRecord> records;
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end);
    records = ReadAll("L;S;" + std::string(194, 'x') + end + "5;K;V" + end);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, "K");
  }
  // A zero byte ends the line's text, not the line: a CR in the last place still takes
  // its LF along.
  records = ReadAll("L;S;\0"s + std::string(193, 'x') + "\r\n5;K;V\r\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].section, "S");
  EXPECT_EQ(records[0].key, "K");

  // One character more and the line feed is read as the second line; the record's
  // second line then becomes the next record's first line.
  records = ReadAll("L;S;" + std::string(195, 'x') + "\n5;K;V\nA;B;C\n6;L;W\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].section, "S");
  EXPECT_FALSE(records[0].hasNumber);
  EXPECT_EQ(records[0].value, "\n");
  EXPECT_EQ(records[1].section, "K");
  EXPECT_EQ(records[1].key, "B");
}

TEST_F(SysRecordReaderTest, OverlongSecondLineLosesItsValue) {
  const std::string fits = "5;K;" + std::string(394, 'A');
  std::vector<SysRecord> records = ReadAll("a;b;c\n" + fits + "\r\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value, std::string(394, 'A'));

  // The part read holds no line feed; the rest starts the next record.
  records = ReadAll("a;b;c\n" + fits + "B\nrest;S2;\n6;L;W\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].key, "K");
  EXPECT_EQ(records[0].value, "");
  EXPECT_EQ(records[1].section, "");
  EXPECT_EQ(records[1].key, "S2");
}

TEST_F(SysRecordReaderTest, OddLineCountAndEmptyFileEndTheScan) {
  EXPECT_EQ(ReadAll("").size(), 0u);
  EXPECT_EQ(ReadAll("a;b;c\n").size(), 0u);
  EXPECT_EQ(ReadAll("a;b;c\n1;K;V\nlast;line;\n").size(), 1u);

  SysRecordReader reader{std::string_view("a;b;c\n1;K;V\nlast;line;\n")};
  SysRecord record;
  while (reader.Next(&record)) {
  }
  EXPECT_TRUE(reader.endsWithUnpairedLine());
  EXPECT_EQ(reader.unpairedLine().start, 12u);
  EXPECT_EQ(reader.unpairedLine().bytes, 11u);
  SysRecordReader even{std::string_view("a;b;c\n1;K;V\n")};
  while (even.Next(&record)) {
  }
  EXPECT_FALSE(even.endsWithUnpairedLine());
}

// Where each line stands and how it ended: what the tools that check and edit the file
// rely on to find a value's bytes.
TEST_F(SysRecordReaderTest, ReportsWhereLinesAndValuesStand) {
  const std::string longFirst = "L;S;" + std::string(195, 'x');  // 199 characters
  std::string content = "a;b;c\r\n";                             // 0..6
  content += "12;KEY;ABCD\r\n";                                  // 7..19, the value at 14
  content += longFirst + "\n";                                   // 20..218 and the LF at 219
  content += "7;K;V\n";                                          // 220..225
  content += "x;y\0z;\n"s;  // 226..232, its text ends at the zero
  content += "9;K;W";       // 233..237, a first line without second
  const std::vector<SysRecord> records = ReadAll(content);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Describe(records[0].firstLine), "0+7 end 2");
  EXPECT_EQ(Describe(records[0].secondLine), "7+13 end 2");
  EXPECT_EQ(records[0].valueStart, 14u);
  EXPECT_EQ(content.substr(records[0].valueStart, records[0].value.size()), "ABCD");
  // The over-long first line is cut at 199 characters; its line feed is the second line.
  EXPECT_EQ(Describe(records[1].firstLine), "20+199 end 0 cut");
  EXPECT_EQ(Describe(records[1].secondLine), "219+1 end 1");
  EXPECT_EQ(Describe(records[2].firstLine), "220+6 end 1");
  EXPECT_EQ(Describe(records[2].secondLine), "226+7 end 1 zero");
  // "x;y" has a single ';', which counts as the second one too.
  EXPECT_EQ(records[2].valueStart, 228u);

  SysRecordReader reader{std::string_view(content)};
  SysRecord record;
  while (reader.Next(&record)) {
  }
  EXPECT_TRUE(reader.endsWithUnpairedLine());
  EXPECT_EQ(Describe(reader.unpairedLine()), "233+5 end 0");
}

TEST(SysRecordFitTest, NamesEveryWayARecordFits) {
  SysRecord record;
  record.section = "S";
  record.key = "NET8";
  record.number = 0;
  EXPECT_EQ(SysRecordFits(record, "", "NET8", 0), unsigned{kFitsByKey});
  record.hasNumber = true;
  EXPECT_EQ(SysRecordFits(record, "S", "NET8", 0), kFitsBySection | kFitsByKey | kFitsByNumber);
  EXPECT_EQ(SysRecordFits(record, "", "PASS", 1), 0u);
  record.section = "";
  EXPECT_EQ(SysRecordFits(record, "", "PASS", 1), unsigned{kFitsBySection});
}

// Each file is looked up as written and with CR LF line ends; both must give `expected`.
TEST_F(RecordFileTest, LookupTakesTheFirstRecordThatFits) {
  const std::string wanted = Record("NET8", "right");
  const std::string first = "L;SECTION;T\n";
  const std::string shifted = "9;NET8;" + Hex("shifted") + "\n";
  struct Case {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    int32_t number;
    std::string expected;
  } cases[] = {
      {"by key", Record("OTHER", "x") + wanted, "", "NET8", 0, "right"},
      {"first of two wins", wanted + Record("NET8", "later"), "", "NET8", 0, "right"},
      {"by section", Record("OTHER", "x") + "L;WANTED;T\n9;K;" + Hex("sec") + "\n", "WANTED",
       "NET8", 0, "sec"},
      {"by number", Record("OTHER", "x", 41) + Record("OTHER", "num", 42), "-", "-", 42, "num"},
      {"saturated number", Record("OTHER", "x") + "L;S;T\n99999999999;K;" + Hex("max") + "\n", "-",
       "-", INT32_MAX, "max"},
      {"nothing fits", Record("OTHER", "x") + Record("net8", "y"), "", "NET8", 0, ""},
      // An empty section argument fits every first line with fewer than two ';'.
      {"one ';' is an empty section", "L;S\n9;OTHER;" + Hex("trap") + "\n" + wanted, "", "NET8", 0,
       "trap"},
      {"no ';' is an empty section", "LS\n9;OTHER;" + Hex("trap") + "\n" + wanted, "", "NET8", 0,
       "trap"},
      {"adjacent ';' is not empty", "L;;T\n9;OTHER;" + Hex("x") + "\n" + wanted, "", "NET8", 0,
       "right"},
      {"adjacent ';' keeps the line feed", "L;;T\n9;OTHER;" + Hex("tail") + "\n" + wanted, ";T\n",
       "NET8", 0, "tail"},
      // Number 0 fits every number field that reads as 0.
      {"empty number", first + ";OTHER;" + Hex("trap") + "\n" + wanted, "", "NET8", 0, "trap"},
      {"number 0", first + "0;OTHER;" + Hex("trap") + "\n" + wanted, "", "NET8", 0, "trap"},
      {"number without digits", first + " +x;OTHER;" + Hex("trap") + "\n" + wanted, "", "NET8", 0,
       "trap"},
      // Without any ';' there is no number, so 0 cannot fit it.
      {"no number field", first + "0" + Hex("x") + "\n" + wanted, "", "NET8", 0, "right"},
      {"lower-case key", Record("net8", "x") + wanted, "", "NET8", 0, "right"},
      {"key with trailing blank", Record("NET8 ", "x") + wanted, "", "NET8", 0, "right"},
      {"key with only one ';'", first + "9;" + Hex("x") + "\n" + wanted, "", "NET8", 0, "right"},
      {"plaintext holding ';'", first + "9;NET8;" + Hex("a;b") + "\n", "", "NET8", 0, "a;b"},
      {"value of 96 bytes", Record("NET8", std::string(96, 'q')), "", "NET8", 0,
       std::string(96, 'q')},
      {"taken value is a line feed", first + "9;NET8;\n" + wanted, "", "NET8", 0, ""},
      {"taken value of odd length", first + "9;NET8;" + Hex("x") + "0\n" + wanted, "", "NET8", 0,
       ""},
      {"no line feed at the end", first + "9;NET8;" + Hex("lost"), "", "NET8", 0, ""},
      {"zero byte cuts the value", first + "9;NET8;" + Hex("x") + "\0\n"s + wanted, "", "NET8", 0,
       ""},
      {"odd line count", Record("OTHER", "x") + "L;WANTED;T\n", "WANTED", "NET8", 0, ""},
      {"empty file", "", "", "NET8", 0, ""},
      // An over-long line leaves its remainder to be read as the next line, so later first
      // lines are read as second lines: the record after the wanted one is taken.
      {"overlong first line",
       "L;S;" + std::string(195, 'x') + "\n9;OTHER;" + Hex("x") + "\n" + wanted + shifted, "-",
       "NET8", -1, "shifted"},
      {"overlong second line", first + "9;OTHER;" + std::string(392, 'A') + "\n" + wanted + shifted,
       "-", "NET8", -1, "shifted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lookup(c.file, c.section, c.key, c.number), c.expected);
    EXPECT_EQ(Lookup(WithCrLf(c.file), c.section, c.key, c.number), c.expected) << "CR LF";
  }
}

TEST_F(RecordFileTest, LookupReadsOnlyUpToTheRecordTaken) {
  const std::string content = Record("OTHER", "x") + Record("NET8", "a") + Record("NET8", "b");
  SysRecordReader reader{std::string_view(content)};
  EXPECT_EQ(FindOne(&reader, "", "NET8", 0), "a");
  // The scan goes on from where the last one stopped.
  EXPECT_EQ(FindOne(&reader, "", "NET8", 0), "b");
  EXPECT_EQ(FindOne(&reader, "", "NET8", 0), "");
}

TEST_F(RecordFileTest, LookupStreamsALargeFile) {
  std::string content;
  for (int i = 1; i <= 100000; ++i) content += "L;S;T\n" + std::to_string(i) + ";K;0\n";
  content += Record("NET8", "at the end");
  EXPECT_EQ(Lookup(content, "", "NET8", 0), "at the end");
}

// One scan for several keys must give each key what a lookup of its own would give.
TEST_F(RecordFileTest, OneScanGivesEachKeyWhatItsOwnLookupGives) {
  const std::string_view keys[] = {"NET8", "SCHEMA", "LOGIN", "PASS", "DB_SYSTEM"};
  const std::string first = "L;SECTION;T\n";
  struct Case {
    const char* name;
    std::string file;
    std::array<std::string, 5> expected;
  } cases[] = {
      {"records in another order",
       Record("PASS", "p") + Record("DB_SYSTEM", "d") + Record("NET8", "n") + Record("LOGIN", "l") +
           Record("SCHEMA", "s"),
       {"n", "s", "l", "p", "d"}},
      {"first of two wins",
       Record("NET8", "n1") + Record("PASS", "p") + Record("NET8", "n2"),
       {"n1", "", "", "p", ""}},
      // A record that fits by its empty section or its number 0 fits every lookup still
      // open, and none that is done.
      {"empty section fits the open ones",
       Record("NET8", "n") + "LS\n9;OTHER;" + Hex("trap") + "\n" + Record("PASS", "p"),
       {"n", "trap", "trap", "trap", "trap"}},
      {"number 0 fits the open ones",
       Record("LOGIN", "l") + first + "0;X;" + Hex("zero") + "\n" + Record("NET8", "n"),
       {"zero", "zero", "l", "zero", "zero"}},
      {"nothing fits", Record("OTHER", "x") + Record("net8", "y"), {"", "", "", "", ""}},
      {"empty file", "", {"", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& file : {c.file, WithCrLf(c.file)}) {
      std::array<std::string, 5> values = {"stale", "stale", "stale", "stale", "stale"};
      SysRecordReader reader{std::string_view(file)};
      FindSysValues(&reader, "", keys, 0, values);
      EXPECT_EQ(values, c.expected);
      for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(Lookup(file, "", std::string(keys[i]), 0), c.expected[i]) << "alone";
      }
    }
  }
}

TEST_F(RecordFileTest, OneScanEndsAfterTheLastRecordItNeeds) {
  const std::string content = Record("PASS", "p") + Record("OTHER", "x") + Record("NET8", "n") +
                              Record("NET8", "again") + Record("PASS", "again");
  const std::string_view keys[] = {"NET8", "PASS"};
  std::array<std::string, 2> values;
  SysRecordReader reader{std::string_view(content)};
  FindSysValues(&reader, "", keys, 0, values);
  EXPECT_EQ(values[0], "n");
  EXPECT_EQ(values[1], "p");
  EXPECT_EQ(FindOne(&reader, "", "NET8", 0), "again");
}

TEST_F(RecordFileTest, GetSysIniValuesFillsEveryPlace) {
  const auto path = dir_.path() / "Pellacord.Ini";
  WriteFile(path, Record("PASS", "secret") + Record("NET8", "service"));
  const std::string_view keys[] = {"NET8", "LOGIN", "PASS"};
  std::array<std::string, 3> values = {"stale", "stale", "stale"};
  GetSysIniValues("", keys, 0, path.string(), values);
  EXPECT_EQ(values, (std::array<std::string, 3>{"service", "", "secret"}));
  GetSysIniValues("", keys, 0, (dir_.path() / "missing.ini").string(), values);
  EXPECT_EQ(values, (std::array<std::string, 3>{"", "", ""}));
}

TEST_F(RecordFileTest, GetSysIniValueLeavesTheResultInTheRunState) {
  const auto path = dir_.path() / "Pellacord.Ini";
  WriteFile(path, Record("OTHER", "x") + Record("NET8", "service"));
  runState.sysValue = "stale";
  GetSysIniValue("", "NET8", 0, path.string());
  EXPECT_EQ(runState.sysValue, "service");
  GetSysIniValue("", "PASS", 0, path.string());
  EXPECT_EQ(runState.sysValue, "");
  runState.sysValue = "stale";
  GetSysIniValue("", "NET8", 0, (dir_.path() / "missing.ini").string());
  EXPECT_EQ(runState.sysValue, "");
}

}  // namespace
