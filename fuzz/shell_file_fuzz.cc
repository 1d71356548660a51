// The shell command file writer over arbitrary field names and values: sourced by a POSIX
// shell, the file must assign every field's value exactly to the field's variable and
// export them all; a name or value no shell variable can take must stop it at that field.
//
// Input: name, zero byte, value, zero byte, name, ... for up to 30 fields. A zero byte
// separates the pieces, so the two characters \0 in a value stand for one.
#include <cstdint>
#include <string>

#include "driver/run_state.h"
#include "fuzz_input.h"
#include "output/shell_file.h"
#include "querydef/field_names.h"
#include "shell_model.h"

namespace {

bool ModelName(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string WithZeroBytes(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
      result += '\0';
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  runState = RunState();
  int count = 0;
  while (!input.empty() && count < kMaxFields) {
    runState.fieldNames[count] = std::string(input.NextPiece());
    runState.fieldValues[count] = WithZeroBytes(input.NextPiece());
    if (runState.fieldNames[count].empty()) continue;  // names come non-empty from the file
    ++count;
  }

  int expectedBad = -1;
  ShellFault expectedFault = ShellFault::kNone;
  for (int n = 0; n < count && expectedBad < 0; ++n) {
    if (!ModelName(runState.fieldNames[n]) || IsShellSpecialName(runState.fieldNames[n])) {
      expectedBad = n;
      expectedFault = ShellFault::kBadName;
    }
  }
  for (int n = 0; n < count && expectedBad < 0; ++n) {
    if (runState.fieldValues[n].find('\0') != std::string::npos) {
      expectedBad = n;
      expectedFault = ShellFault::kZeroByte;
    }
  }

  std::string content;
  int bad = -1;
  const ShellFault fault = BuildShellFile(count, &content, &bad);
  FUZZ_CHECK(fault == expectedFault, "fault " + std::to_string(static_cast<int>(fault)) +
                                         ", expected " +
                                         std::to_string(static_cast<int>(expectedFault)));
  if (fault != ShellFault::kNone) {
    FUZZ_CHECK(bad == expectedBad,
               "field " + std::to_string(bad) + ", expected " + std::to_string(expectedBad));
    return 0;
  }

  const ShellReading reading = ReadShellScript(content);
  FUZZ_CHECK(reading.understood, reading.why + " in '" + Visible(content) + "'");
  FUZZ_CHECK(reading.assignments.size() == static_cast<size_t>(count),
             std::to_string(reading.assignments.size()) + " assignments for " +
                 std::to_string(count) + " fields");
  for (int n = 0; n < count; ++n) {
    FUZZ_CHECK(reading.assignments[n].first == runState.fieldNames[n],
               "variable '" + Visible(reading.assignments[n].first) + "' for field '" +
                   Visible(runState.fieldNames[n]) + "'");
    FUZZ_CHECK(reading.assignments[n].second == runState.fieldValues[n],
               "value '" + Visible(reading.assignments[n].second) + "' instead of '" +
                   Visible(runState.fieldValues[n]) + "'");
  }
  const std::vector<std::string> names(runState.fieldNames.begin(),
                                       runState.fieldNames.begin() + count);
  FUZZ_CHECK(reading.exported == names, "exported names differ");
  return 0;
}
