// The entry point: one call of the tool is one pass through the run sequence below, ended
// at the first failure with an exit status that tells the calling batch job what happened.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "db/kerbolin_sql.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "driver/usage.h"
#include "driver/watchdog.h"
#include "output/bat_file.h"
#include "output/field_format.h"
#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/console_text.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/secure_wipe.h"
#include "platform/std_streams.h"
#include "querydef/query_definition.h"
#include "sysconfig/record_file.h"

// The watchdog's time for the database work; a test build of the program sets a short one.
#ifndef KERBOLIN_DATABASE_DEADLINE_SECONDS
#define KERBOLIN_DATABASE_DEADLINE_SECONDS kDatabaseDeadlineSeconds
#endif
static_assert(kDatabaseDeadlineSeconds > kDatabaseTimeoutsSeconds,
              "the drivers' own timeouts must end a run before the watchdog does");

namespace {

// The trace shows the database's own words behind the failure message.
void TraceDatabaseText() {
  if (runState.debugMode && !sqlca.errorText.empty()) {
    PrintText(stdout, "Datenbankmeldung: %s\n", sqlca.errorText.c_str());
  }
}

// Whether the system configuration file can be opened for reading as a regular file: a
// directory, a FIFO, a device or a socket counts as missing.
bool SysConfigReadable() {
  std::FILE* file = OpenRegularFile(kSysConfigPath);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The settings of a run, in the order they are looked up.
constexpr std::string_view kSettingKeys[] = {"NET8", "SCHEMA", "LOGIN", "PASS", "DB_SYSTEM"};

// Turns the stored settings into the program's text (on Windows they are stored in the ANSI
// code page). Returns false after saying which one is no text of that code page.
bool SettingsFromStored(std::span<std::string> settings) {
  for (size_t i = 0; i < settings.size(); ++i) {
    std::string text;
    const bool ok = SettingFromStored(settings[i], &text);
    settings[i].swap(text);
    SecureWipe(&text);
    if (!ok) {
      PrintText(stdout, "Einstellung %.*s ist kein Text der Codepage %u\n",
                static_cast<int>(kSettingKeys[i].size()), kSettingKeys[i].data(),
                SettingsCodePage());
      return false;
    }
  }
  return true;
}

// Takes `value` when it has 1 to 200 characters, dropping `dropLast` characters at its end.
void TakeBoundedSetting(const std::string& value, std::string& destination, size_t dropLast) {
  const size_t chars = CountChars(value);
  if (chars >= 1 && chars <= static_cast<size_t>(kMaxSettingChars)) {
    destination.assign(value, 0, CharPrefixBytes(value, chars - dropLast));
  }
}

}  // namespace

int main(int argc, char** argv) {
  GuardStandardStreams();
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (args.size() < 5) {
    PrintBanner();
    PrintUsage();
    return kExitUsage;
  }
  if (args.size() > 5) {
    std::string option = args[5];
    if (TextEquals(StrUpper(option), "/D")) runState.debugMode = 1;
  }
  runState.sectionName = args[1];
  runState.cmdFileName = args[2];
  runState.replParm = args[4];
  runState.net8.clear();
  runState.schema.clear();
  runState.login.clear();
  runState.pass.clear();

  if (!SysConfigReadable()) {
    std::printf("ERROR: PELLACORD.INI existiert nicht");
    return kExitNoSysConfig;
  }
  // One scan of the file answers all five lookups, each with the first record that fits it.
  std::array<std::string, std::size(kSettingKeys)> settings;
  GetSysIniValues("", kSettingKeys, 0, kSysConfigPath, settings);
  if (!SettingsFromStored(settings)) {
    for (std::string& setting : settings) SecureWipe(&setting);
    return kExitNoSession;
  }
  TakeBoundedSetting(settings[0], runState.net8, 0);
  // SCHEMA has always been stored with one character too many; its last one is dropped.
  TakeBoundedSetting(settings[1], runState.schema, 1);
  runState.login = settings[2];
  runState.pass = settings[3];
  runState.dbSystem = settings[4];
  for (std::string& setting : settings) SecureWipe(&setting);

  // The watchdog cancels the statement the session runs before it ends the run; the session
  // ends its own statements at the same deadline where it can.
  StartWatchdog(KERBOLIN_DATABASE_DEADLINE_SECONDS, CancelRunningStatement);
  SetStatementDeadline(WatchdogDeadline());
  int32_t status = dbConnect(runState.login, runState.pass, runState.net8, runState.schema);
  if (status != kSqlOk) {
    StopWatchdog();
    std::printf("dbConnect fehlgeschlagen \n");
    std::printf("dbConnect_Status: %d\n", status);
    if (runState.debugMode) {
      PrintText(stdout, "benutzer : %s\n", runState.login.c_str());
      PrintText(stdout, "password : %s\n", runState.pass.c_str());
      PrintText(stdout, "net8     : %s\n", runState.net8.c_str());
      PrintText(stdout, "schema   : %s\n", runState.schema.c_str());
    }
    TraceDatabaseText();
    std::exit(kExitNoSession);
  }

  if (int result = GetIniValues(runState.sectionName)) {
    StopWatchdog();
    return result;
  }

  runState.sqlWork = runState.sqlText;
  status = CursorOpen(runState.sqlWork);
  if (status != kSqlOk) {
    StopWatchdog();
    std::printf("Fehler beim CursorOpen. RC =  %d\n", status);
    TraceDatabaseText();
    return status;
  }
  status = SQL_Fetch_XTab(runState.rowData);
  if (status != kSqlOk && status != kSqlNoRow) {
    StopWatchdog();
    std::printf("Fehler beim SQL_Fetch_XTab Befehl, RC= %d\n", status);
    TraceDatabaseText();
    return status;
  }
  FormatFields();
  CursorClose();
  StopWatchdog();
  if (int result = WriteBatFile()) return result;

  std::printf("Kerbolin: Fertig.\n");
  std::printf("************************************************************\n");
  return kExitSuccess;
}
