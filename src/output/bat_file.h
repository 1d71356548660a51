// The command file that hands the values back to the calling batch job:
//     @echo off
//     set NAME=value
// one line per field, CR LF line ends on every platform. Where a name or value holds a '!',
// the file first asks the command interpreter whether the job has delayed expansion on and
// has the set lines for each case:
//     @echo off
//     if "!"=="" goto kerbolin_delayed
//     set NAME=value                    (escaped for the job without delayed expansion)
//     goto kerbolin_end
//     :kerbolin_delayed
//     set NAME=value                    (escaped once more for the delayed phase)
//     :kerbolin_end
// With delayed expansion on, the lone '!' of the test is dropped and "" equals "".
#ifndef KERBOLIN_OUTPUT_BAT_FILE_H_
#define KERBOLIN_OUTPUT_BAT_FILE_H_

#include <string>
#include <string_view>

// Whether `text` can stand on a "set" line at all: CR and LF would end the line, NUL ends
// the command interpreter's reading of it, and 0x1A ends a file read in text mode.
bool FitsOnSetLine(std::string_view text);

// Escapes `text` so that "set NAME=<escaped>" gives the variable exactly `text`: a caret
// goes before each of ^ & | < > ( ) " and every % is doubled. '!' stays as it is: right for
// a job without delayed expansion, and for one with it as long as the line holds no '!'.
std::string EscapeForSetLine(std::string_view text);

// Escapes `text` for a "set NAME=<escaped>" line that the command interpreter reads with
// delayed expansion on and that holds a '!': the delayed phase takes a caret before each '!'
// and '^' away, and the line's own phase before it a caret more (EscapeForSetLine).
std::string EscapeForDelayedSetLine(std::string_view text);

// Builds the content of the command file for the first `fieldCount` fields of the run: the
// single list of set lines, or the two lists of the delayed-expansion test when a name or
// value holds a '!'. Returns the index of the first field whose value cannot be written, or
// -1 when all fit.
int BuildBatFile(int fieldCount, std::string* content);

// BuildBatFile for the run's writer, with the text turned into the bytes of the code page the
// command interpreter reads it with (CommandFileCodePage). Returns 0, or 4 after printing
// which field's value cannot stand in the file or which character the code page lacks.
int BuildBatFileBytes(int fieldCount, std::string* bytes);

#endif  // KERBOLIN_OUTPUT_BAT_FILE_H_
