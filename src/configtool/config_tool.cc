// The commands of kerbolin-config and their messages.
#include "configtool/config_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "configtool/config_check.h"
#include "configtool/config_edit.h"
#include "configtool/config_status.h"
#include "configtool/query_check.h"
#include "configtool/query_describe.h"
#include "driver/text_helpers.h"
#include "platform/code_page.h"
#include "platform/console_input.h"
#include "platform/console_text.h"
#include "platform/file_lock.h"
#include "platform/file_names.h"
#include "platform/file_replace.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/secure_wipe.h"
#include "sysconfig/record_file.h"
#include "sysconfig/value_cipher.h"

namespace {

// The command line after the command's name: positional arguments and the two options.
struct Arguments {
  std::vector<std::string> positional;
  bool show = false;
  // This is set by --value even when TEXT is empty. That lets `set` tell an explicit empty value
  // from none, and it asks on standard input only for none.
  bool hasValue = false;
  std::string value;
  // Only the last unknown option is kept. Any text here makes RunConfigTool refuse the call.
  std::string unknownOption;
};

// Parsing starts at index 2, past the program and the command. A repeated --value keeps the last
// TEXT. "-" and "--" are too short to be options, so they count as positional.
Arguments ParseArguments(const std::vector<std::string>& argv) {
  const size_t argc = argv.size();
  Arguments args;
  for (size_t i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--show") {
      args.show = true;
    } else if (arg == "--value") {
      // A --value with nothing after it is recorded as an unknown option. The call then ends as a
      // usage error instead of asking for a value.
      if (i + 1 == argc) {
        args.unknownOption = "--value ohne TEXT";
      } else {
        args.hasValue = true;
        // The next argument is taken whatever it is, so "--value --show" stores the text "--show".
        args.value = argv[++i];
      }
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      args.unknownOption = std::string(arg);
    } else {
      args.positional.emplace_back(arg);
    }
  }
  return args;
}

// Prints the text and the pointer to --help on stderr and gives status 1, which each command
// returns as it is.
int UsageError(const std::string& text) {
  Complain(text);
  std::fputs("Hilfe: kerbolin-config --help\n", stderr);
  return kConfigUsage;
}

enum class ReadResult { kRead, kMissing, kUnreadable };

// Reads the configuration file; a directory, a FIFO, a device or a socket is not read.
ReadResult ReadConfigFile(const std::string& path, std::string* content) {
  content->clear();
  std::error_code error;
  // The error_code form throws nothing. Only a path reported as not found counts as missing, which
  // lets `set` create the file. Any other outcome, a failed status call included, is left to
  // ReadRegularFile, and its failure counts as unreadable.
  const auto status = std::filesystem::status(PathFromUtf8(path), error);
  if (status.type() == std::filesystem::file_type::not_found) return ReadResult::kMissing;
  return ReadRegularFile(path, content) ? ReadResult::kRead : ReadResult::kUnreadable;
}

// Reads the file a command works on; reports a failure and gives false.
bool ReadExistingFile(const std::string& path, std::string* content) {
  // Missing and unreadable files end alike here, for the commands that never create a file.
  if (ReadConfigFile(path, content) == ReadResult::kRead) return true;
  Complain("Datei " + path + " existiert nicht oder kann nicht gelesen werden");
  return false;
}

// A text as it can stand in a table: control characters and the backslash escaped.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[5];
      // Five bytes hold "\xNN" and the terminating zero.
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// A text of the file (on Windows in the ANSI code page) as the program's UTF-8, to show it.
// Bytes that are no text of that code page are shown as \xNN.
std::string Shown(std::string_view stored) {
  std::string text;
  if (SettingFromStored(stored, &text)) return text;
  // A failed conversion may leave part of its output in `text`, so it is cleared before the
  // byte-wise fallback: ASCII stays, and byte 0xE4 becomes "\xE4".
  text.clear();
  for (char c : stored) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      text += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      text += hex;
    }
  }
  return text;
}

// The key or value `text` as the file stores it (on Windows in the ANSI code page). Returns
// false after saying which character that code page lacks.
bool ToStored(const char* what, const std::string& text, std::string* stored) {
  std::string unencodable;
  if (SettingToStored(text, stored, &unencodable)) return true;
  Complain(std::string(what) + " enthaelt das Zeichen " + unencodable + ", das die Codepage " +
           std::to_string(SettingsCodePage()) + " der Datei nicht kennt");
  return false;
}

// The comparison is exact and case-sensitive, so "net8" does not count as a key kerbolin reads.
bool IsKerbolinKey(std::string_view key) {
  for (std::string_view wanted : kSysSettingKeys) {
    if (key == wanted) return true;
  }
  return false;
}

// The line end of a new file.
constexpr const char* kNewLineEnd = KERBOLIN_WINDOWS ? "\r\n" : "\n";

// Stores `value` for `key` in the configuration file named `path`, or in the file a
// symbolic link there names (the link stays), holding the lock of its folder from the read
// to the replace, so that sets at the same moment take turns and none is lost. A missing
// file (and its folder) is created. Reports a failure and gives its status; on success
// gives `set`'s message and whether the file was created.
int StoreUnderLock(const std::string& path, const std::string& key, const std::string& value,
                   std::string* message, bool* created) {
  std::string file;
  // The read and the replace go to the resolved path, so a link at `path` stays a link. Messages
  // still name `path` as given.
  if (!FollowLinks(path, &file)) {
    Complain("Datei " + path + ": die symbolischen Verknuepfungen fuehren zu keiner Datei");
    return kConfigNoFile;
  }
  const std::filesystem::path folder = PathFromUtf8(file).parent_path();
  std::error_code ignored;
  // Before a missing folder is made, SetSysValue is tried on an empty file, so a key or value it
  // refuses leaves no folder behind. Errors of create_directories are ignored here.
  if (!folder.empty() && !std::filesystem::exists(folder, ignored)) {
    // A value that cannot be stored creates nothing.
    const SetOutcome probe = SetSysValue("", key, value, kNewLineEnd);
    if (probe.status != kConfigOk) {
      Complain(Shown(probe.message));
      return probe.status;
    }
    std::filesystem::create_directories(folder, ignored);
  }
  // The lock sits beside the resolved file, so calls through different links to the same file
  // share it.
  const std::string lockPath = Utf8FromPath(folder / kConfigLockName);
  FileLock lock;
  std::string errorText;
  // Every result other than kLocked ends the call with status 5 before the file is read.
  switch (lock.Acquire(lockPath, std::chrono::seconds(kConfigLockWaitSeconds), &errorText)) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      Complain("Datei " + path + " nicht geschrieben: ein anderer Aufruf haelt die Sperre " +
               lockPath + " laenger als " + std::to_string(kConfigLockWaitSeconds) + " Sekunden");
      return kConfigNotWritten;
    case LockResult::kNoFile:
      Complain("Datei " + path + " nicht geschrieben: Sperre " + lockPath + " nicht anlegbar (" +
               errorText + ")");
      return kConfigNotWritten;
    case LockResult::kNotRegular:
      Complain("Datei " + path + " nicht geschrieben: Sperre " + lockPath +
               " ist keine gewoehnliche Datei");
      return kConfigNotWritten;
  }
  std::string content;
  // The file is read only once the lock is held. A set that finished while this one waited is then
  // part of the content changed here, and its change is kept.
  const ReadResult read = ReadConfigFile(file, &content);
  // A missing file goes on with empty content and becomes a new file; only an unreadable one
  // stops.
  if (read == ReadResult::kUnreadable) {
    Complain("Datei " + path + " kann nicht gelesen werden");
    return kConfigNoFile;
  }
  // kNewLineEnd is used only when the content has no line end of its own, as a new file has none.
  const SetOutcome outcome = SetSysValue(content, key, value, kNewLineEnd);
  if (outcome.status != kConfigOk) {
    Complain(Shown(outcome.message));
    return outcome.status;
  }
  if (!ReplaceFileContents(file, outcome.newContent, &errorText, ReplaceRights::kKeepOrOwnerOnly,
                           ReplaceFlush::kToDisk)) {
    Complain("Datei " + path + " konnte nicht geschrieben werden (" + errorText + ")");
    return kConfigNotWritten;
  }
  *message = outcome.message;
  *created = read == ReadResult::kMissing;
  return kConfigOk;
}

int CommandSet(const Arguments& args) {
  // Exactly a path and a key are accepted; --show means nothing to `set` and is refused.
  if (args.positional.size() != 2 || args.show) {
    return UsageError("Aufruf: kerbolin-config set DATEI SCHLUESSEL [--value TEXT]");
  }
  const std::string& path = args.positional[0];
  const std::string& key = args.positional[1];
  // The value is read before the file is locked: a password typed at a terminal must not
  // hold up other sets.
  std::string value = args.value;
  // Without --value, the first line of standard input is read. If the input has ended, the status
  // is 1; input that is not text gives 4.
  if (!args.hasValue) {
    const std::string prompt = "Wert fuer " + key + ": ";
    switch (ReadSecretLine(prompt.c_str(), &value)) {
      case InputLine::kRead:
        break;
      case InputLine::kEnded:
        return UsageError("kein Wert auf der Standardeingabe");
      case InputLine::kNotText:
        Complain("die Standardeingabe ist kein Text ihrer Codepage (chcp)");
        return kConfigNotStorable;
    }
  }
  std::string storedKey;
  std::string storedValue;
  // Both texts are converted to the file's form before anything is locked or written. On failure,
  // the value's copies are wiped and status 4 is given.
  if (!ToStored("Der Schluessel", key, &storedKey) || !ToStored("Der Wert", value, &storedValue)) {
    SecureWipe(&value);
    SecureWipe(&storedValue);
    return kConfigNotStorable;
  }
  // kerbolin drops the last character of the schema it reads.
  const size_t valueChars = CountChars(value);
  std::string schema = key == "SCHEMA" && valueChars > 0
                           ? value.substr(0, CharPrefixBytes(value, valueChars - 1))
                           : "";
  SecureWipe(&value);
  std::string message;
  bool created = false;
  // The stored forms are what go into the file. The stored value is wiped as soon as the call
  // returns, whatever its status.
  const int status = StoreUnderLock(path, storedKey, storedValue, &message, &created);
  SecureWipe(&storedValue);
  if (status != kConfigOk) return status;

  // created is set only on success. A new file is announced before set's own message.
  if (created) PrintText(stdout, "Datei %s angelegt\n", path.c_str());
  PrintText(stdout, "%s\n", Shown(message).c_str());
  // The value has been stored anyway; the hint only says that kerbolin will not read this key.
  if (!IsKerbolinKey(key)) {
    std::printf("Hinweis: kerbolin liest nur NET8, SCHEMA, LOGIN, PASS und DB_SYSTEM\n");
  }
  if (key == "SCHEMA") {
    PrintText(stdout, "Hinweis: kerbolin laesst das letzte Zeichen weg und nimmt das Schema '%s'\n",
              schema.c_str());
  }
  return kConfigOk;
}

int CommandGet(const Arguments& args) {
  // Only the path and the key are accepted; --show and --value are refused.
  if (args.positional.size() != 2 || args.show || args.hasValue) {
    return UsageError("Aufruf: kerbolin-config get DATEI SCHLUESSEL");
  }
  std::string content;
  if (!ReadExistingFile(args.positional[0], &content)) return kConfigNoFile;
  const std::string& key = args.positional[1];
  std::string storedKey;
  // The key is looked up in the file's form, so it matches the bytes the file stores.
  if (!ToStored("Der Schluessel", key, &storedKey)) return kConfigNotStorable;
  SysLookup lookup = LookupSysValue(content, storedKey);
  // When no record fits, the status is 2 and nothing is written to stdout.
  if (!lookup.found) {
    Complain("kein Satz passt zu " + key + "; kerbolin liest einen leeren Wert");
    return kConfigKeyNotFound;
  }
  // The value is data: it is written exactly, or not at all.
  std::string value;
  std::string unencodable;
  // The decrypted stored value is wiped as soon as it is converted, whether or not that worked.
  const bool isText = SettingFromStored(lookup.value, &value);
  SecureWipe(&lookup.value);
  if (!isText) {
    SecureWipe(&value);
    Complain("der Wert ist kein Text der Codepage " + std::to_string(SettingsCodePage()));
    return kConfigNotStorable;
  }
  const bool written = WriteExactText(stdout, value, &unencodable);
  SecureWipe(&value);
  if (!written) {
    Complain("der Wert enthaelt das Zeichen " + unencodable +
             ", das die Codepage der Ausgabe nicht kennt (chcp 65001)");
    return kConfigNotStorable;
  }
  // The line end follows only a value that was written in full.
  std::fputc('\n', stdout);
  // When the record taken does not fit by its key, it is one that is taken for any key. The note
  // goes to stderr, so stdout still holds only the value and its line end.
  if ((lookup.fits & kFitsByKey) == 0) {
    Complain("Hinweis: Satz " + std::to_string(lookup.recordIndex) + " hat den Schluessel '" +
             Printable(Shown(lookup.taken.key)) +
             "', passt aber zu jedem Schluessel (kerbolin-config check)");
  }
  return kConfigOk;
}

int CommandList(const Arguments& args) {
  // --show is allowed here; --value is not.
  if (args.positional.size() != 1 || args.hasValue) {
    return UsageError("Aufruf: kerbolin-config list DATEI [--show]");
  }
  std::string content;
  if (!ReadExistingFile(args.positional[0], &content)) return kConfigNoFile;

  // For which of its keys kerbolin takes each record.
  std::vector<std::string> takenFor;
  // Each kerbolin key's lookup marks the record it lands on. Indexes start at 1, so record n uses
  // takenFor[n - 1], and the vector grows to the highest index taken. If NET8 and PASS are both
  // taken from record 2, takenFor[1] is "NET8,PASS".
  for (std::string_view key : kSysSettingKeys) {
    SysLookup lookup = LookupSysValue(content, key);
    SecureWipe(&lookup.value);
    if (!lookup.found) continue;
    const size_t at = static_cast<size_t>(lookup.recordIndex);
    if (takenFor.size() < at) takenFor.resize(at);
    std::string& list = takenFor[at - 1];
    list += (list.empty() ? "" : ",") + std::string(key);
  }

  // There are eight columns. The last stays empty without --show, and the trim below removes its
  // padding.
  struct Row {
    std::string cells[8];
  };
  std::vector<Row> rows;
  rows.push_back({{"Satz", "Zeile", "Nummer", "Sektion", "Schluessel", "Laenge",
                   "kerbolin nimmt ihn fuer", args.show ? "Wert" : ""}});
  // A fresh reader numbers records by recordCount after each Next, as LookupSysValue does, so
  // `index` lines up with takenFor.
  SysRecordReader reader{std::string_view(content)};
  SysRecord record;
  while (reader.Next(&record)) {
    const size_t index = static_cast<size_t>(reader.recordCount());
    std::string value = DecryptHexValue(record.value, kConfigKey);
    // The length column is the decrypted value's size in bytes. The value itself appears only with
    // --show, escaped by Printable.
    Row row{{std::to_string(index), std::to_string(LineNumberAt(content, record.firstLine.start)),
             record.hasNumber ? std::to_string(record.number) : "-",
             Printable(Shown(record.section)), Printable(Shown(record.key)),
             std::to_string(value.size()),
             index <= takenFor.size() && !takenFor[index - 1].empty() ? takenFor[index - 1] : "-",
             args.show ? Printable(Shown(value)) : ""}};
    SecureWipe(&value);
    rows.push_back(row);
  }
  // Widths count characters, not bytes, so a UTF-8 cell pads like an ASCII one.
  size_t widths[8] = {};
  for (const Row& row : rows) {
    for (int c = 0; c < 8; ++c) widths[c] = std::max(widths[c], CountChars(row.cells[c]));
  }
  for (Row& row : rows) {
    std::string line;
    for (int c = 0; c < 8; ++c) {
      const std::string& cell = row.cells[c];
      const std::string pad(widths[c] - CountChars(cell), ' ');
      // Numbers to the right, texts to the left.
      const bool right = c <= 2 || c == 5;
      line += right ? pad + cell : cell + pad;
      if (c < 7) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    PrintText(stdout, "%s\n", line.c_str());
    // The value cell is wiped once its line has been printed.
    SecureWipe(&row.cells[7]);
  }
  // An unpaired last line is reported under the table; list still ends with status 0.
  if (reader.endsWithUnpairedLine()) {
    std::printf("Zeile %d gehoert zu keinem Satz\n",
                LineNumberAt(content, reader.unpairedLine().start));
  }
  return kConfigOk;
}

int CommandCheck(const Arguments& args) {
  if (args.positional.size() != 1 || args.show || args.hasValue) {
    return UsageError("Aufruf: kerbolin-config check DATEI");
  }
  std::string content;
  if (!ReadExistingFile(args.positional[0], &content)) return kConfigNoFile;
  const std::vector<ConfigFinding> findings = CheckSysFile(content);
  for (const ConfigFinding& finding : findings) {
    if (finding.line > 0) {
      PrintText(stdout, "Zeile %d: %s\n", finding.line, Shown(finding.text).c_str());
    } else {
      PrintText(stdout, "Datei: %s\n", Shown(finding.text).c_str());
    }
  }
  if (findings.empty()) {
    std::printf("Keine Befunde.\n");
    return kConfigOk;
  }
  // Any finding gives status 3; the count picks the singular or the plural word.
  std::printf("%zu %s.\n", findings.size(), findings.size() == 1 ? "Befund" : "Befunde");
  return kConfigFindings;
}

int CommandCheckQuery(const Arguments& args) {
  if (args.positional.empty() || args.positional.size() > 2 || args.show || args.hasValue) {
    return UsageError("Aufruf: kerbolin-config check-query DATEI [SEKTION]");
  }
  const std::string& path = args.positional[0];
  std::string bytes;
  if (!ReadExistingFile(path, &bytes)) return kConfigNoFile;
  // Sections are opened from the same path by the callback. The optional SEKTION goes in as a
  // pointer that is null when it was not given.
  const std::vector<QueryFinding> findings = CheckQueryFile(
      bytes, [&](const std::string& section) { return OpenProfileSection(path, section); },
      args.positional.size() == 2 ? &args.positional[1] : nullptr);
  // A result of 0 from PrintQueryFindings gives status 0; any other result gives 3.
  return PrintQueryFindings(findings, 0) == 0 ? kConfigOk : kConfigFindings;
}

int CommandDescribe(const Arguments& args) {
  if (args.positional.empty() || args.positional.size() > 2 || args.show || args.hasValue) {
    return UsageError("Aufruf: kerbolin-config describe SEKTION [WERT]");
  }
  // The value defaults to the empty text. DescribeSection's own status is returned as it is,
  // database statuses included.
  return DescribeSection(args.positional[0],
                         args.positional.size() == 2 ? args.positional[1] : std::string());
}

}  // namespace

// Every message of the tool goes to stderr with the program's name in front.
void Complain(const std::string& text) { PrintText(stderr, "kerbolin-config: %s\n", text.c_str()); }

void PrintConfigHelp() {
  // The help goes to stdout, both when asked for and when no command was given.
  std::fputs(
      "kerbolin-config: schreibt und prueft die Systemkonfigurationsdatei, aus der kerbolin\n"
      "seine Verbindungsdaten liest (im Arbeitsverzeichnis der Jobs: ../../Files/Pellacord.Ini)\n"
      "\n"
      "Befehlsformat:\n"
      "  kerbolin-config set   DATEI SCHLUESSEL [--value TEXT]\n"
      "  kerbolin-config get   DATEI SCHLUESSEL\n"
      "  kerbolin-config list  DATEI [--show]\n"
      "  kerbolin-config check DATEI\n"
      "  kerbolin-config check-query DATEI [SEKTION]\n"
      "  kerbolin-config describe SEKTION [WERT]\n"
      "\n"
      "set    verschluesselt den Wert und schreibt ihn in den Satz, den kerbolin fuer den\n"
      "       Schluessel nimmt, oder haengt einen neuen Satz an. Der Wert ist die erste Zeile\n"
      "       der Standardeingabe (ein Passwort gehoert nicht auf die Befehlszeile); --value\n"
      "       TEXT ist fuer Skripte. Eine fehlende Datei wird angelegt, eine vorhandene als\n"
      "       Ganzes ersetzt; ihre Zeilenenden (CR LF oder LF) und Rechte bleiben.\n"
      "get    gibt den Wert aus, den kerbolin fuer den Schluessel nimmt.\n"
      "list   zeigt jeden Satz mit Nummer, Sektion, Schluessel und Laenge des Werts; die\n"
      "       Werte selbst nur mit --show.\n"
      "check  meldet, was eine Suche von kerbolin fehlgehen liesse.\n"
      "check-query  liest eine Abfragedatei (Kerbolin.<DB_SYSTEM>.INI) wie ein Lauf und\n"
      "       meldet, was er anders liest als gemeint: abgeschnittene Zeilen, Luecken in der\n"
      "       Nummerierung, Feldnamen, Typen, Platzhalter, doppelte Sektionen; mit SEKTION nur\n"
      "       diese.\n"
      "describe  im Arbeitsverzeichnis eines Jobs: verbindet sich wie kerbolin, setzt WERT\n"
      "       fuer $parm01 ein, bereitet die Anweisung der SEKTION vor und zeigt neben jedem\n"
      "       Feld die Spalte der Select-Liste, die es nimmt; holt keinen Datensatz und\n"
      "       schreibt keine Datei.\n"
      "\n"
      "kerbolin liest NET8 (Dienstname, z. B. sqlite:firma.db), SCHEMA (mit einem Zeichen\n"
      "zu viel am Ende, das kerbolin weglaesst), LOGIN, PASS und DB_SYSTEM (Kennung im Namen\n"
      "der Abfragedatei Kerbolin.<DB_SYSTEM>.INI). Ein Wert hat hoechstens 96 Bytes.\n"
      "\n"
      "Beispiele:\n"
      "  kerbolin-config set ../../Files/Pellacord.Ini NET8 --value sqlite:firma.db\n"
      "  kerbolin-config set ../../Files/Pellacord.Ini SCHEMA --value 'firma;'\n"
      "  kerbolin-config set ../../Files/Pellacord.Ini PASS       (Passwort eingeben, Enter)\n"
      "  printf '%s\\n' \"$PASSWORT\" | kerbolin-config set ../../Files/Pellacord.Ini PASS\n"
      "  kerbolin-config get ../../Files/Pellacord.Ini DB_SYSTEM\n"
      "  kerbolin-config list ../../Files/Pellacord.Ini\n"
      "  kerbolin-config check ../../Files/Pellacord.Ini\n"
      "  kerbolin-config check-query Kerbolin.ORA.INI KUNDE\n"
      "  kerbolin-config describe KUNDE 1001\n"
      "\n"
      "Exit-Status:\n"
      "   0  erledigt; check, check-query, describe: keine Befunde\n"
      "   1  Aufruf falsch, oder kein Wert auf der Standardeingabe\n"
      "   2  get: kein Satz passt zum Schluessel\n"
      "   3  check, check-query, describe: Befunde (describe: auch eine unbrauchbare Sektion)\n"
      "   4  set: Schluessel oder Wert nicht speicherbar\n"
      "   5  set: Datei konnte nicht geschrieben werden oder war zu lange gesperrt\n"
      "   6  set: Fehler der Datei stehen der Aenderung im Weg (siehe check)\n"
      "  99  Datei fehlt oder kann nicht gelesen werden\n"
      "describe endet wie kerbolin mit -1, wenn die Verbindung scheitert, und mit dem Status\n"
      "der Datenbank, wenn die Anweisung nicht vorbereitet werden kann.\n",
      stdout);
}

int RunConfigTool(const std::vector<std::string>& argv) {
  // No command at all prints the help but still counts as a usage error.
  if (argv.size() < 2) {
    PrintConfigHelp();
    return kConfigUsage;
  }
  const std::string_view command = argv[1];
  // Any of the four help forms prints the help and gives status 0.
  if (command == "--help" || command == "-h" || command == "/?" || command == "help") {
    PrintConfigHelp();
    return kConfigOk;
  }
  const Arguments args = ParseArguments(argv);
  // An unknown option is refused before the command is looked at, so a wrong command with a bad
  // option reports the option.
  if (!args.unknownOption.empty()) return UsageError("unbekannte Option " + args.unknownOption);
  // Commands match only by their exact name; anything else falls through to the usage error.
  if (command == "set") return CommandSet(args);
  if (command == "get") return CommandGet(args);
  if (command == "list") return CommandList(args);
  if (command == "check") return CommandCheck(args);
  if (command == "check-query") return CommandCheckQuery(args);
  if (command == "describe") return CommandDescribe(args);
  return UsageError("unbekannter Befehl " + std::string(command));
}
