// Field formatting by type tag.
#include "output/field_format.h"

#include <algorithm>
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
    const char* end = static_cast<const char*>(std::memchr(slot, '\0', kSlotBytes));
    size_t length = end ? static_cast<size_t>(end - slot) : kSlotBytes;
    // A slot that received a value holding a zero byte goes on past it; cutting it there
    // would hand the job a shortened value as if it were the whole one. The value is taken
    // whole, zero byte included, and the command file writer refuses it.
    if (end && std::any_of(end, slot + kSlotBytes, [](char c) { return c != '\0'; })) {
      length = kSlotBytes;
    }
    runState.fieldValues[n].assign(slot, length);
    FormatField(runState.fieldValues[n], runState.fieldTypes[n]);
  }
}
