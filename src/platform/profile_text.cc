// Reading of profile (INI) file text by the rules of the Windows profile API, for platforms
// without that API. One pass over the text keeps the keys of the one section asked for.
#include "platform/profile_text.h"

#include <algorithm>
#include <new>

namespace {

using Values = std::unordered_map<std::string, std::string>;

// A blank in the file is a space or a tab.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The names a caller asks for lose their spaces but keep their tabs: Windows finds "[Q]"
// for " Q " but not for "\tQ".
std::string_view TrimSpaces(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  size_t end = text.size();
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

// Only a-z fold; bytes of the upper half are compared as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// A value enclosed in a pair of equal quotes (' or ") loses that one pair.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The text of the line that starts at `*pos`, without its line end; moves `*pos` to the
// start of the next line. CR LF, LF and a lone CR each end a line.
std::string_view NextLine(std::string_view text, size_t* pos) {
  size_t begin = *pos;
  size_t end = text.find_first_of("\r\n", begin);
  if (end == std::string_view::npos) end = text.size();
  size_t next = end;
  if (next < text.size()) {
    next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
  }
  *pos = next;
  return text.substr(begin, end - begin);
}

// One line as the reader takes it; its texts point into the file's text.
struct LineView {
  ProfileLine::Kind kind = ProfileLine::Kind::kEmpty;
  std::string_view name;
  std::string_view value;
  bool cutAtZero = false;
};

// What one line of the file is to the reader. A zero byte ends the text of its line; the
// rest of that line is ignored, the next line is read as usual. This keeps every name and
// value a proper C string for the callers.
LineView ClassifyLine(std::string_view line) {
  LineView classified;
  const size_t zero = line.find('\0');
  classified.cutAtZero = zero != std::string_view::npos;
  line = TrimBlanks(line.substr(0, zero));
  if (line.empty()) return classified;
  if (line.front() == ';') {
    classified.kind = ProfileLine::Kind::kComment;
  } else if (line.front() == '[') {
    // A header without ']' takes the rest of its line as its name, as Windows reads it.
    classified.kind = ProfileLine::Kind::kHeader;
    const std::string_view name = line.substr(1);
    classified.name = TrimBlanks(name.substr(0, name.find(']')));
  } else {
    // A line without '=' is a key with an empty value; it still hides a later key of the
    // same name.
    classified.kind = ProfileLine::Kind::kKey;
    const size_t equals = line.find('=');
    classified.name = TrimBlanks(line.substr(0, equals));
    if (equals != std::string_view::npos) {
      classified.value = StripQuotes(TrimBlanks(line.substr(equals + 1)));
    }
  }
  return classified;
}

// Stores the keys of the first section named `section` in `values`, upper-cased, each with
// its value as the profile API hands it out. Returns whether that section exists.
//
// Decisions where the file is odd (and those of ClassifyLine):
//  - No byte-order mark is recognised: the ANSI profile API reads the bytes EF BB BF as
//    part of the first line, so a header on that line is no header and its keys belong
//    to no section.
//  - Keys before the first header belong to no section; no section name reaches them.
bool ReadSection(std::string_view text, std::string_view section, Values* values) {
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const LineView line = ClassifyLine(NextLine(text, &pos));
    if (line.kind == ProfileLine::Kind::kHeader) {
      // The first section of a name wins, so the reading ends with the section that was
      // asked for; a later section of the same name is never merged in.
      if (inSection) break;
      inSection = EqualIgnoringAsciiCase(line.name, section);
    } else if (line.kind == ProfileLine::Kind::kKey && inSection) {
      values->try_emplace(UpperAscii(line.name), line.value);
    }
  }
  return inSection;
}

}  // namespace

ProfileText::ProfileText(std::string_view fileText, std::string_view section) {
  try {
    sectionFound_ = ReadSection(fileText, TrimSpaces(section), &values_);
  } catch (const std::bad_alloc&) {
    // Without memory the section reads as missing, as the API answers for a file it
    // cannot read.
    sectionFound_ = false;
    values_.clear();
  }
}

std::string ProfileText::GetString(std::string_view key, size_t bufferSize) const {
  if (bufferSize == 0) return std::string();
  try {
    auto found = values_.find(UpperAscii(TrimSpaces(key)));
    if (found == values_.end()) return std::string();
    const std::string& value = found->second;
    return value.substr(0, std::min(value.size(), bufferSize - 1));
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

namespace {

class TextProfileSection : public ProfileSection {
 public:
  TextProfileSection(std::string_view fileText, const std::string& section)
      : text_(fileText, section) {}

  std::string GetString(const std::string& key, size_t bufferSize) const override {
    return text_.GetString(key, bufferSize);
  }

 private:
  ProfileText text_;
};

}  // namespace

std::unique_ptr<ProfileSection> OpenTextProfileSection(std::string_view fileText,
                                                       const std::string& section) {
  return std::make_unique<TextProfileSection>(fileText, section);
}

std::vector<ProfileLine> OutlineProfileText(std::string_view fileText) {
  std::vector<ProfileLine> lines;
  size_t pos = 0;
  while (pos < fileText.size()) {
    const LineView view = ClassifyLine(NextLine(fileText, &pos));
    ProfileLine& line = lines.emplace_back();
    line.kind = view.kind;
    line.number = static_cast<int>(lines.size());
    line.name = view.name;
    line.value = view.value;
    line.cutAtZero = view.cutAtZero;
  }
  return lines;
}

bool SameProfileName(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}
