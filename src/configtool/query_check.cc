// The check of a query definition file.
#include "configtool/query_check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "output/command_file.h"
#include "output/field_format.h"
#include "platform/console_text.h"
#include "platform/profile_text.h"
#include "platform/utf16.h"
#include "querydef/field_names.h"
#include "querydef/parameter_guard.h"
#include "querydef/query_definition.h"
#include "querydef/statement_scan.h"

namespace {

// The families of numbered keys a run reads, and what it keeps of each value.
struct Family {
  // Key prefix; a key belongs to the family when its upper-cased name starts with this text and is
  // followed by exactly `digits` decimal digits.
  const char* prefix;
  int digits;
  // Characters of a value that a run keeps; Kept cuts each value to this many characters before it
  // is checked.
  size_t keptChars;
  // ReadFamily stops counting at this number and then skips its search for hidden keys.
  int maxNumber;  // the highest number a run reads
};
constexpr Family kSqlFamily{"SQL", kSqlKeyDigits, kSqlLineMaxChars, 999};
// One more than kMaxFields, so that ReadFamily can count past the limit and CheckFields can report
// a value under the key right after the last allowed field.
constexpr Family kFeldFamily{"FELD", kFieldKeyDigits, kFieldEntryMaxChars, kMaxFields + 1};
constexpr Family kFtypFamily{"FTYP", kFieldKeyDigits, kFieldEntryMaxChars, kMaxFields};
constexpr Family kFlenFamily{"FLEN", kFieldKeyDigits, kFieldEntryMaxChars, kMaxFields};
// The order matters only for CheckKeyNames, which keeps the last prefix that matches; these four
// prefixes do not overlap, so at most one of them matches a name.
constexpr const Family* kFamilies[] = {&kSqlFamily, &kFeldFamily, &kFtypFamily, &kFlenFamily};

// The UTF-8 byte order mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string KeyName(const Family& family, int n) {
  return QueryKeyName(family.prefix, family.digits, n);
}

// The type tags a run knows: "CHAR, DEC, TXT, VALUE".
std::string FieldTypeList() {
  // The entries are joined with ", " and no separator is put before the first.
  std::string list;
  for (const FieldType& type : kFieldTypes) {
    if (!list.empty()) list += ", ";
    list += type.tag;
  }
  return list;
}

// A value as it can stand in a message: control characters shown as \xNN.
std::string Quoted(std::string_view text) {
  // Each byte is handled on its own, so a multi-byte UTF-8 character passes through unchanged,
  // byte for byte.
  std::string out = "'";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0x00–0x1F and DEL become four visible characters; for example "a\tb" is shown as
    // 'a\x09b'.
    if (u < 0x20 || u == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Joins the items with commas and puts "und" before the last: {"A","B","C"} gives "A, B und C", a
// single item is returned alone, and an empty list gives "".
std::string List(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // For i = 2 of three items, i + 1 equals the size, so " und " comes before the last item.
    if (i > 0) text += i + 1 == items.size() ? " und " : ", ";
    text += items[i];
  }
  return text;
}

// One section as the file shows it: the first section of its name, the one a run reads.
struct SectionOutline {
  std::string name;
  // The line number of the first header; the message for each repeated header cites it.
  int headerLine = 0;
  std::vector<const ProfileLine*> keys;  // in the order of the file
  std::vector<int> laterHeaders;         // lines of later sections of the same name
};

// The sections of the file in the order of their first header.
std::vector<SectionOutline> SectionsOf(const std::vector<ProfileLine>& lines) {
  // The keys are stored as pointers into `lines`, so `lines` must outlive the returned outlines.
  std::vector<SectionOutline> sections;
  // Sections grow only at a header, and this pointer is set or cleared at every header, so while
  // it is not null it points at the element added last.
  SectionOutline* current = nullptr;
  for (const ProfileLine& line : lines) {
    if (line.kind == ProfileLine::Kind::kHeader) {
      auto same = std::find_if(sections.begin(), sections.end(), [&](const SectionOutline& s) {
        return SameProfileName(s.name, line.name);
      });
      // Names are compared with SameProfileName, so a later header that this comparison treats as
      // the same name joins the earlier entry and is not listed as a new section.
      if (same != sections.end()) {
        same->laterHeaders.push_back(line.number);
        current = nullptr;  // a run never reads the keys of a repeated section
      } else {
        sections.push_back({line.name, line.number, {}, {}});
        current = &sections.back();
      }
    } else if (line.kind == ProfileLine::Kind::kKey && current != nullptr) {
      // Keys that come before any header, or under a repeated header, are left out here;
      // CheckQueryFile reports the first kind on its own.
      current->keys.push_back(&line);
    }
  }
  return sections;
}

// Checks one section; appends its findings.
class SectionCheck {
 public:
  SectionCheck(const SectionOutline& outline, const ProfileSection& reader,
               std::vector<QueryFinding>* findings)
      : outline_(outline), reader_(reader), findings_(findings) {}

  // The findings follow this order: repeated headers, key names, gaps in each family, missing
  // families, the statement, the fields, and then FTYP/FLEN keys that have no matching field.
  void Run() {
    for (int line : outline_.laterHeaders) {
      Add(line, "",
          "die Sektion steht schon in Zeile " + std::to_string(outline_.headerLine) +
              "; kerbolin liest nur die erste, diese nie");
    }
    CheckKeyNames();
    // All four families are read in every case, so a gap in any of them is reported even when
    // another family is missing.
    const int sqlLines = ReadFamily(kSqlFamily);
    const int fields = ReadFamily(kFeldFamily);
    const int types = ReadFamily(kFtypFamily);
    const int lengths = ReadFamily(kFlenFamily);
    // FLEN is not needed. Only the first missing family is named, in the order SQL, FELD, FTYP;
    // for example, with no SQL001 and no FELD01 the finding is about SQL001 only.
    if (sqlLines == 0 || fields == 0 || types == 0) {
      const Family& missing = sqlLines == 0 ? kSqlFamily : fields == 0 ? kFeldFamily : kFtypFamily;
      Add(0, KeyName(missing, 1),
          "fehlt oder ist leer; jeder Lauf endet mit Status 3 (unbrauchbare Sektion)");
    }
    if (sqlLines > 0) CheckStatement(sqlLines);
    // `fields` can be kMaxFields + 1 (see kFeldFamily); the extra field is reported inside
    // CheckFields and is not checked as a field.
    if (fields > 0) CheckFields(std::min(fields, kMaxFields), types);
    for (const auto& [family, count] : {std::pair{&kFtypFamily, types}, {&kFlenFamily, lengths}}) {
      // With 3 fields and FTYP01..FTYP05 set, FTYP04 and FTYP05 are each reported. The loop starts
      // past the uncapped count, so with one field too many, the FTYP or FLEN key of that extra
      // field is not reported here.
      for (int n = fields + 1; n <= count; ++n) {
        Add(LineOf(KeyName(*family, n)), KeyName(*family, n),
            "gehoert zu keinem Feld (die Sektion hat " + std::to_string(fields) + " Felder)");
      }
    }
  }

 private:
  void Add(int line, const std::string& key, const std::string& text, bool note = false) {
    findings_->push_back({line, outline_.name, key, text, note});
  }

  // The line of the first key named `key`, or 0.
  int LineOf(const std::string& key) const {
    // SameProfileName is used for the match, as in SectionsOf; when there is no such key the
    // result is 0, and that 0 means "no line" in every finding.
    for (const ProfileLine* line : outline_.keys) {
      if (SameProfileName(line->name, key)) return line->number;
    }
    return 0;
  }

  // The whole value of `key` as a run reads it, and the part a run keeps.
  std::string Whole(const std::string& key) const { return reader_.GetString(key, SIZE_MAX); }
  static std::string Kept(const std::string& whole, size_t chars) {
    return whole.substr(0, CharPrefixBytes(whole, chars));
  }

  // Keys given twice, and keys a run never reads.
  void CheckKeyNames() {
    // The key is the upper-cased name, so "sql001" and "SQL001" count as the same key, and the
    // finding for the later one cites the line of the first.
    std::map<std::string, int> firstLine;
    for (const ProfileLine* line : outline_.keys) {
      const std::string upper = Upper(line->name);
      auto [at, isNew] = firstLine.emplace(upper, line->number);
      if (!isNew) {
        Add(line->number, line->name,
            "steht schon in Zeile " + std::to_string(at->second) +
                "; kerbolin liest nur den ersten Eintrag");
        continue;
      }
      const Family* family = nullptr;
      for (const Family* candidate : kFamilies) {
        if (upper.starts_with(candidate->prefix)) family = candidate;
      }
      // The text after the prefix; it is empty when no family matched or when the name is only the
      // prefix.
      const std::string digits =
          family ? upper.substr(std::string_view(family->prefix).size()) : "";
      const bool numbered =
          !digits.empty() &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      // "SQL1" passes this test and goes on to the digit-count test. "SQLX01" and "SQL" are both
      // reported as keys a run does not read.
      if (family == nullptr || !numbered) {
        Add(line->number, line->name,
            "ist kein Schluessel, den kerbolin liest (SQL001..., FELD01..., FTYP01..., "
            "FLEN01...)");
      } else if (static_cast<int>(digits.size()) != family->digits) {
        Add(line->number, line->name,
            "wird nie gelesen: kerbolin liest die Schluessel als " + KeyName(*family, 1) + ", " +
                KeyName(*family, 2) + ", ...");
      }
    }
  }

  // Reads a family as a run does, up to its first empty value; reports the keys behind that
  // gap. Returns the number of values read.
  int ReadFamily(const Family& family) {
    // Counts values from number 1 until the first empty value; a key that is missing and a key
    // with an empty value both end the count.
    int count = 0;
    while (count < family.maxNumber && !Whole(KeyName(family, count + 1)).empty()) ++count;
    // When every number up to the limit has a value there is no gap, so there is nothing to
    // report.
    if (count == family.maxNumber) return count;
    const std::string gap = KeyName(family, count + 1);
    std::vector<std::string> hidden;
    for (const ProfileLine* line : outline_.keys) {
      const std::string upper = Upper(line->name);
      // Only names made of the prefix and exactly `digits` characters are candidates for the
      // hidden-key search.
      if (!upper.starts_with(family.prefix) ||
          upper.size() != std::string_view(family.prefix).size() + family.digits) {
        continue;
      }
      // The number comes from the characters after the prefix.
      const int n = std::atoi(upper.c_str() + std::string_view(family.prefix).size());
      // Example: SQL001, SQL002 and SQL004 have values. The count is 2 and the gap is SQL003, so
      // SQL004 is collected here; a later repeat of SQL004 is left out because of the duplicate
      // test.
      if (n > count + 1 && n <= family.maxNumber && !line->value.empty() &&
          std::find(hidden.begin(), hidden.end(), upper) == hidden.end()) {
        hidden.push_back(upper);
      }
    }
    if (!hidden.empty()) {
      // The message says "ist leer" when the gap key is in the section and "fehlt" when it is not.
      Add(LineOf(gap), gap,
          std::string(LineOf(gap) ? "ist leer" : "fehlt") + "; dahinter liest kerbolin " +
              List(hidden) + " nicht");
    }
    return count;
  }

  void CheckStatement(int sqlLines) {
    // Built the way a run builds it: each kept line is preceded by one blank, and one more blank
    // follows the last line.
    std::string statement;
    std::vector<std::string> kept;
    for (int n = 1; n <= sqlLines; ++n) {
      const std::string key = KeyName(kSqlFamily, n);
      const std::string whole = Whole(key);
      const size_t chars = CountChars(whole);
      kept.push_back(Kept(whole, kSqlFamily.keptChars));
      // The length test uses the whole value, and the placeholder checks that follow use only the
      // kept part.
      if (chars > kSqlFamily.keptChars) {
        Add(LineOf(key), key,
            "hat " + std::to_string(chars) + " Zeichen; kerbolin liest 199, die letzten " +
                std::to_string(chars - kSqlFamily.keptChars) + " fallen weg");
      }
      CheckPlaceholders(key, kept.back());
      // A placeholder split between the previous line and this one is reported at the previous
      // line's key.
      if (n > 1) CheckSplitPlaceholder(KeyName(kSqlFamily, n - 1), kept[n - 2], kept.back());
      statement += ' ' + kept.back();
    }
    statement += ' ';
    const std::string first = KeyName(kSqlFamily, 1);
    const size_t chars = CountChars(statement);
    // A statement that is too long ends the check here; without a statement a run accepts, no
    // placeholder or scan findings are made.
    if (chars > static_cast<size_t>(kMaxStatementChars)) {
      Add(LineOf(first), first,
          "die Anweisung hat " + std::to_string(chars) + " Zeichen, mehr als " +
              std::to_string(kMaxStatementChars) + "; jeder Lauf endet mit Status 3");
      return;
    }
    size_t placeholders = 0;
    const std::string_view placeholder = kPlaceholder;
    for (size_t at = statement.find(placeholder); at != std::string::npos;
         at = statement.find(placeholder, at + placeholder.size())) {
      ++placeholders;
    }
    // This is a note, so PrintQueryFindings does not count it.
    if (placeholders > 0) {
      // The limit on the value follows from the characters that remain once the placeholders are
      // taken out. Example: a 120-character statement with 2 placeholders of 7 characters leaves
      // 106 fixed characters, and each value gets (kMaxStatementChars − 106) / 2 characters,
      // rounded down.
      const size_t fixed = chars - placeholders * CountChars(placeholder);
      const size_t room = (kMaxStatementChars - fixed) / placeholders;
      Add(0, "",
          std::string(kPlaceholder) + " steht " + std::to_string(placeholders) +
              " Mal in der Anweisung; der Wert darf hoechstens " + std::to_string(room) +
              " Zeichen haben",
          true);
    }
    // The statement as a run reads it with a harmless value.
    std::vector<size_t> starts;
    // The statement is scanned with kHarmlessStandIn put in place of each placeholder, so the
    // result depends only on the statement's own text.
    const StatementScan scan = ScanStatement(SpliceValue(statement, kHarmlessStandIn, &starts));
    // A scan result other than a single statement is reported once, and the check of where the
    // placeholders stand is skipped.
    if (scan.finding != ScanFinding::kOneStatement) {
      Add(LineOf(first), first,
          "die Anweisung wird abgelehnt: " + std::string(ScanFindingText(scan.finding)) +
              " (gelesen wie " + std::string(scan.reading) + "); jeder Lauf endet mit Status 3");
      return;
    }
    CheckPlaceholderPlaces(statement, kept);
  }

  // A placeholder in a comment, a quoted name, a dollar quote or the like, in any reading:
  // there the value is no literal and no plain value, and the run's check of the value
  // cannot say what it does (a comment's value does nothing, a name's picks a column).
  void CheckPlaceholderPlaces(const std::string& statement, const std::vector<std::string>& kept) {
    std::vector<bool> reported;
    // The same statement is checked under each reading that the scanner knows.
    for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
      const std::vector<PlaceholderPlace> places = PlaceholderPlaces(statement, reading);
      // One flag for each placeholder index, shared across readings, so a placeholder is reported
      // at most once: under the first reading that finds it outside code and outside a string.
      reported.resize(places.size(), false);
      for (size_t i = 0; i < places.size(); ++i) {
        const char* where = PlaceText(places[i]);
        if (where == nullptr || reported[i]) continue;
        reported[i] = true;
        // The offset refers to the joined statement; SqlLineOf maps it back to the SQL key whose
        // kept text holds it.
        const std::string key = KeyName(kSqlFamily, SqlLineOf(places[i].offset, kept));
        Add(LineOf(key), key,
            std::string(kPlaceholder) + " steht " + where + " (gelesen wie " +
                std::string(StatementReadingName(reading)) +
                "): dort bleibt der Wert nicht sicher ein Wert; nur in '...' oder als Zahl");
      }
    }
  }

  static const char* PlaceText(const PlaceholderPlace& place) {
    // Placeholders in plain code and in strings are accepted, so only the other kinds of place
    // produce a finding.
    if (place.inCode) return nullptr;
    switch (place.kind) {
      case StatementRegion::Kind::kString:
        return nullptr;
      case StatementRegion::Kind::kName:
        return "in einem Namen in Anfuehrungszeichen";
      case StatementRegion::Kind::kComment:
        return "in einem Kommentar";
      case StatementRegion::Kind::kDollarQuote:
        return "in einer Dollar-Zeichenkette";
      case StatementRegion::Kind::kParameter:
        return "in einem Parameter";
      case StatementRegion::Kind::kExecutableComment:
        return "in einem ausfuehrbaren Kommentar";
    }
    // Reached only for a kind value outside the listed cases; such a place gives no finding.
    return nullptr;
  }

  // The number of the SQL line that holds byte `offset` of the joined statement (a blank
  // before each line).
  static int SqlLineOf(size_t offset, const std::vector<std::string>& kept) {
    size_t begin = 0;
    for (size_t n = 0; n < kept.size(); ++n) {
      begin += 1;
      if (offset < begin + kept[n].size()) return static_cast<int>(n) + 1;
      begin += kept[n].size();
    }
    // An offset past the last line, such as the final blank, is counted as part of the last line.
    return static_cast<int>(kept.size());
  }

  // Texts that look like the placeholder but are not replaced as meant.
  void CheckPlaceholders(const std::string& key, const std::string& line) {
    for (size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
      // The four characters after '$' are compared without regard to case, so "$PARM", "$Parm" and
      // "$parm" are all checked.
      if (Upper(line.substr(at + 1, 4)) != "PARM") continue;
      // The token runs through the digits that follow, so a token longer than the placeholder
      // keeps its extra digits.
      size_t end = at + 5;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      const std::string token = line.substr(at, end - at);
      if (token == kPlaceholder) continue;
      // The placeholder followed by more digits: the placeholder is replaced and the extra digits
      // stay behind. Any other token, for example one in upper case, is not replaced at all.
      if (token.starts_with(kPlaceholder)) {
        Add(LineOf(key), key,
            Quoted(token) + ": ersetzt wird " + kPlaceholder + ", die Ziffern dahinter bleiben");
      } else {
        Add(LineOf(key), key,
            Quoted(token) + " sieht aus wie " + kPlaceholder +
                ", wird aber nicht ersetzt (nur $parm01, klein geschrieben)");
      }
    }
  }

  // A placeholder begun at the end of one line and ended at the start of the next: the
  // blank that joins the lines stands in it, so it is not replaced.
  void CheckSplitPlaceholder(const std::string& key, const std::string& line,
                             const std::string& next) {
    const std::string_view placeholder = kPlaceholder;
    // Tries each place where the placeholder could be cut, from one leading character up to all
    // but the last character.
    for (size_t split = 1; split < placeholder.size(); ++split) {
      if (line.ends_with(placeholder.substr(0, split)) &&
          next.starts_with(placeholder.substr(split))) {
        Add(LineOf(key), key,
            std::string(kPlaceholder) +
                " ist auf zwei Zeilen verteilt; mit dem Leerzeichen dazwischen wird es nicht "
                "ersetzt");
      }
    }
  }

  void CheckFields(int fields, int types) {
    // CheckFields is given at most kMaxFields, so this looks directly for a value under the next
    // FELD key.
    if (fields >= kMaxFields && !Whole(KeyName(kFeldFamily, kMaxFields + 1)).empty()) {
      Add(LineOf(KeyName(kFeldFamily, kMaxFields + 1)), KeyName(kFeldFamily, kMaxFields + 1),
          "mehr als 30 Felder; jeder Lauf endet mit Status 3");
    }
    // Shared by all command file formats whose names ignore case, so two FELD names that differ
    // only in case are reported once for each such format.
    std::map<std::string, std::string> foldedNames;  // upper-cased name -> key
    for (int n = 1; n <= fields; ++n) {
      const std::string key = KeyName(kFeldFamily, n);
      const std::string whole = Whole(key);
      // The field name is only what a run keeps of the value, so all the naming checks below apply
      // to the cut name.
      const std::string name = Kept(whole, kFeldFamily.keptChars);
      if (CountChars(whole) > kFeldFamily.keptChars) {
        Add(LineOf(key), key,
            "hat " + std::to_string(CountChars(whole)) +
                " Zeichen; kerbolin liest 29: " + Quoted(name));
      }
      // Every kind of command file, as one query file serves jobs of every kind.
      for (const CommandFileFormat& format : kCommandFileFormats) {
        // A name that a format refuses is not checked further for that format, but the other
        // formats still check it.
        if (!format.canName(name)) {
          Add(LineOf(key), key, Quoted(name) + std::string(format.refusedText));
          continue;
        }
        if (format.namesFoldCase) {
          if (auto [at, isNew] = foldedNames.emplace(Upper(name), key); !isNew) {
            Add(LineOf(key), key,
                Quoted(name) + " ist in einer Batch-Datei dieselbe Variable wie " + at->second +
                    " (Gross-/Kleinschreibung zaehlt dort nicht); der spaetere Wert gewinnt");
          }
        }
        if (format.isSpecialName(name)) {
          Add(LineOf(key), key, Quoted(name) + std::string(format.specialText));
        }
      }
      // Without FTYP01 no run gets this far; that finding says so.
      if (types == 0) continue;
      const std::string typeKey = KeyName(kFtypFamily, n);
      // FTYP numbers past the last FTYP value that was read count as missing; for example, with 5
      // fields and 3 types, FTYP04 and FTYP05 are reported as missing.
      const std::string type = n <= types ? Kept(Whole(typeKey), kFtypFamily.keptChars) : "";
      if (type.empty()) {
        Add(LineOf(typeKey), typeKey,
            "fehlt: der Wert von " + key +
                " bleibt wie geholt, mit Leerzeichen auf 100 Zeichen aufgefuellt");
      } else if (FindFieldType(type) == nullptr) {
        Add(LineOf(typeKey), typeKey,
            Quoted(type) + " ist kein Typ (" + FieldTypeList() +
                "; Gross-/Kleinschreibung zaehlt): der Wert bleibt wie geholt, mit "
                "Leerzeichen aufgefuellt");
      }
    }
  }

  const SectionOutline& outline_;
  const ProfileSection& reader_;
  std::vector<QueryFinding>* findings_;
};

}  // namespace

// Only the marks and bytes at the start of the file decide these findings; the lines are not
// parsed here.
std::vector<QueryFinding> EncodingFindings(std::string_view bytes, ProfileEncoding encoding) {
  std::vector<QueryFinding> findings;
  const auto fileFinding = [&](int line, const std::string& text) {
    findings.push_back({line, "", "", text, false});
  };
  const bool utf8Marked = bytes.starts_with(kUtf8Mark);
  const bool utf16Marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  // A UTF-16 file read as bytes gets this single finding; the other byte checks are skipped,
  // because nothing else in such a file makes sense.
  if (encoding == ProfileEncoding::kBytes) {
    if (utf16Marked) {
      fileFinding(0,
                  "die Datei ist UTF-16; kerbolin liest sie hier als Bytes und findet keine "
                  "Sektion: als UTF-8 speichern");
      return findings;
    }
    if (utf8Marked) {
      fileFinding(1,
                  "die Datei beginnt mit der UTF-8-Marke; kerbolin liest sie hier als Text der "
                  "ersten Zeile, die so kein Sektionskopf ist: ohne Marke speichern");
    }
    // Up to the first byte that does not fit UTF-8, the bytes are in order; only that first bad
    // byte is reported.
    const size_t valid = ConvertibleUtf8Prefix(bytes);
    if (valid < bytes.size()) {
      const int line = static_cast<int>(std::count(bytes.begin(), bytes.begin() + valid, '\n')) + 1;
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[valid]));
      fileFinding(line, std::string("enthaelt Bytes, die kein UTF-8 sind (") + byte +
                            "); kerbolin gibt sie unveraendert weiter, Datenbank und Job "
                            "erwarten UTF-8: als UTF-8 speichern");
    }
  } else if (encoding == ProfileEncoding::kAnsi && utf8Marked) {
    fileFinding(1,
                "die Datei beginnt mit der UTF-8-Marke, ist aber kein UTF-8; kerbolin liest sie "
                "als ANSI-Text und die Marke als drei Zeichen der ersten Zeile");
  }
  return findings;
}

std::vector<QueryFinding> CheckQueryFile(std::string_view bytes, const SectionReader& readSection,
                                         const std::string* onlySection) {
  // The encoding is found once and used both for the file findings and to decide whether the lines
  // are read at all.
  const ProfileEncoding encoding = ProfileEncodingOf(bytes);
  std::vector<QueryFinding> findings = EncodingFindings(bytes, encoding);
  // A UTF-16 file read as bytes is nothing but zero bytes and broken lines; its finding
  // says all there is to say.
  if (encoding == ProfileEncoding::kBytes &&
      (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    return findings;
  }
  const std::string text = ProfileFileText(bytes);
  const std::vector<ProfileLine> lines = OutlineProfileText(text);
  // Turns true at the first header and stays true, so only keys above the first header are
  // reported here.
  bool inSection = false;
  for (const ProfileLine& line : lines) {
    if (line.cutAtZero) {
      findings.push_back({line.number, "", "",
                          "enthaelt ein Nullbyte; kerbolin liest die Zeile nur bis dorthin",
                          false});
    }
    if (line.kind == ProfileLine::Kind::kHeader) inSection = true;
    if (line.kind == ProfileLine::Kind::kKey && !inSection) {
      findings.push_back({line.number, "", line.name,
                          "steht vor der ersten Sektion und gehoert zu keiner", false});
    }
  }

  // Only the first section of each name is checked; later headers with the same name are reported
  // as repeats inside the check of the first.
  const std::vector<SectionOutline> sections = SectionsOf(lines);
  // A run's reader ignores the spaces around the name it is asked for.
  std::string_view wanted = onlySection ? std::string_view(*onlySection) : std::string_view();
  // Removes the spaces before and after the wanted name: " Q1 " becomes "Q1". For a name made only
  // of spaces, both npos cases are capped at the size, so the whole name is removed.
  wanted.remove_prefix(std::min(wanted.find_first_not_of(' '), wanted.size()));
  wanted.remove_suffix(wanted.size() - std::min(wanted.find_last_not_of(' ') + 1, wanted.size()));
  bool found = false;
  for (const SectionOutline& section : sections) {
    if (onlySection != nullptr && !SameProfileName(section.name, wanted)) continue;
    found = true;
    // Each section is read through the caller's reader, which supplies the values that the checks
    // compare with the file's own lines.
    const std::unique_ptr<ProfileSection> reader = readSection(section.name);
    SectionCheck(section, *reader, &findings).Run();
  }
  // When a name is asked for and not found, that finding is given in place of "no section",
  // including for a file that has no sections at all.
  if (onlySection != nullptr && !found) {
    findings.push_back(
        {0, *onlySection, "", "fehlt in der Datei; jeder Lauf endet mit Status 3", false});
  } else if (sections.empty()) {
    findings.push_back({0, "", "", "die Datei hat keine Sektion", false});
  }
  return findings;
}

// `moreFindings` is the starting count, so findings counted elsewhere are added to the total that
// is printed and returned.
size_t PrintQueryFindings(const std::vector<QueryFinding>& findings, size_t moreFindings) {
  size_t count = moreFindings;
  for (const QueryFinding& finding : findings) {
    std::string where;
    if (finding.line > 0) where = "Zeile " + std::to_string(finding.line);
    if (!finding.section.empty()) where += (where.empty() ? "[" : " [") + finding.section + "]";
    if (!finding.key.empty()) where += (where.empty() ? "" : " ") + finding.key;
    if (finding.note) where += where.empty() ? "Hinweis" : " Hinweis";
    PrintText(stdout, "%s: %s\n", where.empty() ? "Datei" : where.c_str(), finding.text.c_str());
    // Notes are printed but not counted, so a file that has only notes still ends with "Keine
    // Befunde."
    if (!finding.note) ++count;
  }
  if (count == 0) {
    std::printf("Keine Befunde.\n");
  } else {
    std::printf("%zu %s.\n", count, count == 1 ? "Befund" : "Befunde");
  }
  return count;
}
