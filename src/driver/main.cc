// The entry point: one call of the tool is one pass through the run sequence below, ended
// at the first failure with an exit status that tells the calling batch job what happened.
#include <cstdio>
#include <vector>

#include "db/kerbolin_sql.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/exit_status.h"
#include "driver/run_settings.h"
#include "driver/run_state.h"
#include "driver/run_steps.h"
#include "driver/text_helpers.h"
#include "driver/usage.h"
#include "driver/watchdog.h"
#include "output/command_file.h"
#include "output/field_format.h"
#include "platform/command_line.h"
#include "platform/console_text.h"
#include "platform/secure_wipe.h"
#include "platform/std_streams.h"
#include "querydef/query_definition.h"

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

// One pass through the run sequence with the program's arguments (the program's name
// first). Returns the exit status; a failing step has printed why.
int RunSequence(const std::vector<std::string>& args) {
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
  if (int result = LoadConnectionSettings()) {
    if (result == kExitNoSysConfig) std::printf("ERROR: PELLACORD.INI existiert nicht");
    return result;
  }

  // The watchdog cancels the statement the session runs before it ends the run; the session
  // ends its own statements at the same deadline where it can.
  int32_t status = ConnectUnderWatchdog(KERBOLIN_DATABASE_DEADLINE_SECONDS);
  if (status != kSqlOk) {
    std::printf("dbConnect fehlgeschlagen \n");
    std::printf("dbConnect_Status: %d\n", status);
    if (runState.debugMode) {
      PrintText(stdout, "benutzer : %s\n", runState.login.c_str());
      PrintText(stdout, "password : %s\n", runState.pass.c_str());
      PrintText(stdout, "net8     : %s\n", runState.net8.c_str());
      PrintText(stdout, "schema   : %s\n", runState.schema.c_str());
    }
    TraceDatabaseText();
    SecureWipe(&runState.login);
    SecureWipe(&runState.pass);
    return kExitNoSession;
  }
  // The session is open; nothing needs the login any more.
  SecureWipe(&runState.login);
  SecureWipe(&runState.pass);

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

}  // namespace

// The process leaves here and nowhere else (but for the watchdog's end of a run that the
// database does not answer): returning from main flushes standard output. On POSIX a
// database status that the job would read as 0 or as one of the program's own statuses
// leaves as kExitMaskedFailure.
int main(int argc, char** argv) {
  GuardStandardStreams();
  return ProcessExitStatus(RunSequence(CommandLineArguments(argc, argv)), kKerbolinExitStatuses);
}
