// The command file writer over arbitrary field values: every line a job without delayed
// expansion runs must give it exactly the field's value in exactly the field's variable, as
// the command interpreter reads the line; a value no line can carry must stop the writer at
// its field.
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

  bool anyBang = false;
  for (int n = 0; n < count; ++n) {
    anyBang = anyBang || runState.fieldNames[n].find('!') != std::string::npos ||
              runState.fieldValues[n].find('!') != std::string::npos;
  }
  // A file whose names and values hold a '!' first asks whether the job reads it with
  // delayed expansion, and holds the set lines once for each answer.
  size_t at = 0;
  auto expectLine = [&](std::string_view expected) {
    const size_t end = content.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos && content.compare(at, end - at, expected) == 0,
               "expected '" + std::string(expected) + "' at " + std::to_string(at) + " of " +
                   Visible(content));
    at = end + 2;
  };
  // The job without delayed expansion runs the first set of lines, which the model reads. Of
  // the second set, a line without '!' reads the same in both modes; the others the model
  // cannot judge (the writer's unit test holds them to a model of both modes).
  auto expectSetLines = [&](bool second) {
    for (int n = 0; n < count; ++n) {
      const size_t end = content.find("\r\n", at);
      FUZZ_CHECK(end != std::string::npos, "line of field " + std::to_string(n + 1) + " missing");
      const std::string_view line = std::string_view(content).substr(at, end - at);
      at = end + 2;
      FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos, Visible(line));
      FUZZ_CHECK(line.substr(0, 4) == "set ", Visible(line));
      const std::string& name = runState.fieldNames[n];
      const std::string& value = runState.fieldValues[n];
      if (second && (name.find('!') != std::string::npos || value.find('!') != std::string::npos)) {
        continue;
      }
      const SetLineReading reading = ReadSetLine(line);
      FUZZ_CHECK(reading.assigns, "line '" + Visible(line) + "' for name '" + Visible(name) +
                                      "' and value '" + Visible(value) + "': " + reading.why);
      FUZZ_CHECK(reading.name == name,
                 "variable '" + Visible(reading.name) + "' instead of '" + Visible(name) + "'");
      FUZZ_CHECK(reading.value == value,
                 "value '" + Visible(reading.value) + "' instead of '" + Visible(value) + "'");
    }
  };
  expectLine("@echo off");
  if (anyBang) expectLine("if \"!\"==\"\" goto kerbolin_delayed");
  expectSetLines(false);
  if (anyBang) {
    expectLine("goto kerbolin_end");
    expectLine(":kerbolin_delayed");
    expectSetLines(true);
    expectLine(":kerbolin_end");
  }
  FUZZ_CHECK(at == content.size(), "text after the last field: " + Visible(content.substr(at)));
  return 0;
}
