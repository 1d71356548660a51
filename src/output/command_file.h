// The kinds of command file, one row each: the run takes the row whose suffix the command
// file's name ends with, and kerbolin-config check-query judges every field name by every
// row, since one query file serves jobs of every kind. A new kind is one row here and its
// writer.
#ifndef KERBOLIN_OUTPUT_COMMAND_FILE_H_
#define KERBOLIN_OUTPUT_COMMAND_FILE_H_

#include <string>
#include <string_view>

#include "output/bat_file.h"
#include "output/shell_file.h"
#include "querydef/field_names.h"

struct CommandFileFormat {
  // The ending of the command file's name that picks the row, in its exact letter case; the
  // row with the empty suffix takes every name no other row takes.
  std::string_view suffix;
  // A field name that cannot name a variable of the file: a run says `refusedMessage` and
  // ends with status 3; check-query says `refusedText` after the quoted name.
  bool (*canName)(std::string_view name);
  std::string_view refusedText;
  std::string_view refusedMessage;
  // A name the job's interpreter or the programs it starts give a meaning of their own:
  // check-query names it with `specialText`; a run refuses it too when `refusesSpecialNames`.
  bool (*isSpecialName)(std::string_view name);
  std::string_view specialText;
  bool refusesSpecialNames;
  // Whether names that differ in letter case only are one variable of the job.
  bool namesFoldCase;
  // Builds the file's bytes, as the job reads them, for the run's first `fieldCount` fields.
  // Returns 0, or the exit status after printing why a field cannot be written.
  int (*build)(int fieldCount, std::string* bytes);
};

inline constexpr CommandFileFormat kCommandFileFormats[] = {
    {"", CanNameVariable,
     " kann keine Variable einer Batch-Datei benennen; jeder Lauf endet mit Status 3",
     "Ungueltiger Feldname", IsBatchSpecialName,
     " hat in einer Batch-Datei eine eigene Bedeutung (von cmd berechnet oder der Suchweg von "
     "Windows); die Command-Datei ueberschreibt sie fuer den Rest des Jobs",
     false, true, BuildBatFileBytes},
    {".sh", IsShellName, " kann keine Variable einer Shell-Datei (.sh) benennen",
     "Ungueltiger Feldname fuer eine Shell-Datei", IsShellSpecialName,
     " hat in einer Shell oder einem Programm des Jobs eine eigene Bedeutung und kann keine "
     "Variable einer Shell-Datei (.sh) benennen",
     true, false, BuildShellFileBytes},
};

// The row of kCommandFileFormats that a command file named `fileName` is written by.
const CommandFileFormat& CommandFileFormatFor(std::string_view fileName);

// Whether a run with a command file of `format` takes a field named `name`: one it can name
// and, where the row says so, no special one.
bool FormatTakesName(const CommandFileFormat& format, std::string_view name);

// Writes the command file `runState.cmdFileName` for the fields of the run by its row of the
// table, replacing an older one at once and as a whole: the batch file of bat_file.h in the
// code page the command interpreter reads it with, or the shell file of shell_file.h in
// UTF-8 for a name ending in ".sh". Returns 0; 3 when a field name cannot name a variable of
// the file, 4 when a value cannot stand in the file or a name or value holds a character the
// batch file's code page lacks, 5 when the file could not be written. In every failure a
// message has been printed and an older command file is left as it was.
int WriteBatFile();

#endif  // KERBOLIN_OUTPUT_COMMAND_FILE_H_
