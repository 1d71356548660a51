// Turning the fetched row into output values, one per field, trimmed by the field's type.
#ifndef KERBOLIN_OUTPUT_FIELD_FORMAT_H_
#define KERBOLIN_OUTPUT_FIELD_FORMAT_H_

#include <string>

// Applies a type tag to `value` in place: "CHAR" and "DEC" trim blanks at both ends, "TXT"
// at the end only; "VALUE", and every other tag (compared exactly, letter case counting),
// leave the value as fetched, blank fill included.
void FormatField(std::string& value, const std::string& typeTag);

// For each field of the run: takes the text of its slot of `runState.rowData` (up to the
// slot's first zero byte, at most 100 characters) into `runState.fieldValues` and formats it
// by the field's type. A slot whose zero byte is followed by more of its value is taken
// whole, zero byte included, so that the writer refuses it instead of cutting it short.
void FormatFields();

#endif  // KERBOLIN_OUTPUT_FIELD_FORMAT_H_
