// The readings of a statement text. Each is a small scanner that walks the text once and
// skips what its database skips: string literals, quoted names, comments. Where readings
// differ in a detail whose effect is not certain (nested comments, a lone CR in a comment,
// a literal right after a number, a literal continued across a line break, what stands in an
// executable comment), the text is refused outright instead of read one way.
#include "querydef/statement_scan.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// How one database reads quotes, escapes and comments.
struct Reading {
  std::string_view name;
  bool backslashInStrings = false;     // '...' takes backslash escapes
  bool escapeStrings = false;          // E'...' takes them whatever the default
  bool plainBitStrings = false;        // B'...' and X'...' never take them
  bool doubleQuotedStrings = false;    // "..." is a string like '...', not a name
  bool dollarQuotes = false;           // $tag$ ... $tag$
  bool dashCommentNeedsSpace = false;  // "--" is a comment only before a blank or control
  bool hashComments = false;           // '#' starts a comment to the line end
  bool executableComments = false;     // "/*!" and "/*M!" hold code
  bool backtickNames = false;          // `name`
  bool bracketNames = false;           // [name]
  bool alternativeQuotes = false;      // q'[...]', nq'{...}' and the like
  bool hashInWords = false;            // a name may hold '#'
  bool parameterSuffixes = false;      // $name(...) is one parameter token, '(' to ')'
  bool literalContinuation = false;    // 'a'<line break>'b' is one literal, read as the first
};

constexpr Reading kReadings[] = {
    {.name = "PostgreSQL",
     .escapeStrings = true,
     .plainBitStrings = true,
     .dollarQuotes = true,
     .literalContinuation = true},
    {.name = "PostgreSQL (standard_conforming_strings off)",
     .backslashInStrings = true,
     .escapeStrings = true,
     .plainBitStrings = true,
     .dollarQuotes = true,
     .literalContinuation = true},
    {.name = "Oracle", .alternativeQuotes = true, .hashInWords = true},
    {.name = "SQLite", .backtickNames = true, .bracketNames = true, .parameterSuffixes = true},
    {.name = "MariaDB",
     .backslashInStrings = true,
     .doubleQuotedStrings = true,
     .dashCommentNeedsSpace = true,
     .hashComments = true,
     .executableComments = true,
     .backtickNames = true},
    {.name = "MariaDB (NO_BACKSLASH_ESCAPES)",
     .doubleQuotedStrings = true,
     .dashCommentNeedsSpace = true,
     .hashComments = true,
     .executableComments = true,
     .backtickNames = true},
    {.name = "MariaDB (ANSI_QUOTES)",
     .backslashInStrings = true,
     .dashCommentNeedsSpace = true,
     .hashComments = true,
     .executableComments = true,
     .backtickNames = true},
    {.name = "MariaDB (ANSI_QUOTES, NO_BACKSLASH_ESCAPES)",
     .dashCommentNeedsSpace = true,
     .hashComments = true,
     .executableComments = true,
     .backtickNames = true},
};

constexpr size_t kNone = std::string_view::npos;

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The blanks a statement may end with. A vertical tab is not among them: not every
// database skips it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// What SQLite ends a parameter's "(...)" suffix at, besides ')'.
bool IsSqliteSpace(char c) { return IsBlank(c) || c == '\v'; }

// Whether `word` is `expected` in any letter case (ASCII).
bool WordIs(std::string_view word, std::string_view expected) {
  if (word.size() != expected.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != expected[i]) return false;
  }
  return true;
}

// First and further characters of a PostgreSQL dollar-quote tag.
bool IsTagStart(unsigned char c) { return IsAsciiLetter(c) || c == '_' || c >= 0x80; }
bool IsTagChar(unsigned char c) { return IsTagStart(c) || IsDigit(c); }

class Scanner {
 public:
  Scanner(std::string_view text, const Reading& reading,
          std::vector<StatementRegion>* regions = nullptr)
      : text_(text), reading_(reading), regions_(regions) {}

  StatementScan Run() {
    if (size_t zero = text_.find('\0'); zero != kNone) return Found(ScanFinding::kZeroByte, zero);
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (StartsLineComment()) {
        if (!SkipLineComment()) return Found(ScanFinding::kCarriageReturnInComment, i_);
        continue;
      }
      if (c == '/' && At(i_ + 1) == '*') {
        if (reading_.executableComments && (At(i_ + 2) == '!' || Next("M!", i_ + 2))) {
          if (ended_) return Found(ScanFinding::kSecondStatement, terminator_);
          if (StatementScan problem = SkipExecutableComment();
              problem.finding != ScanFinding::kOneStatement) {
            return problem;
          }
          continue;
        }
        if (StatementScan problem = SkipBlockComment();
            problem.finding != ScanFinding::kOneStatement) {
          return problem;
        }
        continue;
      }
      if (IsBlank(c)) {
        Advance(1);
        continue;
      }
      if (ended_) return Found(ScanFinding::kSecondStatement, terminator_);
      if (c == ';') {
        ended_ = true;
        terminator_ = i_;
        Advance(1);
        continue;
      }
      if (StatementScan problem = ScanToken(); problem.finding != ScanFinding::kOneStatement) {
        return problem;
      }
    }
    return StatementScan{};
  }

 private:
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  bool Next(std::string_view what, size_t at) const {
    return text_.substr(std::min(at, text_.size()), what.size()) == what;
  }

  StatementScan Found(ScanFinding finding, size_t offset) const {
    return StatementScan{finding, reading_.name, offset};
  }

  void Mark(StatementRegion::Kind kind, size_t begin, size_t end) {
    if (regions_ != nullptr) regions_->push_back({kind, begin, end});
  }

  bool IsWordChar(unsigned char c) const {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '$' || c >= 0x80 ||
           (reading_.hashInWords && c == '#');
  }

  // Moves on past a character or construct that is not part of a word.
  void Advance(size_t count) {
    i_ += count;
    wordBegin_ = i_;
  }

  bool StartsLineComment() const {
    const char c = text_[i_];
    if (reading_.hashComments && c == '#') return true;
    if (c != '-' || At(i_ + 1) != '-') return false;
    if (!reading_.dashCommentNeedsSpace || i_ + 2 >= text_.size()) return true;
    const unsigned char after = static_cast<unsigned char>(text_[i_ + 2]);
    return after <= 0x20 || after == 0x7F;
  }

  // Skips a line comment and its LF. Returns false, with the position of the CR, when a CR
  // not followed by LF stands in it.
  bool SkipLineComment() {
    size_t end = text_.find('\n', i_);
    if (end == kNone) end = text_.size();
    for (size_t cr = text_.find('\r', i_); cr < end; cr = text_.find('\r', cr + 1)) {
      if (At(cr + 1) != '\n') {
        i_ = cr;
        return false;
      }
    }
    Mark(StatementRegion::Kind::kComment, i_, end + (end < text_.size() ? 1 : 0));
    Advance(end - i_ + (end < text_.size() ? 1 : 0));
    return true;
  }

  StatementScan SkipBlockComment() {
    const size_t open = i_;
    const size_t close = text_.find("*/", open + 2);
    const size_t nested = text_.find("/*", open + 2);
    if (nested < close) return Found(ScanFinding::kNestedComment, nested);
    if (close == kNone) return Found(ScanFinding::kOpenComment, open);
    Mark(StatementRegion::Kind::kComment, open, close + 2);
    Advance(close + 2 - i_);
    return StatementScan{};
  }

  // MariaDB's "/*!", "/*!NNNNN" and "/*M!": the server runs what stands inside as code, or
  // skips it as a comment when the version number is newer than itself. Both readings agree
  // only while the inside holds nothing that could end or open anything: no quote, no ';',
  // no comment. It ends at the first "*/".
  StatementScan SkipExecutableComment() {
    const size_t open = i_;
    const size_t close = text_.find("*/", open + 2);
    const size_t end = std::min(close, text_.size());
    for (size_t k = open + 2; k < end; ++k) {
      const char c = text_[k];
      if (c == '\'' || c == '"' || c == '`' || c == ';' || c == '#' ||
          (c == '/' && At(k + 1) == '*') || (c == '-' && At(k + 1) == '-')) {
        return Found(ScanFinding::kInExecutableComment, k);
      }
    }
    if (close == kNone) return Found(ScanFinding::kOpenComment, open);
    Mark(StatementRegion::Kind::kExecutableComment, open, close + 2);
    Advance(close + 2 - i_);
    return StatementScan{};
  }

  // The position of a quote that follows the literal ending before `after` across blanks and
  // line comments that hold a line break, or kNone: PostgreSQL joins the two literals.
  size_t ContinuingQuote(size_t after) const {
    bool lineBreak = false;
    size_t i = after;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '\n' || c == '\r') {
        lineBreak = true;
        ++i;
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++i;
      } else if (c == '-' && At(i + 1) == '-') {
        while (i < text_.size() && text_[i] != '\n' && text_[i] != '\r') ++i;
      } else {
        return lineBreak && c == '\'' ? i : kNone;
      }
    }
    return kNone;
  }

  // Gives the position after the quote that closes the literal or name opened at `open`,
  // or kNone. A doubled quote stands for one; with `backslash`, a backslash takes the next
  // character as it is.
  size_t QuotedEnd(size_t open, char quote, bool backslash) const {
    for (size_t i = open + 1; i < text_.size(); ++i) {
      if (backslash && text_[i] == '\\') {
        ++i;
      } else if (text_[i] == quote) {
        if (At(i + 1) != quote) return i + 1;
        ++i;
      }
    }
    return kNone;
  }

  // One token of the statement at i_: a literal, a quoted name, or a plain character.
  StatementScan ScanToken() {
    const char c = text_[i_];
    const std::string_view word = text_.substr(wordBegin_, i_ - wordBegin_);
    if (c == '\'') return ScanStringLiteral(word);
    if (c == '"') {
      const bool isString = reading_.doubleQuotedStrings;
      return SkipQuoted('"', isString && reading_.backslashInStrings,
                        isString ? ScanFinding::kOpenString : ScanFinding::kOpenName);
    }
    if (c == '`' && reading_.backtickNames) return SkipQuoted('`', false, ScanFinding::kOpenName);
    if (c == '[' && reading_.bracketNames) {
      const size_t close = text_.find(']', i_ + 1);
      if (close == kNone) return Found(ScanFinding::kOpenName, i_);
      Mark(StatementRegion::Kind::kName, i_, close + 1);
      Advance(close + 1 - i_);
      return StatementScan{};
    }
    if (c == '$' && reading_.dollarQuotes) return ScanDollar(word);
    if (reading_.parameterSuffixes &&
        (c == '@' || c == ':' || c == '#' || (c == '$' && word.empty()))) {
      SkipSqliteParameter();
      return StatementScan{};
    }
    if (IsWordChar(static_cast<unsigned char>(c))) {
      ++i_;
    } else {
      Advance(1);
    }
    return StatementScan{};
  }

  StatementScan SkipQuoted(char quote, bool backslash, ScanFinding open) {
    const size_t end = QuotedEnd(i_, quote, backslash);
    if (end == kNone) return Found(open, i_);
    Mark(open == ScanFinding::kOpenName ? StatementRegion::Kind::kName
                                        : StatementRegion::Kind::kString,
         i_, end);
    Advance(end - i_);
    return StatementScan{};
  }

  // A '...' literal; the word right before it may be a prefix that changes how it is read.
  StatementScan ScanStringLiteral(std::string_view word) {
    if (!word.empty() && (IsDigit(static_cast<unsigned char>(word[0])) || word[0] == '$')) {
      return Found(ScanFinding::kQuoteAfterNumber, i_);
    }
    if (reading_.alternativeQuotes) {
      if (WordIs(word, "q") || WordIs(word, "nq")) return SkipAlternativeQuote();
      if (!word.empty() && (word.back() == 'q' || word.back() == 'Q')) {
        return Found(ScanFinding::kUnclearQuotePrefix, i_);
      }
    }
    bool backslash = reading_.backslashInStrings;
    if (reading_.escapeStrings && WordIs(word, "e")) backslash = true;
    if (reading_.plainBitStrings && (WordIs(word, "b") || WordIs(word, "x"))) backslash = false;
    if (StatementScan problem = SkipQuoted('\'', backslash, ScanFinding::kOpenString);
        problem.finding != ScanFinding::kOneStatement) {
      return problem;
    }
    if (reading_.literalContinuation) {
      if (size_t quote = ContinuingQuote(i_); quote != kNone) {
        return Found(ScanFinding::kLiteralAcrossLineBreak, quote);
      }
    }
    return StatementScan{};
  }

  // Oracle's q'<d>...<d>': the literal ends at the closing delimiter followed by a quote;
  // the closing delimiter of [ { ( < is its pair, of any other character the same one.
  StatementScan SkipAlternativeQuote() {
    const size_t open = i_;
    const unsigned char delimiter = static_cast<unsigned char>(At(open + 1));
    if (open + 1 >= text_.size()) return Found(ScanFinding::kOpenString, open);
    if (IsBlank(static_cast<char>(delimiter)) || delimiter == '\'' || delimiter >= 0x80) {
      return Found(ScanFinding::kUnclearQuotePrefix, open);
    }
    char closing = static_cast<char>(delimiter);
    if (delimiter == '[') closing = ']';
    if (delimiter == '{') closing = '}';
    if (delimiter == '(') closing = ')';
    if (delimiter == '<') closing = '>';
    const size_t close = text_.find(std::string{closing, '\''}, open + 2);
    if (close == kNone) return Found(ScanFinding::kOpenString, open);
    Mark(StatementRegion::Kind::kString, open, close + 2);
    Advance(close + 2 - i_);
    return StatementScan{};
  }

  // A '$' in PostgreSQL: a dollar-quote delimiter $tag$ at the start of a word opens a
  // string that ends at the same delimiter; inside a name it is part of the name.
  StatementScan ScanDollar(std::string_view word) {
    size_t end = i_ + 1;
    if (IsTagStart(static_cast<unsigned char>(At(end)))) {
      while (end < text_.size() && IsTagChar(static_cast<unsigned char>(text_[end]))) ++end;
    }
    if (At(end) != '$') {
      ++i_;  // a '$' of a name or a parameter number
      return StatementScan{};
    }
    if (!word.empty()) {
      if (IsDigit(static_cast<unsigned char>(word[0])) || word[0] == '$') {
        return Found(ScanFinding::kQuoteAfterNumber, i_);
      }
      ++i_;
      return StatementScan{};
    }
    const std::string_view delimiter = text_.substr(i_, end + 1 - i_);
    const size_t close = text_.find(delimiter, end + 1);
    if (close == kNone) return Found(ScanFinding::kOpenDollarQuote, i_);
    Mark(StatementRegion::Kind::kDollarQuote, i_, close + delimiter.size());
    Advance(close + delimiter.size() - i_);
    return StatementScan{};
  }

  // SQLite's parameter token: '$', '@', ':' or '#', then name characters, "::" pairs, and
  // after at least one name character a "(...)" suffix that ends at ')' or a blank and may
  // hold anything else, quotes and ';' included.
  void SkipSqliteParameter() {
    size_t i = i_ + 1;
    int nameChars = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (IsWordChar(static_cast<unsigned char>(c))) {
        ++nameChars;
        ++i;
      } else if (c == '(' && nameChars > 0) {
        ++i;
        while (i < text_.size() && !IsSqliteSpace(text_[i]) && text_[i] != ')') ++i;
        if (i < text_.size() && text_[i] == ')') ++i;
        break;
      } else if (c == ':' && At(i + 1) == ':') {
        i += 2;
      } else {
        break;
      }
    }
    Mark(StatementRegion::Kind::kParameter, i_, i);
    Advance(i - i_);
  }

  std::string_view text_;
  const Reading& reading_;
  size_t i_ = 0;
  size_t wordBegin_ = 0;  // the word before i_ is text_[wordBegin_, i_)
  bool ended_ = false;    // a ';' has ended the statement
  size_t terminator_ = 0;
  std::vector<StatementRegion>* regions_;
};

}  // namespace

size_t StatementReadingCount() { return std::size(kReadings); }

std::string_view StatementReadingName(size_t reading) { return kReadings[reading].name; }

StatementScan ScanStatementAs(std::string_view text, size_t reading) {
  return Scanner(text, kReadings[reading]).Run();
}

std::vector<StatementRegion> StatementRegionsAs(std::string_view text, size_t reading,
                                                StatementScan* scan) {
  std::vector<StatementRegion> regions;
  const StatementScan found = Scanner(text, kReadings[reading], &regions).Run();
  if (scan != nullptr) *scan = found;
  return regions;
}

StatementScan ScanStatement(std::string_view text) {
  for (const Reading& reading : kReadings) {
    StatementScan scan = Scanner(text, reading).Run();
    if (scan.finding != ScanFinding::kOneStatement) return scan;
  }
  return StatementScan{};
}

std::string_view ScanFindingText(ScanFinding finding) {
  switch (finding) {
    case ScanFinding::kOneStatement:
      return "eine Anweisung";
    case ScanFinding::kSecondStatement:
      return "nach dem ';' folgt eine weitere Anweisung";
    case ScanFinding::kOpenString:
      return "eine Zeichenkette endet nicht";
    case ScanFinding::kOpenName:
      return "ein Name in Anfuehrungszeichen endet nicht";
    case ScanFinding::kOpenComment:
      return "ein Kommentar endet nicht";
    case ScanFinding::kOpenDollarQuote:
      return "eine Dollar-Zeichenkette endet nicht";
    case ScanFinding::kNestedComment:
      return "'/*' in einem Kommentar";
    case ScanFinding::kCarriageReturnInComment:
      return "ein Wagenruecklauf ohne Zeilenvorschub in einem Kommentar";
    case ScanFinding::kQuoteAfterNumber:
      return "ein Anfuehrungszeichen oder '$' direkt nach einer Zahl";
    case ScanFinding::kUnclearQuotePrefix:
      return "eine Zeichenkette mit unklarem q-Praefix";
    case ScanFinding::kZeroByte:
      return "ein NUL-Zeichen";
    case ScanFinding::kLiteralAcrossLineBreak:
      return "eine Zeichenkette nach einer Zeichenkette und einem Zeilenumbruch";
    case ScanFinding::kInExecutableComment:
      return "ein Anfuehrungszeichen, ';' oder Kommentar in einem ausfuehrbaren Kommentar '/*!'";
  }
  return "unbekannter Befund";
}
