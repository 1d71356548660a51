// Storing a setting: where the value goes, what the new file looks like, and the check that
// kerbolin reads back exactly the change and nothing else.
#include "configtool/config_edit.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "driver/text_helpers.h"
#include "platform/secure_wipe.h"
#include "sysconfig/value_cipher.h"

namespace {

// The cast to unsigned char comes first, so bytes from 0x80 up, which are negative in a signed
// char, are not taken for control characters; only 0x00 to 0x1F and 0x7F are.
bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// Every key the file holds, as kerbolin's reader cuts them.
void CollectKeys(std::string_view content, std::set<std::string>* keys) {
  // A record with an empty key adds nothing. A key that several records share is kept once, so
  // VerifyChange looks it up only one time.
  SysRecordReader reader(content);
  SysRecord record;
  while (reader.Next(&record)) {
    if (!record.key.empty()) keys->insert(record.key);
  }
}

// The next free record number: one above the highest, 1 in a file without numbers. Any
// number but 0 would do; a fresh one keeps the numbers telling records apart.
int32_t NextRecordNumber(std::string_view content) {
  SysRecordReader reader(content);
  SysRecord record;
  // Starting at 0 means negative numbers never raise it: a file numbered only -7 gets 1, and one
  // with 5 and 41 gets 42. At INT32_MAX the next number would overflow, so 1 is given instead.
  int32_t highest = 0;
  while (reader.Next(&record)) {
    if (record.hasNumber) highest = std::max(highest, record.number);
  }
  return highest < INT32_MAX ? highest + 1 : 1;
}

const char* TrapReason(unsigned fits) {
  if ((fits & kFitsBySection) != 0) return "seine Sektion ist leer";
  return "seine Nummer liest sich als 0";
}

SetOutcome Refuse(ConfigStatus status, std::string message) {
  SetOutcome outcome;
  outcome.status = status;
  outcome.message = std::move(message);
  return outcome;
}

// Looks up every key of both contents and of kerbolin in the old and the new content.
// Returns the empty text when `key` gives `value` and every other key what it gave
// before, else the reason in German.
std::string VerifyChange(std::string_view oldContent, std::string_view newContent,
                         std::string_view key, std::string_view value) {
  // The keys come from kerbolin's own list, the key being set and every key of both contents. A
  // key that the change would make appear or vanish is caught as well.
  std::set<std::string> keys(std::begin(kSysSettingKeys), std::end(kSysSettingKeys));
  keys.insert(std::string(key));
  CollectKeys(oldContent, &keys);
  CollectKeys(newContent, &keys);
  std::string fault;
  // Keys are visited in the set's sorted order, and the loop stops at the first fault, so only one
  // reason is given. Each decrypted pair is wiped before that test, on the faulting round too.
  for (const std::string& other : keys) {
    SysLookup before = LookupSysValue(oldContent, other);
    SysLookup after = LookupSysValue(newContent, other);
    if (other == key) {
      if (!after.found || after.value != value) {
        fault = "kerbolin laese danach fuer " + other + " nicht den neuen Wert";
      }
    } else if (before.found != after.found || before.value != after.value) {
      fault = "die Aenderung wuerde auch den Wert von " + other + " aendern";
    }
    SecureWipe(&before.value);
    SecureWipe(&after.value);
    if (!fault.empty()) break;
  }
  return fault;
}

}  // namespace

// Searches as kerbolin does, with an empty section and number 0. The reader has then read up to
// the record found, so its recordCount is that record's index, counted from 1. fits and value are
// filled only on a hit.
SysLookup LookupSysValue(std::string_view content, std::string_view key) {
  SysLookup lookup;
  SysRecordReader reader(content);
  lookup.found = FindSysRecord(&reader, "", key, 0, &lookup.taken);
  if (lookup.found) {
    lookup.fits = SysRecordFits(lookup.taken, "", key, 0);
    lookup.recordIndex = reader.recordCount();
    lookup.value = DecryptHexValue(lookup.taken.value, kConfigKey);
  }
  return lookup;
}

// Clamping lets an offset past the end give the last line's number. For "a\nb\nc", offset 2 sees
// one '\n' and gives 2; offset 99 is cut to 5 and gives 3.
int LineNumberAt(std::string_view content, size_t offset) {
  offset = std::min(offset, content.size());
  return 1 + static_cast<int>(std::count(content.begin(), content.begin() + offset, '\n'));
}

// The key stands between ';' in the record's second line, so a ';' would split it, and a control
// character such as '\n' would break the pair of lines. The length test counts the key's bytes.
std::string KeyFault(std::string_view key) {
  if (key.empty()) return "der Schluessel ist leer";
  if (key.size() > kSysFieldMaxChars) {
    return "der Schluessel hat mehr als " + std::to_string(kSysFieldMaxChars) + " Zeichen";
  }
  for (char c : key) {
    if (c == ';' || IsControl(c)) {
      return "der Schluessel enthaelt ';' oder ein Steuerzeichen";
    }
  }
  return std::string();
}

std::string ValueFault(std::string_view key, std::string_view value) {
  if (value.find('\0') != std::string_view::npos) {
    return "der Wert enthaelt ein Nullbyte, an dem er beim Lesen enden wuerde";
  }
  if (value.size() > kSysValueMaxBytes) {
    return "der Wert hat " + std::to_string(value.size()) + " Bytes; ein Wertfeld fasst " +
           std::to_string(kSysFieldMaxChars) + " Zeichen, also hoechstens " +
           std::to_string(kSysValueMaxBytes) + " Bytes";
  }
  // Only DB_SYSTEM counts characters rather than bytes: 24 two-byte umlauts (48 bytes) pass, and
  // 25 characters fail.
  if (key == "DB_SYSTEM" && CountChars(value) > kMaxDbSystemChars) {
    return "DB_SYSTEM hat hoechstens 24 Zeichen (so viel fasst der Name der "
           "Abfragedatei)";
  }
  return std::string();
}

// Only the first line decides: "a\r\nb\n" gives "\r\n" and "a\nb\r\n" gives "\n". Content without
// a '\n', the empty file included, gets the fallback.
std::string_view LineEndOf(std::string_view content, std::string_view fallback) {
  const size_t lf = content.find('\n');
  if (lf == std::string_view::npos) return fallback;
  return lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

SetOutcome SetSysValue(std::string_view content, std::string_view key, std::string_view value,
                       std::string_view newFileLineEnd) {
  std::string fault = KeyFault(key);
  if (!fault.empty()) return Refuse(kConfigNotStorable, "Schluessel nicht speicherbar: " + fault);
  fault = ValueFault(key, value);
  if (!fault.empty()) return Refuse(kConfigNotStorable, "Wert nicht speicherbar: " + fault);

  const std::string_view lineEnd = LineEndOf(content, newFileLineEnd);
  std::string hex = EncryptHexValue(value, kConfigKey);
  SetOutcome outcome;
  SysLookup lookup = LookupSysValue(content, key);
  // Only the record's position and flags are used below, so the decrypted old value is wiped at
  // once.
  SecureWipe(&lookup.value);
  const SysRecord& taken = lookup.taken;

  if (lookup.found) {
    outcome.recordIndex = lookup.recordIndex;
    outcome.line = LineNumberAt(content, taken.firstLine.start);
    const std::string where = "Satz " + std::to_string(outcome.recordIndex) + " (Zeile " +
                              std::to_string(outcome.line) + ")";
    // A record that fits every key serves every lookup that reaches it. Writing into it
    // would change the others too; a record after it would never be read.
    if ((lookup.fits & (kFitsBySection | kFitsByNumber)) != 0) {
      return Refuse(kConfigFileFaulty,
                    where + " passt zu jedem Schluessel, denn " + TrapReason(lookup.fits) +
                        "; kerbolin nimmt ihn fuer " + std::string(key) +
                        ". Bitte die Datei berichtigen (kerbolin-config check).");
    }
    // Lines that the reader cut at its limit, and a second line with a zero byte, are refused as
    // faults of the file before their offsets are used to splice.
    if (taken.secondLine.cutByLimit || taken.secondLine.zeroByte || taken.firstLine.cutByLimit) {
      return Refuse(kConfigFileFaulty, where +
                                           " ist zu lang oder enthaelt ein Nullbyte. Bitte die "
                                           "Datei berichtigen (kerbolin-config check).");
    }
    // This is the second line's text before the value ("number;key;") plus the new hex, without
    // the line end. For "7;NET8;" it is 7 plus the hex length.
    const size_t lineChars = taken.valueStart - taken.secondLine.start + hex.size();
    if (lineChars > kSysSecondLineMaxChars) {
      return Refuse(kConfigNotStorable, "Wert nicht speicherbar: die zweite Zeile von " + where +
                                            " haette " + std::to_string(lineChars) +
                                            " Zeichen, erlaubt sind " +
                                            std::to_string(kSysSecondLineMaxChars));
    }
    // The value ends just before the second line's line end. The whole rest of that line, a ';'
    // and what follows it included, is replaced, and the old line end and every later byte stay as
    // they were.
    const size_t valueEnd =
        taken.secondLine.start + taken.secondLine.bytes - taken.secondLine.lineEndBytes;
    outcome.newContent.assign(content.substr(0, taken.valueStart));
    outcome.newContent += hex;
    // The file's last line had no line end, so its value was read as empty.
    if (taken.secondLine.lineEndBytes == 0) outcome.newContent += lineEnd;
    outcome.newContent += content.substr(valueEnd);
    outcome.message = std::string(key) + ": Wert in " + where + " ersetzt";
  } else {
    SysRecordReader reader(content);
    SysRecord record;
    while (reader.Next(&record)) {
    }
    // With an odd number of lines, the leftover line would pair with the appended record's first
    // line.
    if (reader.endsWithUnpairedLine()) {
      const int line = LineNumberAt(content, reader.unpairedLine().start);
      return Refuse(kConfigFileFaulty,
                    "Zeile " + std::to_string(line) +
                        " gehoert zu keinem Satz (ungerade Zahl von Zeilen); ein neuer Satz "
                        "wuerde falsch gelesen. Bitte die Datei berichtigen "
                        "(kerbolin-config check).");
    }
    // Example: after a record numbered 1234567, a 200-character key and a 96-byte value (192 hex
    // characters) give 8 + 200 + 1 + 192 = 401 characters. That exceeds the limit, so nothing is
    // appended.
    const std::string second =
        std::to_string(NextRecordNumber(content)) + ";" + std::string(key) + ";" + hex;
    if (second.size() > kSysSecondLineMaxChars) {
      return Refuse(kConfigNotStorable, "Wert nicht speicherbar: die zweite Zeile haette " +
                                            std::to_string(second.size()) +
                                            " Zeichen, erlaubt sind " +
                                            std::to_string(kSysSecondLineMaxChars));
    }
    outcome.appended = true;
    outcome.recordIndex = reader.recordCount() + 1;
    outcome.newContent.assign(content);
    // A last line without its line end gets one, or the new record would continue it.
    if (!content.empty() && content.back() != '\n') outcome.newContent += lineEnd;
    // The line number is measured after any added line end, so it is the line where the new first
    // line begins. After two records of two lines each, it is 5.
    outcome.line = LineNumberAt(outcome.newContent, outcome.newContent.size());
    outcome.newContent += kNewRecordFirstLine;
    outcome.newContent += lineEnd;
    outcome.newContent += second;
    outcome.newContent += lineEnd;
    outcome.message = std::string(key) + ": neuer Satz " + std::to_string(outcome.recordIndex) +
                      " (Zeile " + std::to_string(outcome.line) + ") angehaengt";
  }

  // Both branches are checked against the whole new file. On a fault, Refuse returns an empty
  // newContent, so the content built above is dropped.
  fault = VerifyChange(content, outcome.newContent, key, value);
  if (!fault.empty()) {
    return Refuse(kConfigFileFaulty, "Nichts geaendert: " + fault +
                                         ". Bitte die Datei berichtigen (kerbolin-config check).");
  }
  return outcome;
}
