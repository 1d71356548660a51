// Field formatting by type tag.
#include "output/field_format.h"

#include <algorithm>
#include <cstring>

#include "driver/run_state.h"
#include "driver/text_helpers.h"

const FieldType* FindFieldType(std::string_view typeTag) {
  for (const FieldType& type : kFieldTypes) {
    if (TextEquals(typeTag, type.tag)) return &type;
  }
  return nullptr;
}

void FormatField(std::string& value, const std::string& typeTag) {
  const FieldType* type = FindFieldType(typeTag);
  if (type == nullptr) return;
  switch (type->trim) {
    case FieldTrim::kBothEnds:
      Trim(value);
      break;
    case FieldTrim::kEnd:
      RTrim(value);
      break;
    case FieldTrim::kNone:
      break;
  }
}

void FormatFields() {
  const int fields = FieldCount();
  for (int n = 0; n < fields; ++n) {
    const std::string_view slot(runState.rowData.data() + n * kSlotBytes, kSlotBytes);
    // A slot that received an item is blank-filled to its end, so it is never all zero
    // bytes, whatever the value holds: a zero byte inside a value stays in it, and the
    // command file writer refuses it rather than hand the job a shortened value.
    const bool received = std::any_of(slot.begin(), slot.end(), [](char c) { return c != '\0'; });
    runState.fieldValues[n].assign(
        slot.substr(0, received ? CharPrefixBytes(slot, kSlotChars) : 0));
    FormatField(runState.fieldValues[n], runState.fieldTypes[n]);
  }
}
