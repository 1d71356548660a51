// The guard of the replacement value. The statement is read twice in each reading, once
// with a harmless stand-in and once with the value, and the two readings must agree on
// every literal, name and comment outside the value: where each begins and ends, in terms
// of the stored statement. Outside quotes the value is read by a small grammar of plain
// values instead.
#include "querydef/parameter_guard.h"

#include <optional>

#include "querydef/query_definition.h"

namespace {

constexpr std::string_view kPlaceholderText = kPlaceholder;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The first control character of `value`: a byte below 0x20, DEL, or a C1 control in
// UTF-8 (0xC2 0x80 to 0xC2 0x9F).
std::optional<size_t> ControlCharacter(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return i;
    if (c == 0xC2 && i + 1 < value.size()) {
      const auto next = static_cast<unsigned char>(value[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return i;
    }
  }
  return std::nullopt;
}

// A byte of the spliced text in terms of the stored statement: a byte of the stored text
// by its offset there, or a byte of copy `at` of the value.
struct Place {
  bool inValue = false;
  size_t at = 0;
  bool operator==(const Place&) const = default;
};

struct Spliced {
  std::string text;
  std::vector<size_t> starts;
  size_t valueLength = 0;

  Place PlaceOf(size_t offset) const {
    size_t before = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      if (offset < starts[i]) break;
      if (offset < starts[i] + valueLength) return {true, i};
      ++before;
    }
    return {false, offset - before * valueLength + before * kPlaceholderText.size()};
  }
};

Spliced Splice(std::string_view statement, std::string_view value) {
  Spliced spliced;
  spliced.text = SpliceValue(statement, value, &spliced.starts);
  spliced.valueLength = value.size();
  return spliced;
}

struct MappedRegion {
  StatementRegion::Kind kind;
  Place first;
  Place last;
  bool operator==(const MappedRegion&) const = default;
};

// Characters that continue a name, a number, a literal or a parameter token in some reading.
bool IsJoinable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return IsNameChar(c) || u >= 0x80 || c == '$' || c == '#' || c == '@' || c == ':' || c == '.' ||
         c == '\'' || c == '"' || c == '`' || c == '\\' || c == '[' || c == ']';
}

// Whether `left` and `right` side by side make one token out of two: a longer name or
// number, a prefixed literal, or the start of a comment.
bool Joins(char left, char right) {
  return (IsJoinable(left) && IsJoinable(right)) || (left == '-' && right == '-') ||
         (left == '/' && right == '*') || (left == '*' && right == '/');
}

// Whether `value`, standing outside quotes, is a plain value: items separated by commas,
// each a number, a '...' string (the spans `strings` of the reading) or a name, with a
// sign before it at most, and one name in all. No operator, keyword pair, comment,
// parenthesis or ';' passes.
bool IsPlainValue(std::string_view value, const std::vector<std::pair<size_t, size_t>>& strings) {
  enum { kItem, kAfterItem } expect = kItem;
  bool sign = false;
  bool comma = false;
  int names = 0;
  size_t k = 0;
  while (k < value.size()) {
    const char c = value[k];
    if (IsBlank(c)) {
      ++k;
      continue;
    }
    if (expect == kAfterItem) {
      if (c != ',') return false;
      expect = kItem;
      comma = true;
      ++k;
      continue;
    }
    if (c == '+' || c == '-') {
      if (sign || (c == '-' && k + 1 < value.size() && value[k + 1] == '-')) return false;
      sign = true;
      ++k;
      continue;
    }
    size_t end = k;
    for (const auto& [begin, stringEnd] : strings) {
      if (begin == k && c == '\'') end = stringEnd;
    }
    if (end == k && (IsDigit(c) || (c == '.' && k + 1 < value.size() && IsDigit(value[k + 1])))) {
      while (end < value.size() && IsDigit(value[end])) ++end;
      if (end < value.size() && value[end] == '.') ++end;
      while (end < value.size() && IsDigit(value[end])) ++end;
      if (end + 1 < value.size() && (value[end] == 'e' || value[end] == 'E')) {
        size_t exponent = end + 1;
        if (value[exponent] == '+' || value[exponent] == '-') ++exponent;
        if (exponent < value.size() && IsDigit(value[exponent])) {
          end = exponent;
          while (end < value.size() && IsDigit(value[end])) ++end;
        }
      }
    } else if (end == k && IsNameStart(c)) {
      if (++names > 1) return false;
      while (end < value.size() && IsNameChar(value[end])) ++end;
    }
    if (end == k) return false;
    k = end;
    expect = kAfterItem;
    sign = false;
  }
  return expect == kAfterItem || (!comma && !sign);
}

class ReadingCheck {
 public:
  ReadingCheck(std::string_view statement, std::string_view value, size_t reading)
      : statement_(statement),
        value_(value),
        reading_(reading),
        standIn_(Splice(statement, kHarmlessStandIn)),
        actual_(Splice(statement, value)) {}

  ParameterFinding Run() {
    StatementScan standInScan;
    StatementScan actualScan;
    const std::vector<StatementRegion> standInRegions =
        StatementRegionsAs(standIn_.text, reading_, &standInScan);
    const std::vector<StatementRegion> actualRegions =
        StatementRegionsAs(actual_.text, reading_, &actualScan);

    // Where each placeholder stands, read with the stand-in.
    std::optional<StatementRegion::Kind> firstEnclosing;
    std::vector<bool> inCode;
    for (size_t start : standIn_.starts) {
      bool code = true;
      for (const StatementRegion& region : standInRegions) {
        if (region.begin <= start && start < region.end) {
          code = false;
          if (!firstEnclosing) firstEnclosing = region.kind;
        }
      }
      inCode.push_back(code);
    }
    const ParameterFinding leaves = !firstEnclosing ? ParameterFinding::kNotPlainValue
                                    : *firstEnclosing == StatementRegion::Kind::kComment
                                        ? ParameterFinding::kLeavesComment
                                        : ParameterFinding::kLeavesQuotes;

    // Outside quotes: a plain value, and at no place anything that joins it to the stored
    // text. The value's own strings are read alike in every copy that stands in code.
    for (size_t i = 0; i < inCode.size(); ++i) {
      if (!inCode[i]) continue;
      if (JoinsStoredText(i)) return ParameterFinding::kNotPlainValue;
      std::vector<std::pair<size_t, size_t>> valueStrings;
      const size_t start = actual_.starts[i];
      for (const StatementRegion& region : actualRegions) {
        if (region.kind == StatementRegion::Kind::kString && region.begin >= start &&
            region.end <= start + value_.size()) {
          valueStrings.emplace_back(region.begin - start, region.end - start);
        }
      }
      if (!IsPlainValue(value_, valueStrings)) return ParameterFinding::kNotPlainValue;
    }

    std::vector<MappedRegion> expected;
    if (!Map(standIn_, standInRegions, inCode, &expected)) return leaves;
    std::vector<MappedRegion> found;
    if (!Map(actual_, actualRegions, inCode, &found)) return leaves;
    if (found != expected || actualScan.finding != standInScan.finding) return leaves;
    return ParameterFinding::kStaysData;
  }

 private:
  // Whether copy `i` of the value, outside quotes, would join the stored text around it
  // into one token (a name, a number, a "--").
  bool JoinsStoredText(size_t i) const {
    const size_t at = SpliceOffsetInStatement(i);
    const size_t behind = at + kPlaceholderText.size();
    const char before = at == 0 ? ' ' : statement_[at - 1];
    const char after = behind >= statement_.size() ? ' ' : statement_[behind];
    if (value_.empty()) return Joins(before, after);
    return Joins(before, value_.front()) || Joins(value_.back(), after);
  }

  size_t SpliceOffsetInStatement(size_t i) const {
    return actual_.starts[i] - i * value_.size() + i * kPlaceholderText.size();
  }

  // The regions in terms of the stored statement. A '...' string that lies within a copy of
  // the value outside quotes is the value's own and left out; any other region that begins
  // or ends inside a value makes the mapping fail.
  static bool Map(const Spliced& spliced, const std::vector<StatementRegion>& regions,
                  const std::vector<bool>& inCode, std::vector<MappedRegion>* mapped) {
    for (const StatementRegion& region : regions) {
      const Place first = spliced.PlaceOf(region.begin);
      const Place last = spliced.PlaceOf(region.end - 1);
      if (first.inValue || last.inValue) {
        const bool ownString = region.kind == StatementRegion::Kind::kString && first == last &&
                               first.inValue && inCode[first.at] &&
                               spliced.text[region.begin] == '\'';
        if (ownString) continue;
        return false;
      }
      mapped->push_back({region.kind, first, last});
    }
    return true;
  }

  std::string_view statement_;
  std::string_view value_;
  size_t reading_;
  Spliced standIn_;
  Spliced actual_;
};

size_t ReadingNumber(std::string_view name) {
  for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
    if (StatementReadingName(reading) == name) return reading;
  }
  return StatementReadingCount();
}

}  // namespace

std::vector<size_t> ReadingsOfDialect(const SqlDialect& dialect) {
  std::vector<std::string_view> names;
  const int backslash = dialect.backslashEscapes;
  switch (dialect.server) {
    case SqlDialect::Server::kSqlite:
      names = {"SQLite"};
      break;
    case SqlDialect::Server::kPostgres:
      if (backslash != 1) names.push_back("PostgreSQL");
      if (backslash != 0) names.push_back("PostgreSQL (standard_conforming_strings off)");
      break;
    case SqlDialect::Server::kMariadb:
      // ANSI_QUOTES is not known: both readings of "...".
      if (backslash != 0) names.push_back("MariaDB");
      if (backslash != 1) names.push_back("MariaDB (NO_BACKSLASH_ESCAPES)");
      if (backslash != 0) names.push_back("MariaDB (ANSI_QUOTES)");
      if (backslash != 1) names.push_back("MariaDB (ANSI_QUOTES, NO_BACKSLASH_ESCAPES)");
      break;
    case SqlDialect::Server::kUnknown:
      break;
  }
  std::vector<size_t> readings;
  for (std::string_view name : names) readings.push_back(ReadingNumber(name));
  if (readings.empty()) {
    for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
      readings.push_back(reading);
    }
  }
  return readings;
}

std::string SpliceValue(std::string_view statement, std::string_view value,
                        std::vector<size_t>* starts) {
  std::string text;
  starts->clear();
  size_t from = 0;
  for (size_t at = statement.find(kPlaceholderText); at != std::string_view::npos;
       at = statement.find(kPlaceholderText, from)) {
    text.append(statement.substr(from, at - from));
    starts->push_back(text.size());
    text.append(value);
    from = at + kPlaceholderText.size();
  }
  text.append(statement.substr(from));
  return text;
}

ParameterCheck CheckParameter(std::string_view statement, std::string_view value,
                              const std::vector<size_t>& readings) {
  if (statement.find(kPlaceholderText) == std::string_view::npos) return ParameterCheck{};
  if (std::optional<size_t> control = ControlCharacter(value)) {
    return ParameterCheck{ParameterFinding::kControlCharacter, "", *control};
  }
  for (size_t reading : readings) {
    const ParameterFinding finding = ReadingCheck(statement, value, reading).Run();
    if (finding != ParameterFinding::kStaysData) {
      return ParameterCheck{finding, StatementReadingName(reading), 0};
    }
  }
  return ParameterCheck{};
}

std::string_view ParameterFindingText(ParameterFinding finding) {
  switch (finding) {
    case ParameterFinding::kStaysData:
      return "bleibt Wert";
    case ParameterFinding::kControlCharacter:
      return "er enthaelt ein Steuerzeichen";
    case ParameterFinding::kLeavesQuotes:
      return "er wuerde seine Anfuehrungszeichen verlassen";
    case ParameterFinding::kLeavesComment:
      return "er wuerde seinen Kommentar verlassen";
    case ParameterFinding::kNotPlainValue:
      return "ohne Anfuehrungszeichen sind nur Zahlen, Zeichenketten in '...', Kommas, Punkte, "
             "Vorzeichen und ein Name erlaubt";
  }
  return "unbekannter Befund";
}

std::vector<PlaceholderPlace> PlaceholderPlaces(std::string_view statement, size_t reading) {
  std::vector<size_t> starts;
  const std::string text = SpliceValue(statement, kHarmlessStandIn, &starts);
  const std::vector<StatementRegion> regions = StatementRegionsAs(text, reading);
  std::vector<PlaceholderPlace> places;
  const size_t growth = kPlaceholderText.size() - std::string_view(kHarmlessStandIn).size();
  for (size_t i = 0; i < starts.size(); ++i) {
    PlaceholderPlace place;
    place.offset = starts[i] + i * growth;
    for (const StatementRegion& region : regions) {
      if (region.begin <= starts[i] && starts[i] < region.end) {
        place.inCode = false;
        place.kind = region.kind;
      }
    }
    places.push_back(place);
  }
  return places;
}
