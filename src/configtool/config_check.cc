// The findings of `kerbolin-config check`.
#include "configtool/config_check.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "configtool/config_edit.h"
#include "driver/text_helpers.h"
#include "platform/secure_wipe.h"
#include "sysconfig/record_file.h"
#include "sysconfig/value_cipher.h"

namespace {

// The key kerbolin looks up that `key` was probably meant to be: the same but for letter
// case and blanks at either end. Empty when there is none or `key` is exact.
std::string_view NearKerbolinKey(std::string_view key) {
  // Blanks are dropped anywhere in the key, not only at its ends, and only a to z are upper-cased
  // (by subtracting 32); for example, "pass " folds to "PASS", which differs from the key as
  // written, so PASS is returned.
  std::string folded;
  for (char c : key) {
    if (c != ' ' && c != '\t') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  for (std::string_view wanted : kSysSettingKeys) {
    // An exact match is skipped, so only near misses are reported; the view returned points into
    // kSysSettingKeys, not into the local folded text.
    if (key != wanted && folded == wanted) return wanted;
  }
  return std::string_view();
}

// Walks the records once in file order, collecting findings; firstWithKey_ remembers the first
// record for each key, and shifted_ stays set from the first cut line to the end.
class Checker {
 public:
  explicit Checker(std::string_view content) : content_(content) {}

  // Nothing is reset between calls, so a second Run would add to the findings of the first and
  // would see every key as a repeat.
  std::vector<ConfigFinding> Run() {
    SysRecordReader reader(content_);
    SysRecord record;
    while (reader.Next(&record)) CheckRecord(reader.recordCount(), record);
    // Once a line has been cut, the parity of the remaining lines no longer means anything, so an
    // odd last line is not reported.
    if (reader.endsWithUnpairedLine() && !shifted_) {
      Add(reader.unpairedLine().start,
          "die Zeile gehoert zu keinem Satz (ungerade Zahl von Zeilen)");
    }
    for (std::string_view key : kSysSettingKeys) {
      if (firstWithKey_.count(std::string(key)) == 0) {
        findings_.push_back({0, "kein Satz hat den Schluessel " + std::string(key) +
                                    "; kerbolin liest dafuer einen leeren Wert"});
      }
    }
    return findings_;
  }

 private:
  // Findings carry a byte offset until here; LineNumberAt turns it into the line number kept in
  // ConfigFinding.
  void Add(size_t offset, std::string text) {
    findings_.push_back({LineNumberAt(content_, offset), std::move(text)});
  }

  void CheckRecord(int index, const SysRecord& record) {
    // The index is the reader's record count after Next, so the first record is named "Satz 1".
    const std::string name = "Satz " + std::to_string(index) + ": ";
    const size_t at = record.firstLine.start;
    // Past an over-long line every line has changed its role, so what the records there
    // hold is no guide to what is wrong; only their keys still count as present.
    if (shifted_) {
      // emplace does not overwrite, so the earliest index is kept; duplicates are not reported
      // while shifted.
      if (!record.key.empty()) firstWithKey_.emplace(record.key, index);
      return;
    }
    CheckLine(record.firstLine, kSysFirstLineMaxChars);
    // The rest of a cut first line stands in the place of the second.
    if (shifted_) return;
    CheckLine(record.secondLine, kSysSecondLineMaxChars);

    if (record.section.empty()) {
      Add(at, name +
                  "die Sektion ist leer (weniger als zwei ';' in der ersten Zeile); "
                  "kerbolin nimmt diesen Satz fuer jeden Schluessel, der nicht vor ihm "
                  "steht");
    }
    // hasNumber keeps a missing number from being reported as 0.
    if (record.hasNumber && record.number == 0) {
      Add(at, name +
                  "die Nummer liest sich als 0; kerbolin nimmt diesen Satz fuer jeden "
                  "Schluessel, der nicht vor ihm steht");
    }
    if (!record.key.empty()) {
      // Because emplace keeps the first entry, earlier->second is the record that wins the lookup;
      // for example, NET8 in records 1 and 8 yields "steht schon in Satz 1" on record 8.
      auto [earlier, isNew] = firstWithKey_.emplace(record.key, index);
      if (!isNew) {
        Add(at, name + "der Schluessel " + record.key + " steht schon in Satz " +
                    std::to_string(earlier->second) + "; dieser Satz wird nie gelesen");
      }
      const std::string_view near = NearKerbolinKey(record.key);
      if (!near.empty()) {
        Add(at, name + "der Schluessel '" + record.key + "' ist nicht " + std::string(near) +
                    "; kerbolin vergleicht genau, mit Gross- und Kleinschreibung und "
                    "Leerzeichen");
      }
    }
    CheckValue(at, name, record);
  }

  void CheckLine(const SysRecordLine& line, size_t limit) {
    if (line.cutByLimit) {
      Add(line.start, "die Zeile ist laenger als " + std::to_string(limit) +
                          " Zeichen; ihr Rest wird als naechste Zeile gelesen, und jeder Satz "
                          "danach verschiebt sich (die Saetze danach prueft check erst, wenn "
                          "die Zeile berichtigt ist)");
      // Set after the finding is added, so the cut line itself is reported and the checks on later
      // lines stop.
      shifted_ = true;
    } else if (line.lineEndBytes == 0 && line.bytes > 0) {
      Add(line.start,
          "die Datei endet ohne Zeilenende; der Wert dieser Zeile liest sich als "
          "leer");
    }
    if (line.zeroByte) {
      Add(line.start, "die Zeile enthaelt ein Nullbyte; ihr Text endet dort");
    }
  }

  void CheckValue(size_t at, const std::string& name, const SysRecord& record) {
    const std::string& hex = record.value;
    // An empty value field is cut as the line end alone.
    if (hex == "\n") {
      Add(at, name +
                  "das Wertfeld ist leer; ein leerer Wert wird als ein Block aus "
                  "Nullbytes gespeichert (16 Ziffern)");
      return;
    }
    if (hex.empty()) return;  // the line had no line end, reported above
    // The checks below are independent, so one value can get several findings; an 18-character
    // value with lower-case digits gets both this finding and the next.
    if (hex.size() % 16 != 0) {
      Add(at, name + "der Wert hat " + std::to_string(hex.size()) +
                  " Zeichen, kein Vielfaches von 16; kerbolin liest ihn als leer");
    }
    if (hex.find_first_of("abcdef") != std::string::npos) {
      Add(at, name +
                  "der Wert enthaelt kleine Hex-Ziffern; a bis f gelten nicht als 10 bis "
                  "15, der Wert wird falsch entschluesselt");
    }
    if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
      Add(at, name + "der Wert enthaelt Zeichen, die keine Hex-Ziffern sind");
    }
    if (hex.size() > kSysFieldMaxChars) {
      Add(at, name + "das Wertfeld hat " + std::to_string(hex.size()) + " Zeichen, mehr als die " +
                  std::to_string(kSysFieldMaxChars) + " des Formats (hoechstens " +
                  std::to_string(kSysValueMaxBytes) + " Bytes)");
    }
    // Decryption runs even after the format findings above; a length that is not a multiple of 16
    // decrypts to empty, so length is 0 then.
    std::string value = DecryptHexValue(hex, kConfigKey);
    const size_t length = CountChars(value);
    // kerbolin joins LOGIN/PASS@NET8 and splits the text at its first '/' and its last '@'.
    const bool splitsWrong = (record.key == "NET8" && value.find('@') != std::string::npos) ||
                             (record.key == "LOGIN" && value.find('/') != std::string::npos);
    // The plaintext is overwritten as soon as the two split tests and the character count are
    // taken, before any finding text is built.
    SecureWipe(&value);
    if (splitsWrong && record.key == "NET8") {
      Add(at, name +
                  "NET8 enthaelt ein '@'; kerbolin trennt den Verbindungstext am letzten "
                  "'@' und nimmt nur den Teil dahinter als Dienstnamen");
    }
    if (splitsWrong && record.key == "LOGIN") {
      Add(at, name +
                  "LOGIN enthaelt ein '/'; kerbolin trennt den Verbindungstext am ersten "
                  "'/' und nimmt nur den Teil davor als Benutzernamen");
    }
    if (record.key == "DB_SYSTEM" && length > kMaxDbSystemChars) {
      Add(at, name + "DB_SYSTEM hat " + std::to_string(length) +
                  " Zeichen; der Name der Abfragedatei fasst hoechstens 24");
    }
    // The multiple-of-16 test keeps a value already reported as read empty from also being
    // reported as too short; "X" decrypts to one character and is reported.
    if (record.key == "SCHEMA" && hex.size() % 16 == 0 && length < 2) {
      Add(at, name +
                  "SCHEMA hat weniger als 2 Zeichen; kerbolin laesst das letzte weg, und "
                  "das Schema bleibt leer");
    }
  }

  // Only a view; the text passed to the constructor must outlive the Checker.
  std::string_view content_;
  std::vector<ConfigFinding> findings_;
  std::map<std::string, int> firstWithKey_;
  bool shifted_ = false;  // an over-long line has been read
};

}  // namespace

std::vector<ConfigFinding> CheckSysFile(std::string_view content) {
  std::vector<ConfigFinding> findings = Checker(content).Run();
  // File order; findings about the file as a whole come last.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) {
                     return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
                   });
  return findings;
}
