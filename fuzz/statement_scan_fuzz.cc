// The one-statement scanner over statements with a replacement value put in, against the
// byte-by-byte model of the same readings (fuzz/statement_model.cc): every reading must
// find the same thing at the same place. Besides, a value without quote, backslash or zero
// byte, put between quotes, must never make more than one statement nor be refused by the
// parameter guard (unless it holds a control character); and a value the
// parameter guard lets through in a reading must leave a statement that is one statement in
// that reading wherever the statement with a harmless value is.
//
// Input: the statement (with "$parm01" where the value goes), a zero byte, the value.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "querydef/parameter_guard.h"
#include "querydef/query_definition.h"
#include "querydef/statement_scan.h"
#include "statement_model.h"

namespace {

std::string Describe(const StatementScan& scan) {
  return std::string(ScanFindingText(scan.finding)) + " at " + std::to_string(scan.offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string stored(input.NextPiece());
  const std::string_view value = input.Rest();
  std::string statement = stored;
  SubstitutePlaceholder(statement, value, statement.size() * (value.size() + 1) + 8);

  std::vector<size_t> starts;
  const std::string harmless = SpliceValue(stored, kHarmlessStandIn, &starts);
  for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
    if (ScanStatementAs(harmless, reading).finding != ScanFinding::kOneStatement) continue;
    if (CheckParameter(stored, value, {reading}).finding != ParameterFinding::kStaysData) continue;
    const StatementScan scan = ScanStatementAs(statement, reading);
    FUZZ_CHECK(scan.finding == ScanFinding::kOneStatement,
               std::string(StatementReadingName(reading)) + " let a value through that makes " +
                   Describe(scan) + ": '" + Visible(statement) + "'");
  }

  FUZZ_CHECK(ModelReadingCount() == StatementReadingCount(), "the model has other readings");
  StatementScan first;
  for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
    FUZZ_CHECK(ModelReadingName(reading) == StatementReadingName(reading), "readings differ");
    const StatementScan scan = ScanStatementAs(statement, reading);
    const StatementScan model = ModelScanStatement(statement, reading);
    FUZZ_CHECK(scan.finding == model.finding && scan.offset == model.offset,
               std::string(StatementReadingName(reading)) + " of '" + Visible(statement) +
                   "': scanner " + Describe(scan) + ", model " + Describe(model));
    if (first.finding == ScanFinding::kOneStatement) first = scan;
  }
  const StatementScan all = ScanStatement(statement);
  FUZZ_CHECK(
      all.finding == first.finding && all.offset == first.offset && all.reading == first.reading,
      "ScanStatement does not give the first reading's finding");

  if (value.find_first_of(std::string_view("'\\\0", 3)) == std::string_view::npos) {
    const std::string quoted = " SELECT a FROM t WHERE b = '" + std::string(value) + "' ";
    const StatementScan scan = ScanStatement(quoted);
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\xC2';
    });
    if (!control) {
      const ParameterCheck check = CheckParameter(" SELECT a FROM t WHERE b = '$parm01' ", value,
                                                  ReadingsOfDialect(SqlDialect{}));
      FUZZ_CHECK(check.finding == ParameterFinding::kStaysData,
                 "a value without quote or backslash was refused between quotes: '" +
                     Visible(std::string(value)) + "' (" + std::string(check.reading) + ")");
    }
    FUZZ_CHECK(scan.finding == ScanFinding::kOneStatement, "a quoted value made " + Describe(scan) +
                                                               " in " + std::string(scan.reading) +
                                                               ": '" + Visible(quoted) + "'");
  }
  return 0;
}
