/*
 * Tests that CheckQueryFile and EncodingFindings report, in file order, exactly the findings and
 * notes the run's reading justifies, each with its line, section and key. Most tests feed text
 * through Check, which reads every section from that same text, so value reading and structure
 * checking both see one source. Limits and type tags come from kSqlLineMaxChars and kFieldTypes
 * rather than copied numbers. The same kFieldTypes table also drives FormatField, so the check and
 * the formatter cannot drift apart. Each planted-fault case holds its complete expected list, so
 * an added, lost or reordered finding fails the case.
 */
#include "configtool/query_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "output/field_format.h"
#include "platform/profile_text.h"
#include "querydef/query_definition.h"

namespace {

using std::string_literals::operator""s;

// The findings of a file read as text, one line each: "line [section] key: text".
std::vector<std::string> Check(const std::string& text, const std::string* section = nullptr) {
  // One string per finding, so a whole result compares with EXPECT_EQ and a mismatch prints every
  // line; an empty section or key leaves "[]" or a doubled space.
  std::vector<std::string> lines;
  // The reader opens sections from the same text CheckQueryFile is given, standing in for
  // OpenProfileSection on a file.
  const SectionReader reader = [&](const std::string& name) {
    return OpenTextProfileSection(text, name);
  };
  // A null `section` checks every section; otherwise only that one and the file as a whole.
  for (const QueryFinding& f : CheckQueryFile(text, reader, section)) {
    // Notes are marked " (Hinweis)" so a test can tell them from findings that count.
    lines.push_back(std::to_string(f.line) + " [" + f.section + "] " + f.key +
                    (f.note ? " (Hinweis)" : "") + ": " + f.text);
  }
  return lines;
}

// Concatenates `text` `count` times; a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// A comment line, a FLEN for the first field only and the TXT tag on the second must all pass
// without a finding.
const std::string kClean =
    "; a comment\n"
    "[KUNDE]\n"
    "SQL001=SELECT name, ort\n"
    "SQL002=FROM kunden\n"
    "FELD01=NAME\nFTYP01=CHAR\nFLEN01=40\n"
    "FELD02=ORT\nFTYP02=TXT\n";

TEST(CheckQueryFileTest, CleanFileHasNoFinding) {
  // Asking for "kunde" while the file has [KUNDE] gives nothing, so matching the section name
  // ignores letter case.
  EXPECT_EQ(Check(kClean), std::vector<std::string>{});
  const std::string section = "kunde";
  EXPECT_EQ(Check(kClean, &section), std::vector<std::string>{});
}

// check-query and the run agree where a statement line is cut: a line of exactly the run's
// limit (in characters, two-byte ones among them) is read whole and has no finding; one
// character more is reported as that one character dropped.
TEST(CheckQueryFileTest, StatementLineLimitIsTheRunsOwn) {
  const std::string fields = "FELD01=A\nFTYP01=CHAR\n";
  // "SELECT " is 7 characters, so the line holds exactly kSqlLineMaxChars characters, each repeat
  // one two-byte character; a byte count would see far more.
  const std::string atLimit = "SELECT " + Repeat("\xc3\xa4", kSqlLineMaxChars - 7);
  EXPECT_EQ(Check("[Q]\nSQL001=" + atLimit + "\n" + fields), std::vector<std::string>{});
  EXPECT_EQ(
      Check("[Q]\nSQL001=" + atLimit + "x\n" + fields),
      std::vector<std::string>{"2 [Q] SQL001: hat " + std::to_string(kSqlLineMaxChars + 1) +
                               " Zeichen; kerbolin liest " + std::to_string(kSqlLineMaxChars) +
                               ", die letzten 1 fallen weg"});
}

// check-query accepts exactly the tags the run formats by: each row of the table passes
// without a finding and changes a value as its row says; a tag outside it is named.
TEST(CheckQueryFileTest, KnowsTheTypeTagsTheRunFormatsBy) {
  // Each loop turn appends only the tag and a newline, so the tag is the one thing that varies.
  const std::string head = "[Q]\nSQL001=SELECT a\nFELD01=A\nFTYP01=";
  // Every row of kFieldTypes must be accepted as the check's own knowledge and must trim as its
  // trim field says.
  for (const FieldType& type : kFieldTypes) {
    const std::string tag(type.tag);
    SCOPED_TRACE(tag);
    EXPECT_EQ(Check(head + tag + "\n"), std::vector<std::string>{});
    // Spaces and tabs at both ends show which ends a trim removes: kBothEnds gives "v", kEnd keeps
    // the leading " \t ", anything else leaves all seven characters.
    std::string value = " \t v \t ";
    FormatField(value, tag);
    const char* expected = type.trim == FieldTrim::kBothEnds ? "v"
                           : type.trim == FieldTrim::kEnd    ? " \t v"
                                                             : " \t v \t ";
    EXPECT_EQ(value, expected);
    // Letter case counts for the run, so for the check as well.
    std::string lower = tag;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A lower-case tag is unknown to the formatter, so " v " stays as fetched.
    value = " v ";
    FormatField(value, lower);
    EXPECT_EQ(value, " v ");
    // The lower-case tag must give exactly one finding, quoting it and naming the real tag among
    // the accepted ones.
    const std::vector<std::string> findings = Check(head + lower + "\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("'" + lower + "' ist kein Typ ("), std::string::npos) << findings[0];
    EXPECT_NE(findings[0].find(tag), std::string::npos) << findings[0];
  }
}

// One planted fault per file, and the one finding it gives.
TEST(CheckQueryFileTest, EachPlantedFaultGivesItsFinding) {
  const std::string sqlHead = "[Q]\nSQL001=SELECT a\n";
  const std::string fields = "FELD01=A\nFTYP01=CHAR\n";
  // `why` only labels a failing case; `findings` is the complete list in the order the check
  // reports.
  struct Case {
    const char* why;
    std::string file;
    std::vector<std::string> findings;
  } cases[] = {
      {"a statement line over 199 characters",
       "[Q]\nSQL001=SELECT " + Repeat("\xc3\xa4", 197) + "\n" + fields,
       {"2 [Q] SQL001: hat 204 Zeichen; kerbolin liest 199, die letzten 5 fallen weg"}},
      {"a gap in the SQL lines",
       sqlHead + "SQL003=FROM t\nSQL004=WHERE 1=1\n" + fields,
       {"0 [Q] SQL002: fehlt; dahinter liest kerbolin SQL003 und SQL004 nicht"}},
      {"an empty line is a gap too",
       sqlHead + "SQL002=\nSQL003=FROM t\n" + fields,
       {"3 [Q] SQL002: ist leer; dahinter liest kerbolin SQL003 nicht"}},
      {"a gap in the field names",
       sqlHead + fields + "FELD03=C\nFTYP03=CHAR\n",
       {"0 [Q] FELD02: fehlt; dahinter liest kerbolin FELD03 nicht",
        "0 [Q] FTYP02: fehlt; dahinter liest kerbolin FTYP03 nicht"}},
      {"a gap in the lengths",
       sqlHead + fields + "FLEN02=4\n",
       {"0 [Q] FLEN01: fehlt; dahinter liest kerbolin FLEN02 nicht"}},
      {"no SQL001",
       "[Q]\nSQL002=SELECT a\n" + fields,
       {"0 [Q] SQL001: fehlt; dahinter liest kerbolin SQL002 nicht",
        "0 [Q] SQL001: fehlt oder ist leer; jeder Lauf endet mit Status 3 (unbrauchbare "
        "Sektion)"}},
      {"no FELD01",
       sqlHead + "FTYP01=CHAR\n",
       {"0 [Q] FELD01: fehlt oder ist leer; jeder Lauf endet mit Status 3 (unbrauchbare "
        "Sektion)",
        "3 [Q] FTYP01: gehoert zu keinem Feld (die Sektion hat 0 Felder)"}},
      {"no FTYP01",
       sqlHead + "FELD01=A\n",
       {"0 [Q] FTYP01: fehlt oder ist leer; jeder Lauf endet mit Status 3 (unbrauchbare "
        "Sektion)"}},
      {"a field without a type tag",
       sqlHead + fields + "FELD02=B\n",
       {"0 [Q] FTYP02: fehlt: der Wert von FELD02 bleibt wie geholt, mit Leerzeichen auf 100 "
        "Zeichen aufgefuellt"}},
      {"an unknown tag",
       sqlHead + "FELD01=A\nFTYP01=CHR\n",
       {"4 [Q] FTYP01: 'CHR' ist kein Typ (CHAR, DEC, TXT, VALUE; Gross-/Kleinschreibung "
        "zaehlt): der Wert bleibt wie geholt, mit Leerzeichen aufgefuellt"}},
      {"a tag in the wrong letter case",
       sqlHead + "FELD01=A\nFTYP01=char\n",
       {"4 [Q] FTYP01: 'char' ist kein Typ (CHAR, DEC, TXT, VALUE; Gross-/Kleinschreibung "
        "zaehlt): der Wert bleibt wie geholt, mit Leerzeichen aufgefuellt"}},
      {"a name no batch variable takes",
       sqlHead + "FELD01=A=B\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: 'A=B' kann keine Variable einer Batch-Datei benennen; jeder Lauf "
        "endet mit Status 3",
        "3 [Q] FELD01: 'A=B' kann keine Variable einer Shell-Datei (.sh) benennen"}},
      {"a name no shell variable takes",
       sqlHead + "FELD01=A-B\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: 'A-B' kann keine Variable einer Shell-Datei (.sh) benennen"}},
      {"a name the shell and cmd give a meaning",
       sqlHead + "FELD01=PATH\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: 'PATH' hat in einer Batch-Datei eine eigene Bedeutung (von cmd "
        "berechnet oder der Suchweg von Windows); die Command-Datei ueberschreibt sie fuer den "
        "Rest des Jobs",
        "3 [Q] FELD01: 'PATH' hat in einer Shell oder einem Programm des Jobs eine eigene "
        "Bedeutung und kann keine Variable einer Shell-Datei (.sh) benennen"}},
      {"names later shells and programs read as code",
       sqlHead + "FELD01=ZDOTDIR\nFTYP01=CHAR\nFELD02=PERL5OPT\nFTYP02=CHAR\n" +
           "FELD03=GCONV_PATH\nFTYP03=CHAR\n",
       {"3 [Q] FELD01: 'ZDOTDIR' hat in einer Shell oder einem Programm des Jobs eine eigene "
        "Bedeutung und kann keine Variable einer Shell-Datei (.sh) benennen",
        "5 [Q] FELD02: 'PERL5OPT' hat in einer Shell oder einem Programm des Jobs eine eigene "
        "Bedeutung und kann keine Variable einer Shell-Datei (.sh) benennen",
        "7 [Q] FELD03: 'GCONV_PATH' hat in einer Shell oder einem Programm des Jobs eine "
        "eigene Bedeutung und kann keine Variable einer Shell-Datei (.sh) benennen"}},
      {"a name cmd computes",
       sqlHead + "FELD01=Date\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: 'Date' hat in einer Batch-Datei eine eigene Bedeutung (von cmd "
        "berechnet oder der Suchweg von Windows); die Command-Datei ueberschreibt sie fuer den "
        "Rest des Jobs"}},
      {"the error level",
       sqlHead + "FELD01=ErrorLevel\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: 'ErrorLevel' kann keine Variable einer Batch-Datei benennen; jeder "
        "Lauf endet mit Status 3"}},
      {"two names of one batch variable",
       sqlHead + fields + "FELD02=a\nFTYP02=CHAR\n",
       {"5 [Q] FELD02: 'a' ist in einer Batch-Datei dieselbe Variable wie FELD01 "
        "(Gross-/Kleinschreibung zaehlt dort nicht); der spaetere Wert gewinnt"}},
      {"a field name over 29 characters",
       sqlHead + "FELD01=" + std::string(31, 'N') + "\nFTYP01=CHAR\n",
       {"3 [Q] FELD01: hat 31 Zeichen; kerbolin liest 29: '" + std::string(29, 'N') + "'"}},
      {"more than 30 fields",
       sqlHead +
           [] {
             std::string table;
             for (int n = 1; n <= 31; ++n) {
               const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
               table += "FELD" + number + "=F" + number + "\nFTYP" + number + "=CHAR\n";
             }
             return table;
           }(),
       {"63 [Q] FELD31: mehr als 30 Felder; jeder Lauf endet mit Status 3"}},
      {"a statement over 2049 characters",
       [] {
         std::string file = "[Q]\n";
         for (int n = 1; n <= 11; ++n) {
           file += "SQL0" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "=" +
                   std::string(190, 'x') + "\n";
         }
         // The 11 lines hold 2090 characters, yet the expected finding counts 2102 for the
         // statement the check measures.
         return file + "FELD01=A\nFTYP01=CHAR\n";
       }(),
       {"2 [Q] SQL001: die Anweisung hat 2102 Zeichen, mehr als 2049; jeder Lauf endet mit "
        "Status 3"}},
      {"placeholders that are none",
       "[Q]\nSQL001=SELECT a FROM t WHERE a = '$PARM01' OR b = $parm1 OR c = $parm02\n" + fields,
       {"2 [Q] SQL001: '$PARM01' sieht aus wie $parm01, wird aber nicht ersetzt (nur $parm01, "
        "klein geschrieben)",
        "2 [Q] SQL001: '$parm1' sieht aus wie $parm01, wird aber nicht ersetzt (nur $parm01, "
        "klein geschrieben)",
        "2 [Q] SQL001: '$parm02' sieht aus wie $parm01, wird aber nicht ersetzt (nur $parm01, "
        "klein geschrieben)"}},
      {"a digit behind the placeholder",
       "[Q]\nSQL001=SELECT a FROM t WHERE a = $parm012\n" + fields,
       {"2 [Q] SQL001: '$parm012': ersetzt wird $parm01, die Ziffern dahinter bleiben",
        "0 [Q]  (Hinweis): $parm01 steht 1 Mal in der Anweisung; der Wert darf hoechstens 2020 "
        "Zeichen haben"}},
      {"a placeholder split over two lines",
       "[Q]\nSQL001=SELECT a FROM t WHERE a = $par\nSQL002=m01\n" + fields,
       {"2 [Q] SQL001: $parm01 ist auf zwei Zeilen verteilt; mit dem Leerzeichen dazwischen "
        "wird es nicht ersetzt"}},
      {"a statement every run refuses",
       "[Q]\nSQL001=SELECT a; DELETE FROM t\n" + fields,
       {"2 [Q] SQL001: die Anweisung wird abgelehnt: nach dem ';' folgt eine weitere Anweisung "
        "(gelesen wie PostgreSQL); jeder Lauf endet mit Status 3"}},
      {"a placeholder in a comment, a quoted name and a dollar quote",
       "[Q]\nSQL001=SELECT \"$parm01\", $$ $parm01 $$\nSQL002=FROM t -- $parm01\n" + fields,
       {"0 [Q]  (Hinweis): $parm01 steht 3 Mal in der Anweisung; der Wert darf hoechstens 673 "
        "Zeichen haben",
        "2 [Q] SQL001: $parm01 steht in einem Namen in Anfuehrungszeichen (gelesen wie "
        "PostgreSQL): dort bleibt der Wert nicht sicher ein Wert; nur in '...' oder als Zahl",
        "2 [Q] SQL001: $parm01 steht in einer Dollar-Zeichenkette (gelesen wie PostgreSQL): "
        "dort bleibt der Wert nicht sicher ein Wert; nur in '...' oder als Zahl",
        "3 [Q] SQL002: $parm01 steht in einem Kommentar (gelesen wie PostgreSQL): dort bleibt "
        "der Wert nicht sicher ein Wert; nur in '...' oder als Zahl"}},
      {"a section given twice",
       sqlHead + fields + "[q]\nSQL001=SELECT b\n",
       {"5 [Q] : die Sektion steht schon in Zeile 1; kerbolin liest nur die erste, diese nie"}},
      {"a key given twice",
       sqlHead + fields + "SQL001=SELECT b\n",
       {"5 [Q] SQL001: steht schon in Zeile 2; kerbolin liest nur den ersten Eintrag"}},
      {"keys no run reads",
       sqlHead + fields + "SQL2=FROM t\nFLED01=4\n",
       {"5 [Q] SQL2: wird nie gelesen: kerbolin liest die Schluessel als SQL001, SQL002, ...",
        "6 [Q] FLED01: ist kein Schluessel, den kerbolin liest (SQL001..., FELD01..., "
        "FTYP01..., FLEN01...)"}},
      {"a key before the first section",
       "X=1\n" + sqlHead + fields,
       {"1 [] X: steht vor der ersten Sektion und gehoert zu keiner"}},
      {"FTYP and FLEN beyond the fields",
       sqlHead + fields + "FTYP02=CHAR\nFLEN01=3\nFLEN02=4\n",
       {"5 [Q] FTYP02: gehoert zu keinem Feld (die Sektion hat 1 Felder)",
        "7 [Q] FLEN02: gehoert zu keinem Feld (die Sektion hat 1 Felder)"}},
      {"a zero byte",
       sqlHead + "FELD01=A\0B\n"s + "FTYP01=CHAR\n",
       {"3 [] : enthaelt ein Nullbyte; kerbolin liest die Zeile nur bis dorthin"}},
      {"no section at all", "; nothing\n", {"0 [] : die Datei hat keine Sektion"}},
  };
  // Compares whole lists, so an extra or reordered finding fails the case; the message names the
  // planted fault.
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.file), c.findings) << c.why;
  }
}

// The note is the only entry, so a section with $parm01 and no fault still reports something
// without counting it as a finding.
TEST(CheckQueryFileTest, NotesTheLongestValueAndCountsNoNoteAsFinding) {
  const std::string file =
      "[Q]\nSQL001=SELECT a FROM t WHERE a = '$parm01' OR b = '$parm01'\n"
      "FELD01=A\nFTYP01=CHAR\n";
  // 54 characters with both placeholders, 40 without them: (2049 - 40) / 2 = 1004.
  EXPECT_EQ(Check(file), std::vector<std::string>{
                             "0 [Q]  (Hinweis): $parm01 steht 2 Mal in der Anweisung; der Wert "
                             "darf hoechstens 1004 Zeichen haben"});
}

TEST(CheckQueryFileTest, OneSectionAloneAndAMissingOne) {
  // Section A lacks FTYP01, which would be a finding; substr from the first '[' drops kClean's
  // comment line and appends its [KUNDE] section after A.
  const std::string file = "[A]\nSQL001=SELECT 1\nFELD01=X\n" + kClean.substr(kClean.find('['));
  const std::string b = " kunde ";  // the run ignores the spaces around the name it is given
  // No finding while A is faulty shows that checking one section skips the others; " kunde " also
  // shows surrounding spaces and letter case are ignored.
  EXPECT_EQ(Check(file, &b), std::vector<std::string>{});
  const std::string c = "C";
  EXPECT_EQ(Check(file, &c),
            std::vector<std::string>{"0 [C] : fehlt in der Datei; jeder Lauf endet mit Status 3"});
}

// How a platform's reader takes the bytes: as they are on POSIX, where a mark, UTF-16 or
// bytes that are no UTF-8 read otherwise than an editor shows them; on Windows only a mark
// before text that is no UTF-8 does.
TEST(EncodingFindingsTest, NamesWhatTheReaderTakesOtherwise) {
  // `encoding` is how the platform's reader takes the file; the same bytes pass under one encoding
  // and give a finding under another.
  struct Case {
    std::string bytes;
    ProfileEncoding encoding;
    std::vector<std::string> findings;
  } cases[] = {
      {"[Q]\nSQL001=K\xc3\xb6ln\n", ProfileEncoding::kBytes, {}},
      {"\xef\xbb\xbf[Q]\n",
       ProfileEncoding::kBytes,
       {"1 die Datei beginnt mit der UTF-8-Marke; kerbolin liest sie hier als Text der ersten "
        "Zeile, die so kein Sektionskopf ist: ohne Marke speichern"}},
      {"\xff\xfe[\0Q\0]\0"s,
       ProfileEncoding::kBytes,
       {"0 die Datei ist UTF-16; kerbolin liest sie hier als Bytes und findet keine Sektion: "
        "als UTF-8 speichern"}},
      {"[Q]\nSQL001=K\xf6ln\n",
       ProfileEncoding::kBytes,
       {"2 enthaelt Bytes, die kein UTF-8 sind (0xF6); kerbolin gibt sie unveraendert weiter, "
        "Datenbank und Job erwarten UTF-8: als UTF-8 speichern"}},
      {"[Q]\nSQL001=K\xf6ln\n", ProfileEncoding::kAnsi, {}},
      {"\xef\xbb\xbf[Q]\n", ProfileEncoding::kUtf8, {}},
      {"\xef\xbb\xbf[Q]\nSQL001=K\xf6ln\n",
       ProfileEncoding::kAnsi,
       {"1 die Datei beginnt mit der UTF-8-Marke, ist aber kein UTF-8; kerbolin liest sie als "
        "ANSI-Text und die Marke als drei Zeichen der ersten Zeile"}},
      {"\xff\xfe[\0Q\0]\0"s, ProfileEncoding::kUtf16, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // Only line and text are formatted, since encoding findings concern the file, not a section or
    // key.
    for (const QueryFinding& f : EncodingFindings(c.bytes, c.encoding)) {
      lines.push_back(std::to_string(f.line) + " " + f.text);
    }
    // On failure the bytes are printed to show which case failed.
    EXPECT_EQ(lines, c.findings) << c.bytes;
  }
}

}  // namespace
