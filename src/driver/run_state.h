// The run-wide memory through which the steps of one run hand on their results. There is
// one RunState per process, `runState`; it starts empty and lives until the process ends.
#ifndef KERBOLIN_DRIVER_RUN_STATE_H_
#define KERBOLIN_DRIVER_RUN_STATE_H_

#include <array>
#include <cstdint>
#include <string>

// Capacities the run's data model is built on.
inline constexpr int kMaxFields = 30;   // output fields and select-list items carried
inline constexpr int kSlotChars = 100;  // one select-list item's text, in characters
// The room of one slot of the row in bytes: 100 characters of UTF-8 take up to 4 bytes each.
inline constexpr int kSlotBytes = 4 * kSlotChars;
inline constexpr int kRowBytes = kMaxFields * kSlotBytes;
inline constexpr int kMaxStatementChars = 2049;  // before and after placeholder substitution
inline constexpr int kMaxSettingChars = 200;     // NET8 and SCHEMA are taken up to this length

// How the connected server reads quotes and escapes, as far as the session knows it. The
// replacement value is judged by the readings of this server alone where they are known.
struct SqlDialect {
  enum class Server { kUnknown, kPostgres, kMariadb, kSqlite };
  Server server = Server::kUnknown;
  // Whether '...' takes backslash escapes: PostgreSQL's standard_conforming_strings off,
  // MariaDB without NO_BACKSLASH_ESCAPES. -1 when the session does not know.
  int backslashEscapes = -1;
};

struct RunState {
  // Command line. Arguments are taken whole, whatever their length.
  std::string sectionName;
  std::string cmdFileName;
  std::string replParm;
  int32_t debugMode = 0;

  // Connection settings from the system configuration file.
  std::string sysValue;  // result of the latest lookup
  std::string net8;
  std::string schema;
  std::string login;
  std::string pass;
  std::string dbSystem;

  // The connected server's reading of quotes, set by dbConnect.
  SqlDialect sqlDialect;

  // Statement and field table from the query definition file.
  std::string sqlText;
  std::string sqlWork;
  std::array<std::string, kMaxFields> fieldNames;
  std::array<std::string, kMaxFields> fieldTypes;
  std::array<int32_t, kMaxFields> fieldLengths{};

  // The first row as fetched (slot n at byte kSlotBytes * n: the item's text, blank-filled to
  // the end of the slot; a slot without an item holds zero bytes) and the values formatted
  // from it (at most 100 characters each).
  std::array<char, kRowBytes> rowData{};
  std::array<std::string, kMaxFields> fieldValues;
};

extern RunState runState;

// Number of leading non-empty entries of `runState.fieldNames`.
int FieldCount();

#endif  // KERBOLIN_DRIVER_RUN_STATE_H_
