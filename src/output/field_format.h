// Turning the fetched row into output values, one per field, trimmed by the field's type.
#ifndef KERBOLIN_OUTPUT_FIELD_FORMAT_H_
#define KERBOLIN_OUTPUT_FIELD_FORMAT_H_

#include <string>
#include <string_view>

// What a type tag does to a fetched value.
enum class FieldTrim {
  kNone,      // left as fetched, blank fill included
  kBothEnds,  // blanks and tabs trimmed at both ends
  kEnd,       // blanks and tabs trimmed at the end only
};

struct FieldType {
  std::string_view tag;
  FieldTrim trim;
};

// The type tags of the query file's FTYP entries. The run formats by this table and
// kerbolin-config's check-query names a tag that is not in it; a new tag is one row here.
inline constexpr FieldType kFieldTypes[] = {
    {"CHAR", FieldTrim::kBothEnds},
    {"DEC", FieldTrim::kBothEnds},
    {"TXT", FieldTrim::kEnd},
    {"VALUE", FieldTrim::kNone},
};

// The row of `typeTag` in kFieldTypes, compared exactly (letter case counting), or nullptr.
const FieldType* FindFieldType(std::string_view typeTag);

// Applies a type tag to `value` in place, as kFieldTypes says; a tag that is not in the
// table leaves the value as fetched, blank fill included.
void FormatField(std::string& value, const std::string& typeTag);

// For each field of the run: takes the value of its slot of `runState.rowData` (the slot's
// first 100 characters; the empty text for a slot of zero bytes, which received no item)
// into `runState.fieldValues` and formats it by the field's type. A value holding a zero
// byte is taken whole, so that the writer refuses it instead of cutting it short.
void FormatFields();

#endif  // KERBOLIN_OUTPUT_FIELD_FORMAT_H_
