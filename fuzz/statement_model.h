// A second reading of statement texts, for the statement_scan fuzz target: each database's
// lexical rules written as a state machine that takes one byte at a time, instead of the
// scanner's jumps from one construct to its end. Both must find the same thing at the same
// place in every reading.
#ifndef KERBOLIN_FUZZ_STATEMENT_MODEL_H_
#define KERBOLIN_FUZZ_STATEMENT_MODEL_H_

#include <cstddef>
#include <string_view>

#include "querydef/statement_scan.h"

// The model's readings, in the scanner's order, named as the scanner names them.
size_t ModelReadingCount();
std::string_view ModelReadingName(size_t reading);

// Reads `text` byte by byte as reading `reading` does.
StatementScan ModelScanStatement(std::string_view text, size_t reading);

#endif  // KERBOLIN_FUZZ_STATEMENT_MODEL_H_
