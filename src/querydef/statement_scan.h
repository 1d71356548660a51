// Telling one statement from several, and where its literals, names and comments lie. The
// replacement value goes into the statement as text, so a value can close a quote and start
// a statement of its own. Every database reads quotes, escapes and comments its own way; the
// text is read the way each of them would read it, and a second statement in a reading that
// applies refuses the run before the text reaches a server. The value check
// (parameter_guard.h) compares the regions of two readings of the same statement.
#ifndef KERBOLIN_QUERYDEF_STATEMENT_SCAN_H_
#define KERBOLIN_QUERYDEF_STATEMENT_SCAN_H_

#include <cstddef>
#include <string_view>
#include <vector>

// What a reading of a statement text found. Everything but kOneStatement refuses the run:
// a reading that cannot tell where a literal, a name or a comment ends cannot tell where
// the statement ends either.
enum class ScanFinding {
  kOneStatement,     // one statement; a ';' at its end that only blanks and comments follow
  kSecondStatement,  // a ';' that more than blanks and comments follow
  kOpenString,       // a string literal without its closing quote
  kOpenName,         // a quoted name without its closing quote
  kOpenComment,      // a block comment without its "*/"
  kOpenDollarQuote,  // a PostgreSQL dollar-quoted string without its closing tag
  kNestedComment,    // "/*" inside a block comment: PostgreSQL nests them, the others do not
  kCarriageReturnInComment,  // a CR not followed by LF in a line comment: PostgreSQL ends the
                             // comment there, the others at the LF
  kQuoteAfterNumber,         // a quote or a PostgreSQL dollar tag right after a number or a
                             // "$" word: whether it opens a literal differs between versions
  kUnclearQuotePrefix,       // a quote right after a word that ends like an Oracle q-quote prefix
                             // but is none, or a q-quote with a delimiter Oracle does not take
  kZeroByte,                 // a zero byte: a driver would end the text there
  kLiteralAcrossLineBreak,   // a quote after a literal and a line break: PostgreSQL joins the
                             // two literals and reads the second with the first one's escapes
  kInExecutableComment,      // a quote, ';', comment or "/*" inside MariaDB's "/*! ... */": the
                             // server reads it as code, or skips it as a comment by version
};

struct StatementScan {
  ScanFinding finding = ScanFinding::kOneStatement;
  std::string_view reading;  // the database reading that found it; empty for one statement
  size_t offset = 0;         // byte offset of the ';', or of what stays open or is unclear
};

// A part of the text that a reading does not take as plain code.
struct StatementRegion {
  enum class Kind {
    kString,             // '...' and every other string literal, Oracle's q-quotes included
    kName,               // a quoted name: "...", `...`, [...]
    kComment,            // a line or block comment
    kDollarQuote,        // PostgreSQL's $tag$...$tag$
    kParameter,          // SQLite's $name(...), @name, :name, #name
    kExecutableComment,  // MariaDB's /*! ... */: code that is also a comment
  };
  Kind kind;
  size_t begin;  // byte offset of its first character
  size_t end;    // byte offset behind its last character
  bool operator==(const StatementRegion&) const = default;
};

// The readings, one per way a database may read quotes, escapes and comments: PostgreSQL
// (with standard_conforming_strings on and off), Oracle, SQLite, and MariaDB/MySQL with and
// without the sql_modes ANSI_QUOTES and NO_BACKSLASH_ESCAPES.
size_t StatementReadingCount();
std::string_view StatementReadingName(size_t reading);

// Reads `text` as reading number `reading` (below StatementReadingCount()) reads it.
StatementScan ScanStatementAs(std::string_view text, size_t reading);

// The regions of `text` in reading number `reading`, in the order they begin. Where the reading
// finds `text` unclear or open, the regions up to that point, and the finding in `*scan` when it is
// given.
std::vector<StatementRegion> StatementRegionsAs(std::string_view text, size_t reading,
                                                StatementScan* scan = nullptr);

// Reads `text` in every reading. Gives the first finding other than kOneStatement, or
// kOneStatement when every reading finds one statement.
StatementScan ScanStatement(std::string_view text);

// What a finding means, in German, for the message that refuses a run.
std::string_view ScanFindingText(ScanFinding finding);

#endif  // KERBOLIN_QUERYDEF_STATEMENT_SCAN_H_
