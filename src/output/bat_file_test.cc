#include "output/bat_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_state.h"

namespace {

// A model of how the command interpreter reads a line of a batch file, in the phases its
// documentation and the published analyses of its parser describe (see docs/windows.md):
//  1. percent expansion: "%%" gives '%', "%NAME%" the variable's value (nothing when it is
//     not set), a lone '%' and "%1".."%9", "%*" give nothing;
//  2. special characters: '"' switches quoting on and off; outside quotes a caret is taken
//     away and the character after it kept as it is, and an unescaped & | < > ( ) would end
//     the command or redirect it (the model refuses the line: no line of ours may do so);
//  3. delayed expansion, only when it is on and the line still holds a '!': the line is
//     read again, a caret is taken away and the character after it kept, "!NAME!" gives the
//     variable's value (nothing when it is not set), a lone '!' is dropped.
// It knows the commands a command file holds: "@echo off", labels, "set NAME=value" (an
// empty value removes the variable), "goto LABEL" and "if A==B goto LABEL".
class CmdModel {
 public:
  CmdModel(std::map<std::string, std::string> variables, bool delayed)
      : variables_(std::move(variables)), delayed_(delayed) {}

  const std::map<std::string, std::string>& variables() const { return variables_; }

  // Runs the batch file `content` (CR LF lines). Returns the empty text, or why the model
  // could not run it.
  std::string Run(const std::string& content) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < content.size();) {
      size_t end = content.find("\r\n", at);
      if (end == std::string::npos) return "a line without CR LF";
      lines.push_back(content.substr(at, end - at));
      at = end + 2;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
      const std::string& raw = lines[n];
      if (raw.empty() || raw[0] == ':' || raw == "@echo off") continue;
      std::string line;
      if (std::string why = SpecialCharacters(Percent(raw), &line); !why.empty()) return why;
      line = Delayed(line);
      std::string label;
      if (line.rfind("set ", 0) == 0) {
        size_t equals = line.find('=', 4);
        if (equals == std::string::npos || equals == 4) return "set without a name: " + line;
        std::string name = Upper(line.substr(4, equals - 4));
        if (equals + 1 == line.size()) {
          variables_.erase(name);
        } else {
          variables_[name] = line.substr(equals + 1);
        }
        continue;
      } else if (line.rfind("goto ", 0) == 0) {
        label = line.substr(5);
      } else if (line.rfind("if ", 0) == 0) {
        size_t equals = line.find("==", 3);
        size_t blank = line.find(' ', equals);
        if (equals == std::string::npos || blank == std::string::npos ||
            line.compare(blank, 6, " goto ") != 0) {
          return "an if the model does not know: " + line;
        }
        if (line.substr(3, equals - 3) != line.substr(equals + 2, blank - equals - 2)) continue;
        label = line.substr(blank + 6);
      } else {
        return "a command the model does not know: " + line;
      }
      size_t target = 0;
      while (target < lines.size() && Upper(lines[target]) != ":" + Upper(label)) ++target;
      if (target == lines.size()) return "no label " + label;
      n = target;
    }
    return "";
  }

 private:
  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  std::string Lookup(const std::string& name) const {
    auto found = variables_.find(Upper(name));
    return found == variables_.end() ? "" : found->second;
  }

  std::string Percent(const std::string& line) const {
    std::string out;
    for (size_t i = 0; i < line.size();) {
      if (line[i] != '%') {
        out += line[i++];
      } else if (i + 1 < line.size() && line[i + 1] == '%') {
        out += '%';
        i += 2;
      } else if (i + 1 < line.size() &&
                 (std::isdigit(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '*')) {
        i += 2;
      } else if (size_t close = line.find('%', i + 1); close != std::string::npos) {
        out += Lookup(line.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        ++i;
      }
    }
    return out;
  }

  static std::string SpecialCharacters(const std::string& line, std::string* out) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == '^') {
        if (++i == line.size()) return "a caret at the line's end joins the next line";
        c = line[i];
      } else if (!quoted && std::string_view("&|<>()").find(c) != std::string_view::npos) {
        return std::string("an unescaped ") + c + " in: " + line;
      }
      *out += c;
    }
    return "";
  }

  std::string Delayed(const std::string& line) const {
    if (!delayed_ || line.find('!') == std::string::npos) return line;
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '^') {
        if (i + 1 < line.size()) out += line[++i];
      } else if (line[i] != '!') {
        out += line[i];
      } else if (size_t close = line.find('!', i + 1); close != std::string::npos) {
        out += Lookup(line.substr(i + 1, close - i - 1));
        i = close;
      }
    }
    return out;
  }

  std::map<std::string, std::string> variables_;
  bool delayed_;
};

// The job's variables before it CALLs the command file.
const std::map<std::string, std::string> kJobVariables = {
    {"OS", "Windows_NT"}, {"B", "bee"}, {"C", "cee"}, {"PATH", "C:\\Windows"}};

// What the job's variables are after the command file sets `fields`.
std::map<std::string, std::string> Expected(
    const std::vector<std::pair<std::string, std::string>>& fields) {
  std::map<std::string, std::string> variables = kJobVariables;
  for (const auto& [name, value] : fields) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  return variables;
}

std::string BuildFor(const std::vector<std::pair<std::string, std::string>>& fields) {
  runState = RunState();
  for (size_t n = 0; n < fields.size(); ++n) {
    runState.fieldNames[n] = fields[n].first;
    runState.fieldValues[n] = fields[n].second;
  }
  std::string content;
  EXPECT_EQ(BuildBatFile(static_cast<int>(fields.size()), &content), -1);
  return content;
}

// Values the command interpreter reads as its own syntax in one phase or another.
const char* const kHardValues[] = {
    "Achtung!",   "!OS!",        "a!b^c!d",      "a^b!c",       "%OS%",        "100%",
    "%%",         "!",           "!!",           "^",           "^^!",         "^!",
    "\"!OS!\"",   "\"",          "a\"b&c",       "&|<>()",      "x^",          "!x^",
    "% ! ^ \" &", "50%!%OS%!",   "!B!C!",        "^&^|!",       "\"&\"!",      "plain text",
    "",           "  blanks!  ", "%!OS!%!B%!C%", "!%%!^^%%^!^", "(a!)^(b)\"!", "!1 %1 %*!",
};

TEST(BatFileTest, EscapesEveryCharacterTheInterpreterWouldInterpret) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"plain text  ", "plain text  "}, {"a&b|c<d>e", "a^&b^|c^<d^>e"},
      {"^(x)\"", "^^^(x^)^\""},         {"100% und %PATH%", "100%% und %%PATH%%"},
      {"!bang! = ok", "!bang! = ok"},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForSetLine(c.value), c.written) << c.value;
}

// The faults of a file without the test for delayed expansion, as they are documented for
// the real command interpreter: the model has to show them, or it proves nothing below.
TEST(BatFileTest, ModelShowsWhatDelayedExpansionDoesToAPlainSetLine) {
  struct Case {
    const char* value;
    const char* delayedOn;
  } cases[] = {
      {"Achtung!", "Achtung"}, {"!OS!", "Windows_NT"}, {"a!b^c!d", "ad"},
      {"a^b!c", "abc"},        {"a^b", "a^b"},  // no '!': the line is not read again
  };
  for (const auto& c : cases) {
    const std::string file = "@echo off\r\nset V=" + EscapeForSetLine(c.value) + "\r\n";
    CmdModel off(kJobVariables, false);
    ASSERT_EQ(off.Run(file), "") << c.value;
    EXPECT_EQ(off.variables().at("V"), c.value);
    CmdModel on(kJobVariables, true);
    ASSERT_EQ(on.Run(file), "") << c.value;
    EXPECT_EQ(on.variables().at("V"), c.delayedOn) << c.value;
  }
}

// Every value arrives exactly whether the job CALLs the file with delayed expansion on or
// off, alone and with the others in one file, and no other variable of the job changes.
TEST(BatFileTest, JobGetsTheExactValueWithDelayedExpansionOnAndOff) {
  std::vector<std::pair<std::string, std::string>> all;
  for (const char* value : kHardValues) {
    const std::vector<std::pair<std::string, std::string>> alone = {{"V", value}, {"W", "w"}};
    if (all.size() + 2 < kMaxFields) all.emplace_back("F" + std::to_string(all.size() + 1), value);
    for (bool delayed : {false, true}) {
      CmdModel job(kJobVariables, delayed);
      ASSERT_EQ(job.Run(BuildFor(alone)), "") << value;
      EXPECT_EQ(job.variables(), Expected(alone)) << value << (delayed ? " on" : " off");
    }
  }
  all.emplace_back("NAME!WITH^BANG", "!x!");
  all.emplace_back("KB_A&B%", "%B%");
  ASSERT_LE(all.size(), static_cast<size_t>(kMaxFields));
  for (bool delayed : {false, true}) {
    CmdModel job(kJobVariables, delayed);
    ASSERT_EQ(job.Run(BuildFor(all)), "");
    EXPECT_EQ(job.variables(), Expected(all)) << (delayed ? "on" : "off");
  }
}

TEST(BatFileTest, FileWithoutBangKeepsItsSingleListOfSetLines) {
  EXPECT_EQ(BuildFor({{"A", "x^y"}, {"B", "100%"}}), "@echo off\r\nset A=x^^y\r\nset B=100%%\r\n");
  EXPECT_EQ(BuildFor({{"A", "x^y"}, {"B", "hi!"}}),
            "@echo off\r\n"
            "if \"!\"==\"\" goto kerbolin_delayed\r\n"
            "set A=x^^y\r\nset B=hi!\r\n"
            "goto kerbolin_end\r\n"
            ":kerbolin_delayed\r\n"
            "set A=x^^y\r\nset B=hi^^!\r\n"
            ":kerbolin_end\r\n");
}

TEST(BatFileTest, RefusesWhatNoSetLineCanCarry) {
  EXPECT_TRUE(FitsOnSetLine("tab\tand \xff bytes"));
  for (std::string bad :
       {std::string("a\nb"), std::string("a\rb"), std::string("a\x1a"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(FitsOnSetLine(bad));
  }
}

TEST(BatFileTest, BuildsOneCrLfLinePerField) {
  runState = RunState();
  for (int n = 0; n < kMaxFields; ++n) {
    runState.fieldNames[n] = "F" + std::to_string(n + 1);
    runState.fieldValues[n] = n == 1 ? "x&y" : "";
  }
  std::string content;
  EXPECT_EQ(BuildBatFile(kMaxFields, &content), -1);
  const std::string head = "@echo off\r\nset F1=\r\nset F2=x^&y\r\nset F3=\r\n";
  EXPECT_EQ(content.substr(0, head.size()), head);
  size_t lines = 0;
  for (size_t at = 0; (at = content.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 31u);
  EXPECT_EQ(content.substr(content.size() - 10), "set F30=\r\n");

  runState.fieldValues[2] = "two\nlines";
  EXPECT_EQ(BuildBatFile(kMaxFields, &content), 2);
}

}  // namespace
