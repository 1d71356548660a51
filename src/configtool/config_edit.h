// Storing a setting in the system configuration file the way kerbolin will read it back:
// the value goes into the record that kerbolin's lookup takes for the key, or into a new
// record at the end, and the change is refused whenever the file's own faults would make
// kerbolin read something else.
#ifndef KERBOLIN_CONFIGTOOL_CONFIG_EDIT_H_
#define KERBOLIN_CONFIGTOOL_CONFIG_EDIT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "configtool/config_status.h"
#include "sysconfig/record_file.h"

// The record format's limits and the settings a run looks up are sysconfig's
// (kSysFieldMaxChars, kSysValueMaxBytes, kSys...LineMaxChars, kSysSettingKeys).
// The query definition file's name has always held this much of the DB_SYSTEM tag.
inline constexpr size_t kMaxDbSystemChars = 24;

// The first line of every record `set` appends: a section that is not empty, so that the
// record can never fit a lookup by section.
inline constexpr char kNewRecordFirstLine[] = "[PELLACORD];DATENBANK;";

// What kerbolin's lookup (empty section, number 0) finds for `key` in `content`.
struct SysLookup {
  bool found = false;
  unsigned fits = 0;    // SysRecordFit flags of the record taken
  int recordIndex = 0;  // 1 for the file's first record
  SysRecord taken;
  std::string value;  // decrypted; empty when nothing was found
};
SysLookup LookupSysValue(std::string_view content, std::string_view key);

// The number of the line at byte `offset` of `content`, 1 for the first.
int LineNumberAt(std::string_view content, size_t offset);

// Why `key` cannot be stored, in German, or the empty text when it can.
std::string KeyFault(std::string_view key);

// Why `value` cannot be stored for `key`, in German, or the empty text when it can.
std::string ValueFault(std::string_view key, std::string_view value);

// The line end of `content` (that of its first line), or `fallback` when it has none.
std::string_view LineEndOf(std::string_view content, std::string_view fallback);

struct SetOutcome {
  ConfigStatus status = kConfigOk;
  std::string newContent;  // the whole new file, on success
  bool appended = false;   // a new record was added rather than a value replaced
  int recordIndex = 0;     // the record written, or the one that stands in the way
  int line = 0;            // its first line
  std::string message;     // German: what was done, or why nothing was
};

// Stores `value` for `key` in a file whose content is `content` (empty for a new file) and
// gives the file's new content. The value replaces that of the record kerbolin's lookup
// takes for `key` when that record fits by its key alone; when no record fits, a record
// with a non-empty section and a number other than 0 is appended. The line ends of the
// file are kept; a new file gets `newFileLineEnd`. Before it succeeds it looks every key
// of the file and every key of kerbolin up in the new content: `key` must give `value`,
// every other key what it gave before.
// Fails with kConfigNotStorable (key or value, or the line would grow too long) or
// kConfigFileFaulty (the record that would be taken fits every key by an empty section or
// number 0, the file's faults stand in the way); `newContent` is then empty.
SetOutcome SetSysValue(std::string_view content, std::string_view key, std::string_view value,
                       std::string_view newFileLineEnd);

#endif  // KERBOLIN_CONFIGTOOL_CONFIG_EDIT_H_
