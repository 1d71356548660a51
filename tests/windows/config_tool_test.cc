// kerbolin-config on a German Windows: what the administrator gives, on the command line or
// piped in code page 850, is stored in the ANSI code page 1252; a character 1252 lacks is
// refused; `get` gives the value exactly in the code page of its output, or refuses.
#include <gtest/gtest.h>

#include <string>

#include "configtool/config_edit.h"
#include "platform/wide_text.h"
#include "test_support.h"
#include "windows/batch_job.h"

namespace fs = std::filesystem;

namespace {

class ConfigToolTest : public ::testing::Test {
 protected:
  // A file in a folder whose name code page 1252 lacks.
  fs::path File() const { return dir_.path() / L"Konfiguration \u0141\u00f3d\u017a" / "P.ini"; }
  std::string FileName() const { return WideToUtf8(File().native()); }

  ProcessResult Config(const std::vector<std::string>& args, const std::string& input = "") {
    return RunProgram(ConfigToolPath(), args, dir_.path(), input);
  }

  // What kerbolin would read for `key`: the stored bytes.
  std::string Stored(const std::string& key) { return LookupSysValue(ReadFile(File()), key).value; }

  TempDir dir_;
};

TEST_F(ConfigToolTest, StoresTheCommandLinesCharactersInTheAnsiCodePage) {
  ProcessResult result = Config({"set", FileName(), "PASS", "--value", "Pa\u00df \u20ac"});
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(Stored("PASS"), "Pa\xDF \x80");

  // The L with stroke is no character of code page 1252: refused, the file unchanged.
  const std::string before = ReadFile(File());
  result = Config({"set", FileName(), "LOGIN", "--value", "\u0141\u00f3d\u017a"});
  EXPECT_EQ(result.exitStatus, 4);
  EXPECT_EQ(result.errors,
            "kerbolin-config: Der Wert enthaelt das Zeichen U+0141, das die Codepage 1252 der "
            "Datei nicht kennt\r\n");
  EXPECT_EQ(ReadFile(File()), before);
}

// Piped input is text of the console's code page, 850 without a console.
TEST_F(ConfigToolTest, TakesPipedInputInTheConsolesCodePage) {
  ProcessResult result = Config({"set", FileName(), "SCHEMA"}, "Firm\x84;\r\n");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(Stored("SCHEMA"), "Firm\xE4;");
  EXPECT_NE(result.output.find("nimmt das Schema 'Firm\x84'"), std::string::npos) << result.output;
}

// `get` writes the value in the code page of its output (850 in a pipe without a console):
// exactly, or not at all.
TEST_F(ConfigToolTest, GetsTheValueExactlyOrRefuses) {
  ASSERT_EQ(Config({"set", FileName(), "LOGIN", "--value", "M\u00fcller"}).exitStatus, 0);
  ProcessResult result = Config({"get", FileName(), "LOGIN"});
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.output, "M\x81ller\r\n");

  ASSERT_EQ(Config({"set", FileName(), "PASS", "--value", "5\u20ac"}).exitStatus, 0);
  result = Config({"get", FileName(), "PASS"});
  EXPECT_EQ(result.exitStatus, 4);
  EXPECT_EQ(result.output, "");
  EXPECT_NE(result.errors.find("U+20AC"), std::string::npos) << result.errors;
}

// check-query reads a query definition file as the run does, with the system's profile API for
// ANSI and UTF-16 files and as UTF-8 for a UTF-8 file: the same file in each of the three
// gives the same findings, and no finding about its encoding.
TEST_F(ConfigToolTest, CheckQueryReadsEveryEncodingTheRunReads) {
  const std::wstring text =
      L"[Q]\r\nSQL001=SELECT ort FROM t WHERE ort = 'K\u00f6ln'\r\nSQL003=x\r\n"
      L"FELD01=ORT\r\nFTYP01=CHR\r\n";
  std::string utf8 = WideToUtf8(text);
  std::string ansi;
  std::string unencodable;
  ASSERT_TRUE(EncodeToCodePage(1252, utf8, &ansi, &unencodable));
  std::string utf16 = "\xFF\xFE";
  for (wchar_t c : text) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const std::string expected =
      "[Q] SQL002: fehlt; dahinter liest kerbolin SQL003 nicht\r\n"
      "Zeile 5 [Q] FTYP01: 'CHR' ist kein Typ (CHAR, DEC, TXT, VALUE; Gross-/Kleinschreibung "
      "zaehlt): der Wert bleibt wie geholt, mit Leerzeichen aufgefuellt\r\n"
      "2 Befunde.\r\n";
  for (const std::string& bytes : {ansi, utf16, utf8}) {
    WriteFile(dir_.path() / "Kerbolin.ORA.INI", bytes);
    ProcessResult result = Config({"check-query", "Kerbolin.ORA.INI"});
    EXPECT_EQ(result.exitStatus, 3) << result.errors;
    EXPECT_EQ(result.output, expected) << bytes;
  }
}

}  // namespace
