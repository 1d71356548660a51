// The command file writer over arbitrary field values: every line it writes must give the
// calling job exactly the field's value in exactly the field's variable, as the command
// interpreter reads the line; a value no line can carry must stop the writer at its field.
//
// Input: name, zero byte, value, zero byte, name, ... for up to 30 fields.
#include <cstdint>
#include <string>

#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "fuzz_input.h"
#include "output/bat_file.h"
#include "querydef/field_names.h"
#include "set_line_model.h"

namespace {

// A field name reaches the writer as the query definition delivers it: blanks at its ends
// removed by the profile reading, at most 29 characters, accepted as a variable name.
bool TakeFieldName(std::string_view raw, std::string* name) {
  std::string trimmed(raw);
  Trim(trimmed);
  if (trimmed.size() > 29) trimmed.resize(29);
  if (trimmed.empty() || !CanNameVariable(trimmed)) return false;
  *name = trimmed;
  return true;
}

bool Carriable(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\0' || c == '\x1a') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  runState = RunState();
  int count = 0;
  while (!input.empty() && count < kMaxFields) {
    std::string_view rawName = input.NextPiece();
    std::string_view value = input.NextPiece();
    std::string name;
    if (!TakeFieldName(rawName, &name)) continue;
    runState.fieldNames[count] = name;
    runState.fieldValues[count] = std::string(value);
    ++count;
  }

  int expectedBad = -1;
  for (int n = 0; n < count && expectedBad < 0; ++n) {
    if (!Carriable(runState.fieldNames[n]) || !Carriable(runState.fieldValues[n])) {
      expectedBad = n;
    }
  }
  std::string content;
  const int bad = BuildBatFile(count, &content);
  FUZZ_CHECK(bad == expectedBad,
             "field refused: " + std::to_string(bad) + ", expected " + std::to_string(expectedBad));
  if (bad >= 0) return 0;

  const std::string head = "@echo off\r\n";
  FUZZ_CHECK(content.compare(0, head.size(), head) == 0, Visible(content));
  size_t at = head.size();
  for (int n = 0; n < count; ++n) {
    const size_t end = content.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos, "line of field " + std::to_string(n + 1) + " missing");
    const std::string_view line = std::string_view(content).substr(at, end - at);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos, Visible(line));
    const SetLineReading reading = ReadSetLine(line);
    const std::string& name = runState.fieldNames[n];
    const std::string& value = runState.fieldValues[n];
    FUZZ_CHECK(reading.assigns, "line '" + Visible(line) + "' for name '" + Visible(name) +
                                    "' and value '" + Visible(value) + "': " + reading.why);
    FUZZ_CHECK(reading.name == name,
               "variable '" + Visible(reading.name) + "' instead of '" + Visible(name) + "'");
    FUZZ_CHECK(reading.value == value,
               "value '" + Visible(reading.value) + "' instead of '" + Visible(value) + "'");
    at = end + 2;
  }
  FUZZ_CHECK(at == content.size(), "text after the last field: " + Visible(content.substr(at)));
  return 0;
}
