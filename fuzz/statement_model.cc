// The statement model: one state per kind of region (code, comment, literal, name,
// parameter), one byte at a time, with the current word tracked as the bytes go by.
#include "statement_model.h"

#include <iterator>
#include <string>

namespace {

// The databases, one row each, in the scanner's order. Columns:
//  bs   '...' takes backslash escapes       E    E'...' takes them
//  BX   B'...', X'...' never take them      "s   "..." is a string, not a name
//  $$   dollar quotes                       -sp  "--" needs a blank or control after it
//  #c   '#' comments                        /*!  "/*!" and "/*M!" hold code
//  `    backtick names                      [    bracket names
//  q'   Oracle's q-quotes                   #w   '#' belongs to names
//  $v   SQLite's $name(...) parameters    nl   'a'<line break>'b' is one literal
struct Dialect {
  // Named in every finding, so a failure shows which reading gave it.
  const char* name;
  // The flags stand in the table's column order; tclVariable is the $v column and continuation the
  // nl column.
  bool bs, e, bx, dqString, dollar, dashSpace, hashComment, bang, backtick, bracket, qQuote,
      hashWord, tclVariable, continuation;
};

// clang-format off
constexpr Dialect kDialects[] = {
    // name                                        bs E  BX "s $$ -sp #c /*! ` [  q' #w $v nl
    {"PostgreSQL",                                  0, 1, 1, 0, 1, 0,  0, 0,  0, 0, 0, 0, 0, 1},
    {"PostgreSQL (standard_conforming_strings off)",1, 1, 1, 0, 1, 0,  0, 0,  0, 0, 0, 0, 0, 1},
    {"Oracle",                                      0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 1, 1, 0, 0},
    {"SQLite",                                      0, 0, 0, 0, 0, 0,  0, 0,  1, 1, 0, 0, 1, 0},
    {"MariaDB",                                     1, 0, 0, 1, 0, 1,  1, 1,  1, 0, 0, 0, 0, 0},
    {"MariaDB (NO_BACKSLASH_ESCAPES)",              0, 0, 0, 1, 0, 1,  1, 1,  1, 0, 0, 0, 0, 0},
    {"MariaDB (ANSI_QUOTES)",                       1, 0, 0, 0, 0, 1,  1, 1,  1, 0, 0, 0, 0, 0},
    {"MariaDB (ANSI_QUOTES, NO_BACKSLASH_ESCAPES)", 0, 0, 0, 0, 0, 1,  1, 1,  1, 0, 0, 0, 0, 0},
};
// clang-format on

enum class State {
  kCode,
  kLineComment,
  kBlockComment,
  kQuoted,       // '...', "...", `...`: closed by an undoubled quote
  kBracket,      // [...]
  kDollar,       // $tag$...$tag$
  kAlternative,  // q'<...>'
  kParameter,    // $name, @name, :name, #name
  kParameterParen,
  kExecutable,  // /*! ... */, which must hold nothing that opens or ends anything
};

// OR-ing 0x20 folds upper case onto lower; neighbours such as '@' become 0x60 and '[' becomes
// 0x7B, both outside 'a' to 'z', so only the 52 ASCII letters pass.
bool Letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Vertical tab is left out here; kParameterParen tests it separately.
bool Space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// `lower` must already be lower case, since only the word is folded: Same("Q", "q") holds.
bool Same(std::string_view word, const char* lower) {
  std::string folded(word);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return folded == lower;
}

// Built anew for each scan; its fields carry the open region, where it opened, the current word
// and whether a ';' was seen from byte to byte.
class Machine {
 public:
  Machine(std::string_view text, const Dialect& dialect) : t_(text), d_(dialect) {}

  // Returns the first finding met, or a default StatementScan, whose finding Code's check takes to
  // be kOneStatement, when the text is one statement with every region closed.
  StatementScan Run() {
    // A zero byte anywhere refuses the text before scanning, so Byte's 0 past the end can stand
    // for nothing else.
    for (size_t i = 0; i < t_.size(); ++i) {
      if (t_[i] == '\0') return Say(ScanFinding::kZeroByte, i);
    }
    size_t i = 0;
    // Each case moves i itself; kParameter and kParameterParen may leave i in place after
    // switching to kCode, so that byte is read again as code.
    while (i < t_.size()) {
      const unsigned char c = static_cast<unsigned char>(t_[i]);
      const unsigned char next = Byte(i + 1);
      switch (state_) {
        case State::kLineComment:
          // LF ends the comment, so CR LF ends it at the LF; a CR not followed by LF is reported
          // instead.
          if (c == '\n') {
            ToCode();
          } else if (c == '\r' && next != '\n') {
            return Say(ScanFinding::kCarriageReturnInComment, i);
          }
          ++i;
          break;
        case State::kBlockComment:
          if (c == '*' && next == '/') {
            ToCode();
            i += 2;
          } else if (c == '/' && next == '*') {
            return Say(ScanFinding::kNestedComment, i);
          } else {
            ++i;
          }
          break;
        case State::kQuoted:
          // The escaped byte is skipped unread, so "\'" does not close; a backslash at the end
          // carries i past the text, leaving the literal open.
          if (backslash_ && c == '\\') {
            i += 2;
          } else if (c == static_cast<unsigned char>(quote_)) {
            // A doubled quote stands for one and the literal goes on: 'it''s' closes only at its
            // last quote.
            if (next == c) {
              i += 2;
            } else {
              ToCode();
              ++i;
              // Only single-quoted literals in nl readings are checked; i already points past the
              // closing quote.
              if (quote_ == '\'' && d_.continuation) {
                if (size_t joined = JoinedQuote(i); joined != std::string_view::npos) {
                  return Say(ScanFinding::kLiteralAcrossLineBreak, joined);
                }
              }
            }
          } else {
            ++i;
          }
          break;
        case State::kBracket:
          // The first ']' closes the name; nothing doubles it.
          if (c == ']') ToCode();
          ++i;
          break;
        case State::kDollar:
          // The tag holds both dollar signs, e.g. "$a$", so the body ends only at that whole tag.
          if (t_.compare(i, tag_.size(), tag_) == 0) {
            ToCode();
            i += tag_.size();
          } else {
            ++i;
          }
          break;
        case State::kAlternative:
          // quote_ holds the closing delimiter here: q'<x>' closes at ">'".
          if (c == static_cast<unsigned char>(quote_) && next == '\'') {
            ToCode();
            i += 2;
          } else {
            ++i;
          }
          break;
        case State::kParameter:
          // nameBytes_ counts bytes after the sigil, so a '(' right after it is not a parameter
          // call and is read again as code.
          if (NameByte(c)) {
            ++nameBytes_;
            ++i;
          } else if (c == '(' && nameBytes_ > 0) {
            state_ = State::kParameterParen;
            ++i;
          } else if (c == ':' && next == ':') {
            i += 2;
          } else {
            ToCode();  // this byte is read again as code
          }
          break;
        case State::kParameterParen:
          // Any blank, vertical tab included, ends the parenthesised part without taking the byte;
          // otherwise bytes up to and including ')' belong to it.
          if (Space(c) || c == '\v') {
            ToCode();
          } else {
            if (c == ')') ToCode();
            ++i;
          }
          break;
        case State::kExecutable:
          if (c == '*' && next == '/') {
            ToCode();
            i += 2;
          } else if (c == '\'' || c == '"' || c == '`' || c == ';' || c == '#' ||
                     (c == '/' && next == '*') || (c == '-' && next == '-')) {
            return Say(ScanFinding::kInExecutableComment, i);
          } else {
            ++i;
          }
          break;
        case State::kCode:
          if (StatementScan finding = Code(i); finding.finding != ScanFinding::kOneStatement) {
            return finding;
          }
          break;
      }
    }
    // A region still open is reported where it opened; line comments and parameters may run to the
    // end.
    switch (state_) {
      case State::kBlockComment:
      case State::kExecutable:
        return Say(ScanFinding::kOpenComment, open_);
      case State::kQuoted:
        return Say(openFinding_, open_);
      case State::kBracket:
        return Say(ScanFinding::kOpenName, open_);
      case State::kDollar:
        return Say(ScanFinding::kOpenDollarQuote, open_);
      case State::kAlternative:
        return Say(ScanFinding::kOpenString, open_);
      default:
        return StatementScan{};
    }
  }

 private:
  // Past the end reads as 0.
  unsigned char Byte(size_t i) const {
    return i < t_.size() ? static_cast<unsigned char>(t_[i]) : 0;
  }

  StatementScan Say(ScanFinding finding, size_t at) const {
    return StatementScan{finding, d_.name, at};
  }

  // '$' and bytes from 0x80 up continue a name in every reading, '#' only in #w readings.
  bool NameByte(unsigned char c) const {
    return Letter(c) || Digit(c) || c == '_' || c == '$' || c >= 0x80 || (d_.hashWord && c == '#');
  }

  // Where a literal that ended before byte i goes on: the quote that follows it after
  // blanks and "--" comments with a line break among them, or npos.
  size_t JoinedQuote(size_t i) const {
    // After 'a', the text "  -- x\n 'b'" gives the index of b's quote; "  'b'" on the same line
    // gives npos, since no line break came between.
    enum { kBlanks, kComment } where = kBlanks;
    bool newline = false;
    for (; i < t_.size(); ++i) {
      const unsigned char c = Byte(i);
      const bool lineEnd = c == '\n' || c == '\r';
      if (where == kComment) {
        if (lineEnd) {
          where = kBlanks;
          newline = true;
        }
        continue;
      }
      if (lineEnd) {
        newline = true;
      } else if (c == '-' && Byte(i + 1) == '-') {
        where = kComment;
        ++i;
      } else if (!(c == ' ' || c == '\t' || c == '\f' || c == '\v')) {
        // The first other non-blank byte ends the search; it counts only when it is a quote after
        // a line break.
        return newline && c == '\'' ? i : std::string_view::npos;
      }
    }
    return std::string_view::npos;
  }

  // Leaving a region also ends the word, so nothing before the region becomes a prefix of a quote
  // after it.
  void ToCode() {
    state_ = State::kCode;
    inWord_ = false;
  }

  // open_ keeps the region's start for the end-of-text findings.
  void Open(State state, size_t at) {
    state_ = state;
    open_ = at;
    inWord_ = false;
  }

  // The word runs from wordStart_ up to but not including byte i.
  std::string_view Word(size_t i) const {
    return inWord_ ? t_.substr(wordStart_, i - wordStart_) : std::string_view();
  }

  // One step in code at byte i; moves i on.
  StatementScan Code(size_t& i) {
    const unsigned char c = Byte(i);
    const unsigned char next = Byte(i + 1);
    // In -sp readings "--" starts a comment only before a byte at or below 0x20, before 0x7F, or
    // at the end; "--x" stays code.
    if ((d_.hashComment && c == '#') ||
        (c == '-' && next == '-' &&
         (!d_.dashSpace || i + 2 >= t_.size() || Byte(i + 2) <= 0x20 || Byte(i + 2) == 0x7F))) {
      Open(State::kLineComment, i);
      i += c == '#' ? 1 : 2;
      return {};
    }
    if (c == '/' && next == '*') {
      if (d_.bang && (Byte(i + 2) == '!' || (Byte(i + 2) == 'M' && Byte(i + 3) == '!'))) {
        if (ended_) return Say(ScanFinding::kSecondStatement, terminator_);
        Open(State::kExecutable, i);
        i += 2;
        return {};
      }
      Open(State::kBlockComment, i);
      i += 2;
      return {};
    }
    if (Space(c)) {
      inWord_ = false;
      ++i;
      return {};
    }
    // After the ';' anything but blanks and comments is a second statement, reported at the ';'.
    if (ended_) return Say(ScanFinding::kSecondStatement, terminator_);
    if (c == ';') {
      ended_ = true;
      terminator_ = i;
      inWord_ = false;
      ++i;
      return {};
    }
    // Taken before the quote ends it, the word is the quote's prefix, such as E, X or q.
    const std::string_view word = Word(i);
    if (c == '\'') {
      // A quote right after a word starting with a digit or '$' is reported, e.g. 1'a'.
      if (!word.empty() && (Digit(static_cast<unsigned char>(word[0])) || word[0] == '$')) {
        return Say(ScanFinding::kQuoteAfterNumber, i);
      }
      // An opening bracket closes with its partner from pairs, any other delimiter with itself:
      // q'[x]' ends at "]'", q'!x!' at "!'".
      if (d_.qQuote && (Same(word, "q") || Same(word, "nq"))) {
        const unsigned char delimiter = Byte(i + 1);
        if (i + 1 >= t_.size()) return Say(ScanFinding::kOpenString, i);
        if (Space(delimiter) || delimiter == '\'' || delimiter >= 0x80) {
          return Say(ScanFinding::kUnclearQuotePrefix, i);
        }
        const char pairs[] = "[]{}()<>";
        quote_ = static_cast<char>(delimiter);
        for (int k = 0; k < 8; k += 2) {
          if (pairs[k] == quote_) quote_ = pairs[k + 1];
        }
        Open(State::kAlternative, i);
        i += 2;
        return {};
      }
      // Any other word ending in q before a quote, such as xq'a', is reported rather than read
      // either way.
      if (d_.qQuote && !word.empty() && (word.back() | 0x20) == 'q') {
        return Say(ScanFinding::kUnclearQuotePrefix, i);
      }
      // Starts from the reading's rule; E turns escapes on and B or X off where those flags are
      // set.
      bool backslash = d_.bs;
      if (d_.e && Same(word, "e")) backslash = true;
      if (d_.bx && (Same(word, "b") || Same(word, "x"))) backslash = false;
      OpenQuoted('\'', backslash, ScanFinding::kOpenString, i);
      ++i;
      return {};
    }
    if (c == '"') {
      // In "s readings a double quote opens a string, with backslashes only where bs is set;
      // otherwise it opens a name.
      OpenQuoted('"', d_.dqString && d_.bs,
                 d_.dqString ? ScanFinding::kOpenString : ScanFinding::kOpenName, i);
      ++i;
      return {};
    }
    if (c == '`' && d_.backtick) {
      OpenQuoted('`', false, ScanFinding::kOpenName, i);
      ++i;
      return {};
    }
    if (c == '[' && d_.bracket) {
      Open(State::kBracket, i);
      ++i;
      return {};
    }
    // The optional tag must not begin with a digit: "$$" and "$a$" open a dollar quote, "$1$" does
    // not.
    if (c == '$' && d_.dollar) {
      size_t end = i + 1;
      if (Letter(Byte(end)) || Byte(end) == '_' || Byte(end) >= 0x80) {
        while (Letter(Byte(end)) || Digit(Byte(end)) || Byte(end) == '_' || Byte(end) >= 0x80) {
          ++end;
        }
      }
      if (Byte(end) == '$' && end < t_.size()) {
        // After a word starting with a digit or '$', "$$" is reported; after other words it falls
        // through as ordinary bytes.
        if (!word.empty()) {
          if (Digit(static_cast<unsigned char>(word[0])) || word[0] == '$') {
            return Say(ScanFinding::kQuoteAfterNumber, i);
          }
        } else {
          tag_ = std::string(t_.substr(i, end + 1 - i));
          Open(State::kDollar, i);
          i = end + 1;
          return {};
        }
      }
    }
    // In $v readings '@', ':' and '#' always open a parameter, '$' only when it does not continue
    // a word.
    if (d_.tclVariable && (c == '@' || c == ':' || c == '#' || (c == '$' && word.empty()))) {
      Open(State::kParameter, i);
      nameBytes_ = 0;
      ++i;
      return {};
    }
    if (NameByte(c)) {
      if (!inWord_) {
        inWord_ = true;
        wordStart_ = i;
      }
    } else {
      inWord_ = false;
    }
    ++i;
    return {};
  }

  // Keeps the quote byte, whether backslashes escape and which finding an unclosed literal gives.
  void OpenQuoted(char quote, bool backslash, ScanFinding openFinding, size_t at) {
    Open(State::kQuoted, at);
    quote_ = quote;
    backslash_ = backslash;
    openFinding_ = openFinding;
  }

  // Both are references, so the text and dialect must outlive the Machine; ModelScanStatement runs
  // a temporary over the static table.
  std::string_view t_;
  const Dialect& d_;
  State state_ = State::kCode;
  size_t open_ = 0;
  char quote_ = 0;
  bool backslash_ = false;
  ScanFinding openFinding_ = ScanFinding::kOpenString;
  std::string tag_;
  int nameBytes_ = 0;
  bool inWord_ = false;
  size_t wordStart_ = 0;
  // Set at the first ';'; blanks and comments after it still leave one statement.
  bool ended_ = false;
  size_t terminator_ = 0;
};

}  // namespace

// A reading is an index into kDialects; callers must keep it below this count, since the two
// functions below do not check it.
size_t ModelReadingCount() { return std::size(kDialects); }

std::string_view ModelReadingName(size_t reading) { return kDialects[reading].name; }

StatementScan ModelScanStatement(std::string_view text, size_t reading) {
  return Machine(text, kDialects[reading]).Run();
}
