// The shell's reading of a command file, word by word.
#include "shell_model.h"

namespace {

struct Word {
  std::string raw;    // as written, for the test whether it is an assignment
  std::string value;  // after quote removal
  bool quotedAnywhere = false;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (char c : text) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

// Characters that may stand unquoted in a word without any meaning of their own.
bool IsPlain(char c) { return IsNameChar(c) || c == '=' || c == '/' || c == '.' || c == '-'; }

ShellReading Refuse(std::string why) {
  ShellReading reading;
  reading.why = std::move(why);
  return reading;
}

}  // namespace

ShellReading ReadShellScript(std::string_view script) {
  ShellReading reading;
  size_t i = 0;
  while (i < script.size()) {
    // One command: words up to an unquoted line feed.
    std::vector<Word> words;
    Word word;
    bool inWord = false;
    for (; i < script.size() && script[i] != '\n'; ++i) {
      const char c = script[i];
      if (c == ' ' || c == '\t') {
        if (inWord) words.push_back(word);
        word = Word();
        inWord = false;
      } else if (c == '\'') {
        const size_t close = script.find('\'', i + 1);
        if (close == std::string_view::npos) return Refuse("unterminated single quote");
        word.raw += script.substr(i, close - i + 1);
        word.value += script.substr(i + 1, close - i - 1);
        word.quotedAnywhere = true;
        inWord = true;
        i = close;
      } else if (c == '\\') {
        if (i + 1 == script.size()) return Refuse("backslash at the end");
        if (script[i + 1] == '\n') return Refuse("line continuation");
        word.raw += script.substr(i, 2);
        word.value += script[i + 1];
        word.quotedAnywhere = true;
        inWord = true;
        ++i;
      } else if (IsPlain(c)) {
        if (!inWord && c == '#') return Refuse("comment");
        word.raw += c;
        word.value += c;
        inWord = true;
      } else {
        return Refuse(std::string("unquoted '") + c + "' is not modelled");
      }
    }
    if (inWord) words.push_back(word);
    if (i < script.size()) ++i;  // the line feed
    if (words.empty()) return Refuse("empty command");

    const Word& first = words[0];
    const size_t equals = first.raw.find('=');
    if (equals != std::string::npos && IsName(first.raw.substr(0, equals))) {
      if (words.size() != 1) return Refuse("assignment before a command");
      // The name before '=' is unquoted, so it stands alike in the raw and the read word.
      reading.assignments.emplace_back(first.raw.substr(0, equals), first.value.substr(equals + 1));
    } else if (!first.quotedAnywhere && first.raw == "export") {
      if (words.size() == 1) return Refuse("export alone lists the environment");
      for (size_t w = 1; w < words.size(); ++w) {
        if (words[w].quotedAnywhere || !IsName(words[w].raw)) return Refuse("export of a non-name");
        reading.exported.push_back(words[w].raw);
      }
    } else {
      return Refuse("neither an assignment nor export");
    }
  }
  reading.understood = true;
  return reading;
}
