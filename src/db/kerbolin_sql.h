// The run's one dynamic query: prepared from text, its select list described at run time,
// every item fetched as text into a fixed slot of kSlotBytes (100 characters in UTF-8).
#ifndef KERBOLIN_DB_KERBOLIN_SQL_H_
#define KERBOLIN_DB_KERBOLIN_SQL_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/db_backend.h"
#include "driver/run_state.h"

// Prepares, opens and describes `statement` on the session of dbConnect, and binds select-
// list item i to slot i of the column area (at most 30 items; with more, none is bound).
// Returns the describe's status: 0 when the query is ready to fetch. The prepare and open
// run regardless of each other's outcome; their failures show in the describe's status.
int32_t CursorOpen(const std::string& statement);

// Fetches the first row into the column area and copies all kRowBytes of it into `rows`,
// whatever the status. Returns 0 (a row), 100 (no row: every slot holds zero bytes), or a
// failure status.
int32_t SQL_Fetch_XTab(std::array<char, kRowBytes>& rows);

// Closes the cursor; its outcome changes nothing.
void CursorClose();

// For the administrator's tool: prepares `statement` on the session of dbConnect and
// describes its select list into `*columns` without executing it. Returns the status of
// the prepare or of the describe: 0 when `*columns` holds the select list;
// kSqlNotDescribable where the driver cannot describe it without running it.
int32_t DescribeSelectList(const std::string& statement, std::vector<ColumnDescription>* columns);

#endif  // KERBOLIN_DB_KERBOLIN_SQL_H_
