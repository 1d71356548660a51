// A model of how the command interpreter reads one line of a batch file that a job CALLs,
// with delayed expansion off, as far as a "set NAME=value" line needs it. It is written
// from the interpreter's documented phases, not from the escaping, so that it can judge the
// command file writer.
#ifndef KERBOLIN_FUZZ_SET_LINE_MODEL_H_
#define KERBOLIN_FUZZ_SET_LINE_MODEL_H_

#include <string>
#include <string_view>

struct SetLineReading {
  // False when the line does something other than a plain assignment, or something the
  // model cannot vouch for; `why` then says what.
  bool assigns = false;
  std::string name;
  std::string value;
  std::string why;
};

// Reads `line` (without its line end):
//  1. Percent expansion: "%%" gives "%"; any other '%' starts the expansion of an argument
//     or a variable, and the line's text then depends on the job.
//  2. Special characters: outside quotes a caret takes the next character literally and
//     goes itself; a caret at the end of the line would join the next line; an unescaped
//     & | < > ends the command or redirects it, and ( ) are taken by blocks. A quote
//     switches quoting on or off and stays in the text; inside quotes everything is
//     literal.
//  3. The command: "set", one blank, then the argument. An argument that starts with a
//     blank or a separator (, ; =), a slash (a switch such as /A or /P) or a quote (the
//     quoted form set "NAME=value", which cuts at the last quote) is not a plain
//     assignment. Otherwise the name is everything before the first '=', the value
//     everything after it, trailing blanks included.
SetLineReading ReadSetLine(std::string_view line);

#endif  // KERBOLIN_FUZZ_SET_LINE_MODEL_H_
