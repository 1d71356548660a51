// Field formatting by type tag.
#include "output/field_format.h"

#include <cstring>

#include "driver/run_state.h"
#include "driver/text_helpers.h"

void FormatField(std::string& value, const std::string& typeTag) {
  if (TextEquals(typeTag, "CHAR") || TextEquals(typeTag, "DEC")) {
    Trim(value);
  } else if (TextEquals(typeTag, "TXT")) {
    RTrim(value);
  }
}

void FormatFields() {
  const int fields = FieldCount();
  for (int n = 0; n < fields; ++n) {
    const char* slot = runState.rowData.data() + n * kSlotBytes;
    const void* end = std::memchr(slot, '\0', kSlotBytes);
    size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - slot) : kSlotBytes;
    runState.fieldValues[n].assign(slot, length);
    FormatField(runState.fieldValues[n], runState.fieldTypes[n]);
  }
}
