// Choosing the command file's kind by its name, and writing it.
#include "output/command_file.h"

#include <cstdio>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "platform/console_text.h"
#include "platform/file_replace.h"

// Every row is scanned: the row with the empty suffix is only remembered, so a suffixed row later
// in the table still wins, and the first suffixed row whose suffix ends the name is returned.
// ends_with counts letter case, so "out.SH" gets the empty-suffix row. The table must hold a row
// with the empty suffix, since that row answers for every name no other row takes.
const CommandFileFormat& CommandFileFormatFor(std::string_view fileName) {
  const CommandFileFormat* otherwise = nullptr;
  for (const CommandFileFormat& format : kCommandFileFormats) {
    if (format.suffix.empty()) {
      otherwise = &format;
    } else if (fileName.ends_with(format.suffix)) {
      return format;
    }
  }
  return *otherwise;
}

bool FormatTakesName(const CommandFileFormat& format, std::string_view name) {
  // The special-name test only counts for a row that refuses special names; for the batch row,
  // canName alone decides.
  return format.canName(name) && !(format.refusesSpecialNames && format.isSpecialName(name));
}

int WriteBatFile() {
  if (runState.debugMode) std::printf("WriteBatFile\n");
  const CommandFileFormat& format = CommandFileFormatFor(runState.cmdFileName);
  const int fieldCount = FieldCount();
  // Every name before any value, so that a section the file cannot serve fails alike
  // whatever the row holds.
  for (int n = 0; n < fieldCount; ++n) {
    if (!FormatTakesName(format, runState.fieldNames[n])) {
      // This copy gives printf-style output a terminated string, since the message is a
      // string_view.
      const std::string message(format.refusedMessage);
      // Fields are numbered from 1 here, so index 0 prints as FELD01.
      PrintText(stdout, "%s in FELD%02d: '%s'\n", message.c_str(), n + 1,
                runState.fieldNames[n].c_str());
      return kExitUnusableSection;
    }
  }
  std::string content;
  // A nonzero status means build has already printed why; returning before the file is replaced
  // leaves any older command file as it was.
  if (int status = format.build(fieldCount, &content)) return status;
  std::string errorText;
  if (!ReplaceFileContents(runState.cmdFileName, content, &errorText)) {
    PrintText(stdout, "Command-Datei %s konnte nicht geschrieben werden\n",
              runState.cmdFileName.c_str());
    if (runState.debugMode) PrintText(stdout, "  %s\n", errorText.c_str());
    return kExitCmdFileNotWritten;
  }
  return kExitSuccess;
}
