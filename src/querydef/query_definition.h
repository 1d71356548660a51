// Reading one query section of the query definition file ".\Kerbolin.<tag>.INI": the
// statement in numbered lines SQL001..., the field table in FELD01..., FTYP01...,
// FLEN01..., and the replacement of every "$parm01" by the caller's value.
#ifndef KERBOLIN_QUERYDEF_QUERY_DEFINITION_H_
#define KERBOLIN_QUERYDEF_QUERY_DEFINITION_H_

#include <string>
#include <string_view>

// The placeholder that a statement line may hold.
inline constexpr char kPlaceholder[] = "$parm01";

// What a run keeps of a value of the section: a statement line up to 199 characters, a field
// name, type or length up to 29; the rest of a longer value is dropped.
inline constexpr size_t kSqlLineMaxChars = 199;
inline constexpr size_t kFieldEntryMaxChars = 29;
// The numbered keys: SQL001, SQL002, ... and FELD01, FTYP01, FLEN01, ...
inline constexpr int kSqlKeyDigits = 3;
inline constexpr int kFieldKeyDigits = 2;

// The key of entry `n` of the family `prefix`, its number written with `digits` digits:
// QueryKeyName("SQL", kSqlKeyDigits, 7) is "SQL007".
std::string QueryKeyName(std::string_view prefix, int digits, int n);

// The name of the query definition file for the database system tag `dbSystem`, which is
// taken unchanged, whatever its length.
std::string QueryFilePath(const std::string& dbSystem);

// Replaces every "$parm01" in `statement`, left to right, by `replacement`; an inserted
// value is never searched again. Returns whether the result has at most `maxChars`
// characters; a value longer than the placeholder stops the work as soon as the text is
// surely longer than that, leaving `statement` unusable.
bool SubstitutePlaceholder(std::string& statement, std::string_view replacement, size_t maxChars);

// Reads section `sectionName` of the query definition file of `runState.dbSystem` into
// `runState.sqlText` and the field table, and substitutes `runState.replParm`. Traces its
// steps when `runState.debugMode` is set. Returns 0 when the statement is ready, or 3 when
// the section lacks its SQL text, field names or field types, exceeds the limits of a run,
// when the stored statement (with a harmless value) is not exactly one statement in every
// reading of statement_scan.h, when the value does not stay data where the statement puts
// it (parameter_guard.h, judged by the readings of `runState.sqlDialect`), or when the
// finished statement is not one statement in those readings (the limits and the refusals
// are reported even without trace).
int GetIniValues(const std::string& sectionName);

#endif  // KERBOLIN_QUERYDEF_QUERY_DEFINITION_H_
