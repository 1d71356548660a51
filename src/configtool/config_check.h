// The check of a system configuration file: everything that makes a lookup of kerbolin go
// wrong or makes the file unsafe for other readers of the format.
#ifndef KERBOLIN_CONFIGTOOL_CONFIG_CHECK_H_
#define KERBOLIN_CONFIGTOOL_CONFIG_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

struct ConfigFinding {
  int line = 0;      // the line it concerns, 1 for the first; 0 for the file as a whole
  std::string text;  // German, one sentence without the line number
};

// Reads `content` as kerbolin does and reports, in the order of the file:
// - a record that fits every lookup (empty section, number 0), and so stands before the
//   records after it;
// - a line over its limit (198 or 398 characters), which shifts every record after it, so
//   that the records after it are not examined; a zero byte in a line; a last line without
//   its line end, whose value reads as empty;
// - a first line without a second (an odd number of lines);
// - a key that is already in an earlier record, a key that differs from one kerbolin
//   looks up only in letter case or blanks;
// - a value whose length is not a multiple of 16, with lower-case or other non-hex
//   digits, longer than the format's 200 characters, or too long (DB_SYSTEM) or too short
//   (SCHEMA) for its setting; a NET8 with an '@' or a LOGIN with a '/', at which the run
//   splits the connect text;
// and at the end each key of kerbolin that no record holds.
std::vector<ConfigFinding> CheckSysFile(std::string_view content);

#endif  // KERBOLIN_CONFIGTOOL_CONFIG_CHECK_H_
