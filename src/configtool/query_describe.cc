// kerbolin-config describe: one query section beside the select list the database
// describes for it.
#include "configtool/query_describe.h"

#include <algorithm>
#include <cstdio>

#include "configtool/config_status.h"
#include "configtool/config_tool.h"
#include "configtool/query_check.h"
#include "db/kerbolin_sql.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/exit_status.h"
#include "driver/run_settings.h"
#include "driver/run_state.h"
#include "driver/run_steps.h"
#include "driver/text_helpers.h"
#include "driver/watchdog.h"
#include "platform/console_text.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/secure_wipe.h"
#include "querydef/query_definition.h"

namespace {

// Seconds allowed for the connect; SetDescribeDeadlineSeconds replaces the default before
// DescribeSection reads it.
unsigned describeDeadlineSeconds = kDatabaseDeadlineSeconds;

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// Lines of cells, each column as wide as its widest cell; numbers to the right.
std::vector<std::string> Aligned(const std::vector<std::vector<std::string>>& rows,
                                 const std::vector<bool>& rightAligned) {
  // `rightAligned` fixes the column count, so every row must have no more cells than it has
  // entries; widths count characters via CountChars, not bytes, so multi-byte text still lines up.
  std::vector<size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], CountChars(row[c]));
  }
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      // Each width is the column's maximum, so the subtraction cannot go negative; a right-aligned
      // cell gets its padding in front, others behind.
      const std::string pad(widths[c] - CountChars(row[c]), ' ');
      line += rightAligned[c] ? pad + row[c] : row[c] + pad;
      if (c + 1 < row.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trailing padding of the last cell is stripped first, so lines never end in spaces.
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Pairs the i-th field with the i-th select-list column; with 3 fields and 2 columns, row 3 shows
// "-" under Spalte, and one line after the table says field 3 stays empty.
bool DescribeTable(const std::vector<DescribedField>& fields,
                   const std::vector<ColumnDescription>& columns, std::vector<std::string>* lines) {
  std::vector<std::vector<std::string>> rows = {
      {"Nr", "Feld", "Typ", "Laenge", "Spalte", "Datenbanktyp"}};
  const size_t count = std::max(fields.size(), columns.size());
  for (size_t i = 0; i < count; ++i) {
    // Defaults for a missing side: "-" for a name, blank for type and length, so a missing entry
    // is told apart from an empty type, which OrDash turns into "-".
    std::vector<std::string> row = {std::to_string(i + 1), "-", "", "", "-", ""};
    if (i < fields.size()) {
      row[1] = fields[i].name;
      row[2] = OrDash(fields[i].type);
      row[3] = std::to_string(fields[i].length);
    }
    if (i < columns.size()) {
      row[4] = OrDash(columns[i].name);
      row[5] = OrDash(columns[i].type);
    }
    rows.push_back(row);
  }
  *lines = Aligned(rows, {true, false, false, true, false, false});
  for (size_t i = columns.size(); i < fields.size(); ++i) {
    lines->push_back("Feld " + std::to_string(i + 1) + " (" + fields[i].name +
                     ") nimmt keine Spalte: sein Wert ist immer leer");
  }
  for (size_t i = fields.size(); i < columns.size(); ++i) {
    lines->push_back("Spalte " + std::to_string(i + 1) + " (" + OrDash(columns[i].name) +
                     ") nimmt kein Feld: kerbolin holt sie und gibt sie nicht weiter");
  }
  // True only when counts match; the caller counts a mismatch as one finding.
  return fields.size() == columns.size();
}

void SetDescribeDeadlineSeconds(unsigned seconds) { describeDeadlineSeconds = seconds; }

// Returns kConfigOk, kConfigFindings, or the first failing step's status: settings, session,
// section reading, then describing.
int DescribeSection(const std::string& section, const std::string& value) {
  // The section name and replacement value go into runState before any step that reads them.
  runState.sectionName = section;
  runState.replParm = value;
  if (int result = LoadConnectionSettings()) {
    // A missing system configuration becomes kConfigNoFile with its own message; other failures
    // pass through unchanged.
    if (result == kExitNoSysConfig) {
      Complain(std::string("Datei ") + kSysConfigPath +
               " existiert nicht oder kann nicht gelesen werden");
      return kConfigNoFile;
    }
    return result;
  }
  // Under the run's watchdog and deadline: a server that does not answer ends describe
  // as it ends a run.
  const int32_t connected = ConnectUnderWatchdog(describeDeadlineSeconds);
  // Login and password are wiped right after the connect attempt, whether or not it succeeded, so
  // neither failure path keeps them.
  SecureWipe(&runState.login);
  SecureWipe(&runState.pass);
  if (connected != kSqlOk) {
    Complain("keine Datenbanksitzung, dbConnect_Status: " + std::to_string(connected) + " (" +
             sqlca.errorText + ")");
    return kExitNoSession;
  }

  // The section's faults as check-query sees them; the statement as the run sends it.
  const std::string queryFile = QueryFilePath(runState.dbSystem);
  std::string bytes;
  ReadRegularFile(queryFile, &bytes);
  // Only the named section and the file as a whole are checked, with values read from the file as
  // a run opens it.
  const std::vector<QueryFinding> findings = CheckQueryFile(
      bytes, [&](const std::string& name) { return OpenProfileSection(queryFile, name); },
      &section);
  // On a section the run refuses, the findings print first so they can explain the status that
  // follows.
  if (int result = GetIniValues(section)) {
    StopWatchdog();
    if (!findings.empty()) PrintQueryFindings(findings, 0);
    Complain("Sektion " + section + " in " + queryFile + " ist unbrauchbar (Status " +
             std::to_string(result) + ")");
    return result;
  }
  std::vector<ColumnDescription> columns;
  // The database describes the statement text in runState without fetching rows.
  const int32_t described = DescribeSelectList(runState.sqlText, &columns);
  // Stopped after the last database call, on success and failure alike.
  StopWatchdog();
  if (described != kSqlOk) {
    if (!findings.empty()) PrintQueryFindings(findings, 0);
    Complain("Fehler beim Beschreiben der Anweisung, RC = " + std::to_string(described) + " (" +
             sqlca.errorText + ")");
    return described;
  }

  std::vector<DescribedField> fields;
  // Field name, type and length come from runState's parallel arrays, FieldCount() entries long.
  for (int n = 0; n < FieldCount(); ++n) {
    fields.push_back({runState.fieldNames[n], runState.fieldTypes[n], runState.fieldLengths[n]});
  }
  PrintText(stdout, "Sektion %s in %s: %zu Felder, %zu Spalten in der Select-Liste\n",
            section.c_str(), queryFile.c_str(), fields.size(), columns.size());
  std::vector<std::string> lines;
  const bool sameLength = DescribeTable(fields, columns, &lines);
  for (const std::string& line : lines) PrintText(stdout, "%s\n", line.c_str());
  // A count mismatch adds one finding; with no findings but 3 fields against 2 columns,
  // PrintQueryFindings returns 1 and the result is kConfigFindings.
  return PrintQueryFindings(findings, sameLength ? 0 : 1) == 0 ? kConfigOk : kConfigFindings;
}
