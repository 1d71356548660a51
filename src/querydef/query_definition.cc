// The query section reader and the placeholder substitution.
#include "querydef/query_definition.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "platform/console_text.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "querydef/field_names.h"
#include "querydef/parameter_guard.h"
#include "querydef/statement_scan.h"

namespace {

// The value of `key`, cut to `maxChars` characters. The profile reader's buffer counts its
// own units (bytes, or UTF-16 units on Windows); four of them are enough for any character.
std::string ReadEntry(const ProfileSection& section, const std::string& key, size_t maxChars) {
  std::string value = section.GetString(key, 4 * maxChars + 1);
  value.resize(CharPrefixBytes(value, maxChars));
  return value;
}

KERBOLIN_PRINTF_FORMAT(1, 2) void Trace(const char* format, ...) {
  if (!runState.debugMode) return;
  va_list args;
  va_start(args, format);
  VPrintText(stdout, format, args);
  va_end(args);
}

// Refuses the statement for what `scan` found in it.
int ReportStatement(const StatementScan& scan) {
  const std::string what(ScanFindingText(scan.finding));
  const std::string reading(scan.reading);
  std::printf("SQL-Anweisung abgelehnt: %s (gelesen wie %s)\n", what.c_str(), reading.c_str());
  return kExitUnusableSection;
}

int ReportTooLong() {
  std::printf("SQL-Anweisung laenger als %d Zeichen\n", kMaxStatementChars);
  return kExitUnusableSection;
}

// Reads the FELD or FTYP family into `entries`. Returns 0, or 3 after reporting a field
// table that the run cannot carry.
int ReadTextFamily(const ProfileSection& section, const char* prefix,
                   std::array<std::string, kMaxFields>& entries, bool isNameFamily) {
  for (int n = 1;; ++n) {
    std::string value =
        ReadEntry(section, QueryKeyName(prefix, kFieldKeyDigits, n), kFieldEntryMaxChars);
    Trace("  '%s'\n", value.c_str());
    if (value.empty()) return 0;
    if (n > kMaxFields) {
      // Types beyond the thirtieth belong to no field and are not read further.
      if (!isNameFamily) return 0;
      std::printf("Zu viele Felder in der Sektion: %s%02d, erlaubt sind %d\n", prefix, n,
                  kMaxFields);
      return kExitUnusableSection;
    }
    if (isNameFamily && !CanNameVariable(value)) {
      PrintText(stdout, "Ungueltiger Feldname in %s%02d: '%s'\n", prefix, n, value.c_str());
      return kExitUnusableSection;
    }
    entries[n - 1] = value;
  }
}

}  // namespace

std::string QueryKeyName(std::string_view prefix, int digits, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits, n);
  return std::string(prefix) + number;
}

std::string QueryFilePath(const std::string& dbSystem) {
  return kQueryFilePrefix + dbSystem + kQueryFileSuffix;
}

bool SubstitutePlaceholder(std::string& statement, std::string_view replacement, size_t maxChars) {
  const size_t placeholderLength = sizeof(kPlaceholder) - 1;
  // No character takes more than four bytes, so a text of more bytes than that has more
  // characters than the limit.
  const size_t maxBytes = 4 * maxChars;
  size_t searchFrom = 0;
  for (;;) {
    size_t at = statement.find(kPlaceholder, searchFrom);
    if (at == std::string::npos) return CountChars(statement) <= maxChars;
    // A longer value grows the text with every placeholder, so once over the limit it stays
    // over; a shorter one may still bring an over-long text below it.
    if (replacement.size() > placeholderLength &&
        statement.size() - placeholderLength + replacement.size() > maxBytes) {
      return false;
    }
    statement.replace(at, placeholderLength, replacement);
    searchFrom = at + replacement.size();
  }
}

int GetIniValues(const std::string& sectionName) {
  for (int n = 0; n < kMaxFields; ++n) {
    runState.fieldTypes[n].clear();
    runState.fieldLengths[n] = 0;
    runState.fieldNames[n].clear();
  }
  runState.sqlText.clear();
  Trace("GetIniValues\n");

  std::unique_ptr<ProfileSection> section =
      OpenProfileSection(QueryFilePath(runState.dbSystem), sectionName);

  // The lines are joined with one blank before each, and one more blank stands for the
  // empty line that ends the family.
  for (int n = 1;; ++n) {
    std::string line = ReadEntry(*section, QueryKeyName("SQL", kSqlKeyDigits, n), kSqlLineMaxChars);
    runState.sqlText += ' ';
    runState.sqlText += line;
    if (CountChars(runState.sqlText) > static_cast<size_t>(kMaxStatementChars)) {
      return ReportTooLong();
    }
    if (line.empty()) break;
  }
  if (runState.sqlText == " ") {
    Trace("SQL-Satz nicht gefunden \n");
    return kExitUnusableSection;
  }
  Trace("  >>>>> originale SQL-Anweisung <<<<<\n");
  Trace("  '%s'\n", runState.sqlText.c_str());

  Trace("  >>>>> FELD <<<<<\n");
  if (int status = ReadTextFamily(*section, "FELD", runState.fieldNames, true)) return status;
  if (runState.fieldNames[0].empty()) {
    Trace("FELD-Satz nicht gefunden \n");
    return kExitUnusableSection;
  }

  Trace("  >>>>> FTYP <<<<<\n");
  ReadTextFamily(*section, "FTYP", runState.fieldTypes, false);
  if (runState.fieldTypes[0].empty()) {
    Trace("FTYP-Satz nicht gefunden \n");
    return kExitUnusableSection;
  }

  Trace("  >>>>> FLEN <<<<<\n");
  for (int n = 1; n <= kMaxFields; ++n) {
    std::string value =
        ReadEntry(*section, QueryKeyName("FLEN", kFieldKeyDigits, n), kFieldEntryMaxChars);
    int32_t length = ParseDecimal(value);
    Trace("  '%d'\n", length);
    if (value.empty()) break;
    runState.fieldLengths[n - 1] = length;
  }

  // The stored statement, with a harmless value in its place, is one statement in every
  // reading; then the value must stay data where the statement puts it, in the readings of
  // the connected server.
  std::vector<size_t> starts;
  const StatementScan stored =
      ScanStatement(SpliceValue(runState.sqlText, kHarmlessStandIn, &starts));
  if (stored.finding != ScanFinding::kOneStatement) return ReportStatement(stored);
  const std::vector<size_t> readings = ReadingsOfDialect(runState.sqlDialect);
  const ParameterCheck check = CheckParameter(runState.sqlText, runState.replParm, readings);
  if (check.finding == ParameterFinding::kControlCharacter) {
    std::printf("Schluesselwert (ReplParm) abgelehnt: %s (0x%02X an Stelle %zu)\n",
                std::string(ParameterFindingText(check.finding)).c_str(),
                static_cast<unsigned char>(runState.replParm[check.offset]), check.offset + 1);
    return kExitUnusableSection;
  }
  if (check.finding != ParameterFinding::kStaysData) {
    std::printf("Schluesselwert (ReplParm) abgelehnt: %s (gelesen wie %s)\n",
                std::string(ParameterFindingText(check.finding)).c_str(),
                std::string(check.reading).c_str());
    return kExitUnusableSection;
  }

  runState.sqlWork = runState.sqlText;
  if (!SubstitutePlaceholder(runState.sqlWork, runState.replParm, kMaxStatementChars)) {
    return ReportTooLong();
  }
  runState.sqlText = runState.sqlWork;
  Trace("    >>> modifizierte SQL-Anweisung <<< \n");
  Trace("  '%s'\n", runState.sqlText.c_str());
  // One statement per run, read once more as the server reads it.
  for (size_t reading : readings) {
    const StatementScan scan = ScanStatementAs(runState.sqlText, reading);
    if (scan.finding != ScanFinding::kOneStatement) return ReportStatement(scan);
  }
  Trace("End GetIniValues\n");
  return 0;
}
