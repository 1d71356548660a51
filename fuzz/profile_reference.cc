// The reference reading of profile text, line by line.
#include "profile_reference.h"

#include <vector>

namespace {

// Folds only the ASCII letters a to z to upper case; every other byte compares as it is, so names
// match regardless of case for ASCII letters only.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Lengths are compared first, so a name never matches a longer one it begins: "Key" and "Keys"
// fail before any byte is folded.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

// The asked section and key are stripped of blanks only (tabsToo false); lines and the names read
// from the file lose tabs as well.
std::string_view Strip(std::string_view text, bool tabsToo) {
  auto strippable = [tabsToo](char c) { return c == ' ' || (tabsToo && c == '\t'); };
  while (!text.empty() && strippable(text.front())) text.remove_prefix(1);
  while (!text.empty() && strippable(text.back())) text.remove_suffix(1);
  return text;
}

// The file's lines: CR LF, LF and CR each end one; a zero byte ends the text of its line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Runs one past the end so a last line without a line end is still taken; at the end an empty
  // piece is skipped, so "a\n" gives one line, not two.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i == text.size() && start == i) break;
    std::string_view line = text.substr(start, i - start);
    const size_t zero = line.find('\0');
    if (zero != std::string_view::npos) line = line.substr(0, zero);
    lines.push_back(line);
    // A CR LF pair is passed over as one ending, while a lone CR or LF ends a line alone: "a\r\rb"
    // gives "a", "" and "b".
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

}  // namespace

ProfileAnswer ReferenceProfileLookup(std::string_view fileText, std::string_view section,
                                     std::string_view key, size_t bufferSize) {
  const std::string_view wantedSection = Strip(section, false);
  const std::string_view wantedKey = Strip(key, false);
  ProfileAnswer answer;
  bool inWanted = false;
  bool keyFound = false;
  std::string_view found;
  for (std::string_view line : Lines(fileText)) {
    line = Strip(line, true);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (inWanted) break;  // the first section of the name is the only one read
      std::string_view name = line.substr(1);
      // The name runs to the first ']', or to the line end when there is none, so "[abc" names
      // section "abc".
      name = Strip(name.substr(0, name.find(']')), true);
      inWanted = SameName(name, wantedSection);
      if (inWanted) answer.sectionFound = true;
      continue;
    }
    // Only the first line naming the key counts: keyFound stops later duplicates, even when that
    // first line had no '=' and left the value empty.
    if (!inWanted || keyFound) continue;
    const size_t equals = line.find('=');
    const std::string_view name = Strip(line.substr(0, equals), true);
    if (!SameName(name, wantedKey)) continue;
    keyFound = true;
    if (equals == std::string_view::npos) continue;  // a key without '=' has no value
    found = Strip(line.substr(equals + 1), true);
    // Quotes go only when the same kind stands at both ends, so "'x" stays as it is; the size
    // check keeps a lone quote from pairing with itself.
    if (found.size() >= 2 && (found[0] == '"' || found[0] == '\'') && found.back() == found[0]) {
      found = found.substr(1, found.size() - 2);
    }
  }
  // A zero-size buffer leaves the value empty; otherwise one byte is kept back: size 4 and "hello"
  // give "hel".
  if (bufferSize > 0) answer.value = std::string(found.substr(0, bufferSize - 1));
  return answer;
}
