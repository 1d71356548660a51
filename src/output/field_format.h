// Turning the fetched row into output values, one per field, trimmed by the field's type.
#ifndef KERBOLIN_OUTPUT_FIELD_FORMAT_H_
#define KERBOLIN_OUTPUT_FIELD_FORMAT_H_

#include <string>

// Applies a type tag to `value` in place: "CHAR" and "DEC" trim blanks at both ends, "TXT"
// at the end only; "VALUE", and every other tag (compared exactly, letter case counting),
// leave the value as fetched, blank fill included.
void FormatField(std::string& value, const std::string& typeTag);

// For each field of the run: takes the value of its slot of `runState.rowData` (the slot's
// first 100 characters; the empty text for a slot of zero bytes, which received no item)
// into `runState.fieldValues` and formats it by the field's type. A value holding a zero
// byte is taken whole, so that the writer refuses it instead of cutting it short.
void FormatFields();

#endif  // KERBOLIN_OUTPUT_FIELD_FORMAT_H_
