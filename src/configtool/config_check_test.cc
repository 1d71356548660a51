#include "configtool/config_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysconfig/record_file.h"
#include "sysconfig/value_cipher.h"

namespace {

using std::string_literals::operator""s;

std::string Hex(const std::string& plain) { return EncryptHexValue(plain, kConfigKey); }

std::string Record(const std::string& key, const std::string& plain, int number) {
  return "L;SECTION;T\n" + std::to_string(number) + ";" + key + ";" + Hex(plain) + "\n";
}

std::string AllKeys() {
  return Record("NET8", "sqlite:firma.db", 1) + Record("SCHEMA", "MAIN;", 2) +
         Record("LOGIN", "", 3) + Record("PASS", "", 4) + Record("DB_SYSTEM", "TEST", 5);
}

std::vector<std::string> Describe(const std::vector<ConfigFinding>& findings) {
  std::vector<std::string> lines;
  for (const ConfigFinding& f : findings) lines.push_back(std::to_string(f.line) + " " + f.text);
  return lines;
}

TEST(CheckSysFileTest, AFileWrittenRightHasNoFindings) {
  EXPECT_EQ(Describe(CheckSysFile(AllKeys())), std::vector<std::string>());
  std::string crlf;
  for (char c : AllKeys()) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  EXPECT_EQ(Describe(CheckSysFile(crlf)), std::vector<std::string>());
}

// One file with every trap, each on the line where it stands.
TEST(CheckSysFileTest, NamesEveryTrapWhereItStands) {
  const std::string overLong = Hex(std::string(104, 'v'));
  const std::string content = AllKeys() +                             // lines 1-10
                              "L;S\n9;OTHER;" + Hex("x") + "\n" +     // 11-12 empty section
                              "L;S;T\n0;OTHER2;" + Hex("x") + "\n" +  // 13-14 number 0
                              Record("NET8", "twice", 15) +           // 15-16 key again
                              Record("pass ", "p", 16) +              // 17-18 near PASS
                              "L;S;T\n17;K1;" + Hex("x").substr(0, 15) + "\n" +  // 19-20 length 15
                              "L;S;T\n18;K2;" + Hex("abcdefgh") + "ab\n" +       // 21-22 not 16
                              "L;S;T\n19;K3;0123456789abcdef\n" +                // 23-24 lower case
                              "L;S;T\n20;K4;0123456789ABCDEG\n" +                // 25-26 not hex
                              "L;S;T\n21;K5;" + overLong + "\n" +                // 27-28 over 200
                              "L;S;T\n22;K6;\n" +           // 29-30 empty field
                              "L;S;T\n23;K7;ABC\0DEF\n"s +  // 31-32 zero byte
                              "unpaired;line;\n";           // 33
  const std::vector<std::string> expected = {
      "11 Satz 6: die Sektion ist leer (weniger als zwei ';' in der ersten Zeile); kerbolin "
      "nimmt diesen Satz fuer jeden Schluessel, der nicht vor ihm steht",
      "13 Satz 7: die Nummer liest sich als 0; kerbolin nimmt diesen Satz fuer jeden "
      "Schluessel, der nicht vor ihm steht",
      "15 Satz 8: der Schluessel NET8 steht schon in Satz 1; dieser Satz wird nie gelesen",
      "17 Satz 9: der Schluessel 'pass ' ist nicht PASS; kerbolin vergleicht genau, mit Gross- "
      "und Kleinschreibung und Leerzeichen",
      "19 Satz 10: der Wert hat 15 Zeichen, kein Vielfaches von 16; kerbolin liest ihn als "
      "leer",
      "21 Satz 11: der Wert hat 18 Zeichen, kein Vielfaches von 16; kerbolin liest ihn als "
      "leer",
      "21 Satz 11: der Wert enthaelt kleine Hex-Ziffern; a bis f gelten nicht als 10 bis 15, "
      "der Wert wird falsch entschluesselt",
      "23 Satz 12: der Wert enthaelt kleine Hex-Ziffern; a bis f gelten nicht als 10 bis 15, "
      "der Wert wird falsch entschluesselt",
      "25 Satz 13: der Wert enthaelt Zeichen, die keine Hex-Ziffern sind",
      "27 Satz 14: das Wertfeld hat 208 Zeichen, mehr als die 200 des Formats (hoechstens 96 "
      "Bytes)",
      "29 Satz 15: das Wertfeld ist leer; ein leerer Wert wird als ein Block aus Nullbytes "
      "gespeichert (16 Ziffern)",
      // The line's text ends at the zero byte, and with it the line feed.
      "32 die Zeile enthaelt ein Nullbyte; ihr Text endet dort",
      "33 die Zeile gehoert zu keinem Satz (ungerade Zahl von Zeilen)",
  };
  EXPECT_EQ(Describe(CheckSysFile(content)), expected);
}

// The rest of an over-long line is read as the next line, so every line after it changes
// its role. Check names the cut line and leaves the records after it alone until it is
// mended; their keys still count as present.
// check and the run's reader share the line limits: a line of exactly the longest length
// check allows is read whole, one character more is cut by the reader and named by check.
TEST(CheckSysFileTest, LineLimitsAreTheReadersOwn) {
  for (size_t extra : {size_t{0}, size_t{1}}) {
    const std::string first = "L;S;" + std::string(kSysFirstLineMaxChars - 4 + extra, 'x');
    const std::string second = "25;K8;" + std::string(kSysSecondLineMaxChars - 6 + extra, 'A');
    for (bool longSecond : {false, true}) {
      SCOPED_TRACE(std::to_string(extra) + (longSecond ? " second" : " first"));
      const std::string record =
          longSecond ? "L;S;T\n" + second + "\n" : first + "\n25;K8;" + Hex("x") + "\n";
      const std::string file = AllKeys() + record + Record("OTHER", "y", 26);
      SysRecordReader reader{std::string_view(file)};
      SysRecord taken;
      bool cut = false;
      while (reader.Next(&taken)) {
        cut = cut || taken.firstLine.cutByLimit || taken.secondLine.cutByLimit;
      }
      EXPECT_EQ(cut, extra == 1);
      bool named = false;
      for (const std::string& finding : Describe(CheckSysFile(file))) {
        named = named || finding.find("die Zeile ist laenger als") != std::string::npos;
      }
      EXPECT_EQ(named, extra == 1);
    }
  }
}

TEST(CheckSysFileTest, OverlongLinesShiftTheRecordsAfterThem) {
  const std::string shifted = "die Zeile ist laenger als ";
  const std::string rest =
      " Zeichen; ihr Rest wird als naechste Zeile gelesen, und jeder Satz danach verschiebt "
      "sich (die Saetze danach prueft check erst, wenn die Zeile berichtigt ist)";
  const std::string cutFirst = AllKeys() + "L;S;" + std::string(195, 'x') + "\n" +  // 11
                               "25;K8;" + Hex("x") + "\n" +                         // 12
                               "L;S;T\n" + "unpaired\n";                            // 13-14
  EXPECT_EQ(Describe(CheckSysFile(cutFirst)),
            std::vector<std::string>{"11 " + shifted + "198" + rest});
  const std::string cutSecond = Record("NET8", "n", 1) + "L;S;T\n26;K9;" + std::string(393, 'A') +
                                "\n" + "L;;T\n" + Record("SCHEMA", "MAIN;", 2) +
                                Record("LOGIN", "", 3) + Record("PASS", "", 4) +
                                Record("DB_SYSTEM", "TEST", 5);
  EXPECT_EQ(Describe(CheckSysFile(cutSecond)),
            std::vector<std::string>{"4 " + shifted + "398" + rest});
}

TEST(CheckSysFileTest, SettingsTooLongOrTooShortAndMissingKeys) {
  const std::string content = Record("SCHEMA", "X", 1) +
                              Record("DB_SYSTEM", std::string(25, 'D'), 2) + "L;S;T\n3;NET8;" +
                              Hex("sqlite:a.db");  // no line end
  EXPECT_EQ(Describe(CheckSysFile(content)),
            (std::vector<std::string>{
                "1 Satz 1: SCHEMA hat weniger als 2 Zeichen; kerbolin laesst das letzte weg, "
                "und das Schema bleibt leer",
                "3 Satz 2: DB_SYSTEM hat 25 Zeichen; der Name der Abfragedatei fasst "
                "hoechstens 24",
                "6 die Datei endet ohne Zeilenende; der Wert dieser Zeile liest sich als leer",
                "0 kein Satz hat den Schluessel LOGIN; kerbolin liest dafuer einen leeren Wert",
                "0 kein Satz hat den Schluessel PASS; kerbolin liest dafuer einen leeren Wert",
            }));
}

// kerbolin joins LOGIN/PASS@NET8 and splits at the first '/' and the last '@': an '@' in
// NET8 or a '/' in LOGIN moves a part of the setting into the password. An '@' or '/' in
// PASS and a '/' in NET8 are where the split puts them.
TEST(CheckSysFileTest, NamesSettingsTheConnectTextSplitsWrong) {
  const std::string content = Record("NET8", "sqlite:db@1.db", 1) + Record("SCHEMA", "MAIN;", 2) +
                              Record("LOGIN", "dom/user", 3) + Record("PASS", "p@ss/w", 4) +
                              Record("DB_SYSTEM", "TEST", 5);
  EXPECT_EQ(Describe(CheckSysFile(content)),
            (std::vector<std::string>{
                "1 Satz 1: NET8 enthaelt ein '@'; kerbolin trennt den Verbindungstext am "
                "letzten '@' und nimmt nur den Teil dahinter als Dienstnamen",
                "5 Satz 3: LOGIN enthaelt ein '/'; kerbolin trennt den Verbindungstext am "
                "ersten '/' und nimmt nur den Teil davor als Benutzernamen",
            }));
  const std::string fine = Record("NET8", "sqlite:daten/firma.db", 1) +
                           Record("SCHEMA", "MAIN;", 2) + Record("LOGIN", "user@dom", 3) +
                           Record("PASS", "p@ss/w", 4) + Record("DB_SYSTEM", "TEST", 5);
  EXPECT_EQ(Describe(CheckSysFile(fine)), std::vector<std::string>());
}

}  // namespace
