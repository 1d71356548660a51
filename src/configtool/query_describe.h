// The administrator's look at one query section against the database: which select-list
// column each field takes, and which columns no field takes.
#ifndef KERBOLIN_CONFIGTOOL_QUERY_DESCRIBE_H_
#define KERBOLIN_CONFIGTOOL_QUERY_DESCRIBE_H_

#include <string>
#include <vector>

#include "db/db_backend.h"

// A field of the section as the run reads it.
struct DescribedField {
  std::string name;
  std::string type;
  int length = 0;
};

// The table that sets `fields` beside `columns` by position, one line each (the header
// first), and under it a line for each field without a column and for each column without a
// field, saying what the run makes of it. Gives whether both have the same length.
bool DescribeTable(const std::vector<DescribedField>& fields,
                   const std::vector<ColumnDescription>& columns, std::vector<std::string>* lines);

// The whole of `kerbolin-config describe SECTION [VALUE]`, run in a job's working folder: the
// installation's settings and query definition file as kerbolin finds them, a session, the
// section read and VALUE put in place of $parm01, the statement prepared and its select list
// described, nothing fetched and no file written. Prints the table and every finding of
// check-query in that section to standard output. Returns 0 when nothing was found, 3 when
// the lengths differ or a finding stands; 99 without the configuration file; the run's own
// status when the connect (-1), the section (3) or the prepare fails, after saying why on
// standard error. The database work runs under the run's watchdog: a database that does not
// answer within the deadline ends the process as it ends a run.
int DescribeSection(const std::string& section, const std::string& value);

// The watchdog's time for describe's database work; a test build sets a short one.
void SetDescribeDeadlineSeconds(unsigned seconds);

#endif  // KERBOLIN_CONFIGTOOL_QUERY_DESCRIBE_H_
