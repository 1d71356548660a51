// The replacement value stays data. It goes into the statement as text, where the stored
// statement put "$parm01": inside a string literal it must leave that literal whole, and
// outside quotes it may only be a plain value (numbers, quoted strings, a list of them, one
// name). A value that would close its literal early, change where it ends, or add a clause
// or a statement is refused before the statement is built; so is a value holding a control
// character, which no job passes and every trick with a line break needs.
#ifndef KERBOLIN_QUERYDEF_PARAMETER_GUARD_H_
#define KERBOLIN_QUERYDEF_PARAMETER_GUARD_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "querydef/statement_scan.h"

// The text that stands in for the value where the stored statement alone is read.
inline constexpr char kHarmlessStandIn[] = "1";

enum class ParameterFinding {
  kStaysData,         // every placeholder keeps the value where the statement put it
  kControlCharacter,  // a byte below 0x20, DEL, or a C1 control (U+0080 to U+009F)
  kLeavesQuotes,      // the value would end or change the literal, name or quote it is in
  kLeavesComment,     // the value would end the comment it stands in
  kNotPlainValue,     // outside quotes, the value is more than numbers, strings and a name
};

struct ParameterCheck {
  ParameterFinding finding = ParameterFinding::kStaysData;
  std::string_view reading;  // the reading that refuses it; empty when none does
  size_t offset = 0;         // byte offset in the value of what is refused
};

// The readings (numbers below StatementReadingCount()) by which a value is judged on a
// server of `dialect`: the one reading of its settings where the session knows them, all of
// that server's readings where it does not, and every reading for an unknown server.
std::vector<size_t> ReadingsOfDialect(const SqlDialect& dialect);

// `statement` with every "$parm01" replaced by `value`, left to right (as the run's
// substitution does); `*starts` receives the offset at which each copy of the value begins.
std::string SpliceValue(std::string_view statement, std::string_view value,
                        std::vector<size_t>* starts);

// Checks `value` for every "$parm01" of the stored `statement` in each of `readings`.
// The stored statement itself is assumed to read as one statement with a harmless value.
ParameterCheck CheckParameter(std::string_view statement, std::string_view value,
                              const std::vector<size_t>& readings);

// What a finding means, in German, for the message that refuses a run.
std::string_view ParameterFindingText(ParameterFinding finding);

// Where a placeholder stands in a reading of the stored statement.
struct PlaceholderPlace {
  size_t offset = 0;  // of the placeholder in the stored statement
  bool inCode = true;
  StatementRegion::Kind kind = StatementRegion::Kind::kString;  // where not in code
};

// The places of the placeholders of `statement` in reading `reading`.
std::vector<PlaceholderPlace> PlaceholderPlaces(std::string_view statement, size_t reading);

#endif  // KERBOLIN_QUERYDEF_PARAMETER_GUARD_H_
