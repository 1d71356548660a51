// The administrator's check of a query definition file: everything a run would read
// otherwise than its author meant, found before a night job meets it.
#ifndef KERBOLIN_CONFIGTOOL_QUERY_CHECK_H_
#define KERBOLIN_CONFIGTOOL_QUERY_CHECK_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

struct QueryFinding {
  int line = 0;         // the file's line it concerns, 1 for the first; 0 when none
  std::string section;  // the section it concerns; empty for the file as a whole
  std::string key;      // the key it concerns, or empty
  std::string text;     // German, one sentence
  bool note = false;    // a note tells something worth knowing; it is no finding
};

// Opens a section of the checked file as a run reads it (OpenProfileSection).
using SectionReader = std::function<std::unique_ptr<ProfileSection>(const std::string&)>;

// Checks the query definition file of `bytes`: its structure from its text as this
// platform's reader takes it (ProfileFileText), every value through `readSection`, so that
// each is read exactly as a run reads it. With `onlySection` only that section (and the
// file as a whole) is checked; a section the file lacks is a finding. Reports, in the order
// of the file:
// - how the platform reads the bytes, where an editor would show them otherwise (a
//   byte-order mark, UTF-16, bytes that are no UTF-8 on POSIX), and lines holding a zero
//   byte; keys before the first section;
// - per section: a section given again later, keys given twice, keys no run reads; a
//   section without SQL001, FELD01 or FTYP01; gaps in the SQL, FELD, FTYP and FLEN
//   numbering with the keys they hide; statement lines over 199 characters and field
//   entries over 29; a statement over 2049 characters, or one the run refuses as more than
//   one statement; texts that look like $parm01 but are not replaced as the author meant;
//   more than 30 fields; field names no batch or shell variable can take (a shell's own
//   names included), or that name the same batch variable; fields without a type tag or
//   with an unknown one; FTYP or FLEN entries beyond the fields;
// and, as notes, how long the replacement value may be in each section that has $parm01.
std::vector<QueryFinding> CheckQueryFile(std::string_view bytes, const SectionReader& readSection,
                                         const std::string* onlySection = nullptr);

// Prints `findings` to standard output, one line each ("Zeile 12 [KUNDE] SQL003: ..."), then
// the number of findings, `moreFindings` (found elsewhere) included, or "Keine Befunde.".
// Returns that number; notes do not count.
size_t PrintQueryFindings(const std::vector<QueryFinding>& findings, size_t moreFindings);

// What this platform's reading of a file of `bytes`, taken in `encoding`, does that an
// editor would not show: part of CheckQueryFile.
std::vector<QueryFinding> EncodingFindings(std::string_view bytes, ProfileEncoding encoding);

#endif  // KERBOLIN_CONFIGTOOL_QUERY_CHECK_H_
