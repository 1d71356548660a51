// The pure parts of the ODBC session set-up: driver kinds, connection string values, the
// start-up options and the check query.
#include "db/odbc_session.h"

#include <algorithm>
#include <cctype>

#include "driver/text_helpers.h"
#include "querydef/statement_scan.h"

namespace {

// The file name of a library path, in lower case, without folders.
std::string LibraryFileName(std::string_view library) {
  const size_t slash = library.find_last_of("/\\");
  if (slash != std::string_view::npos) library.remove_prefix(slash + 1);
  std::string name(library);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's size, so a text shorter than the prefix gives a shorter piece that
  // cannot compare equal, and no out-of-range access happens.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

OdbcDriverKind DriverKindOfLibrary(std::string_view library) {
  // Only the file name's prefix counts: "/opt/psqlodbc/libsqlite3odbc.so", a registered name such
  // as "PostgreSQL Unicode" and the empty text all give kOther.
  const std::string name = LibraryFileName(library);
  // psqlodbca.so, psqlodbcw.so; psqlodbc30a.dll, psqlodbc35w.dll on Windows.
  if (StartsWith(name, "psqlodbc")) return OdbcDriverKind::kPostgres;
  // libmaodbc.so; maodbc.dll on Windows.
  if (StartsWith(name, "libmaodbc") || StartsWith(name, "maodbc")) return OdbcDriverKind::kMariadb;
  return OdbcDriverKind::kOther;
}

bool IsNarrowDriverLibrary(std::string_view library) {
  const std::string name = LibraryFileName(library);
  if (!StartsWith(name, "psqlodbc")) return false;
  // The stem runs to the first dot, or is the whole name when there is none. It must be longer
  // than "psqlodbc" and end in 'a': "psqlodbc30a.dll" is narrow, while "psqlodbc35w.dll" and
  // "psqlodbc.dll" are not.
  const size_t dot = name.find('.');
  const std::string_view stem = std::string_view(name).substr(0, dot);
  return stem.size() > 8 && stem.back() == 'a';
}

bool IsAsciiText(std::string_view text) {
  // An empty text counts as ASCII.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsDriverLibraryPath(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos;
}

std::string ConnectionStringValue(std::string_view text, std::string_view key) {
  size_t pos = 0;
  // Each round reads one name=value pair and moves past its ';'. The first pair whose name matches
  // wins, even when the key comes again later; a missing key and an empty value both give the
  // empty text.
  while (pos < text.size()) {
    const size_t equals = text.find('=', pos);
    // Text after the last '=' holds no pair and is ignored; an empty text gives the empty result.
    if (equals == std::string_view::npos) break;
    const std::string_view name = text.substr(pos, equals - pos);
    size_t end;
    std::string value;
    if (equals + 1 < text.size() && text[equals + 1] == '{') {
      // A braced value ends at a } that is not doubled.
      end = equals + 2;
      // "Driver={a;b}}c}" yields "a;b}c": "}}" adds one brace and a single "}" ends the value.
      // Without a closing brace, the value runs to the end of the text.
      while (end < text.size()) {
        if (text[end] == '}') {
          if (end + 1 < text.size() && text[end + 1] == '}') {
            value += '}';
            end += 2;
            continue;
          }
          break;
        }
        value += text[end++];
      }
      // Whatever stands between the closing brace and the next ';' is dropped, and a ';' inside
      // the braces never ends the pair, so "PWD={DSN=evil}" never yields DSN.
      end = text.find(';', end);
    } else {
      end = text.find(';', equals + 1);
      // A plain value is taken verbatim up to the ';', surrounding spaces included.
      value = std::string(text.substr(
          equals + 1, end == std::string_view::npos ? std::string_view::npos : end - equals - 1));
    }
    std::string trimmed(name);
    // The name goes through Trim and is matched in any letter case, so " Driver =x" answers the
    // key "DRIVER".
    if (EqualsIgnoringCase(Trim(trimmed), key)) return value;
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return std::string();
}

bool IsPlainSchemaName(std::string_view schema) {
  // 63 characters pass and 64 fail.
  if (schema.empty() || schema.size() > 63) return false;
  for (size_t i = 0; i < schema.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(schema[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // A digit is allowed only after the first position, so "_x1" passes and "1firma" fails; every
    // byte of 0x80 or above fails, so non-ASCII names never pass.
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

std::string PostgresFoldedName(std::string_view schema) {
  std::string folded(schema);
  for (char& c : folded) {
    // Only ASCII A–Z are lowered, independent of the locale: "Mandant_2" becomes "mandant_2".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string PostgresStartupOptions(std::string_view existing, std::string_view schema,
                                   unsigned timeoutSeconds) {
  std::string options(existing);
  // The job's options come first, so our later -c settings override any of the same name.
  if (!options.empty()) options += ' ';
  // The seconds become milliseconds in unsigned long long, so 300 gives "300000" without wrapping.
  // The schema is inserted unquoted, so only a name IsPlainSchemaName accepts stays one word.
  options += "-c default_transaction_read_only=on -c statement_timeout=" +
             std::to_string(timeoutSeconds * 1000ULL) + " -c search_path=" + std::string(schema);
  return options;
}

std::string PostgresSessionCheck(unsigned timeoutSeconds, bool utf8) {
  // statement_timeout was set in milliseconds; read back as an interval, 300000 equals interval
  // '300 s'.
  std::string check =
      "SELECT current_schema(), CASE WHEN current_setting('default_transaction_read_only') = "
      "'on' AND current_setting('statement_timeout')::interval = interval '" +
      std::to_string(timeoutSeconds) + " s'";
  // The encoding test joins the AND chain before THEN, so "ja" then also needs UTF-8.
  if (utf8) check += " AND pg_client_encoding() = 'UTF8'";
  return check + " THEN 'ja' ELSE 'nein' END, current_setting('standard_conforming_strings')";
}

unsigned long MariadbOptionsWithoutMultiStatements(std::string_view options) {
  constexpr unsigned long kMultiStatements = 1UL << 26;
  unsigned long flags = 0;
  for (char c : options) {
    // Only leading decimal digits are read; the first other character ends the number, and an
    // empty text gives 0.
    if (c < '0' || c > '9') break;
    flags = flags * 10 + static_cast<unsigned long>(c - '0');
    // Masking after each step keeps the value within 32 bits, however long the digit run.
    flags &= 0xffffffffUL;
  }
  // Only bit 26 is cleared: "67108867" (bit 26 plus 3) gives 3.
  return flags & ~kMultiStatements;
}

bool PostgresDriverSendsOneStatement(std::string_view statement, PostgresStrings strings) {
  constexpr std::string_view kStandardReading = "PostgreSQL";
  constexpr std::string_view kEscapeReading = "PostgreSQL (standard_conforming_strings off)";
  int read = 0;
  // Readings are chosen by name. kStandard wants only the standard one, kBackslashEscapes only the
  // escape one, and kUnknown both. Any wanted reading that finds other than one statement rejects
  // the text at once.
  for (size_t reading = 0; reading < StatementReadingCount(); ++reading) {
    const std::string_view name = StatementReadingName(reading);
    const bool wanted =
        (name == kStandardReading && strings != PostgresStrings::kBackslashEscapes) ||
        (name == kEscapeReading && strings != PostgresStrings::kStandard);
    if (!wanted) continue;
    if (ScanStatementAs(statement, reading).finding != ScanFinding::kOneStatement) return false;
    ++read;
  }
  // A scanner without the readings asked for cannot vouch for the text.
  return read == (strings == PostgresStrings::kUnknown ? 2 : 1);
}

bool MariadbTakesStatementSettings(std::string_view dbmsName, std::string_view dbmsVersion) {
  std::string name(dbmsName);
  // The upper-cased name must be exactly "MARIADB", so "MariaDB Server" fails.
  if (StrUpper(name) != "MARIADB") return false;
  // Major, minor and release, each digits only, up to the first character that is neither
  // a digit nor the dot between them.
  unsigned long parts[3] = {0, 0, 0};
  size_t part = 0;
  bool digits = false;
  for (char c : dbmsVersion) {
    if (c >= '0' && c <= '9') {
      // Once a part exceeds 1000000, another digit rejects the version, so no part can overflow.
      if (parts[part] > 1000000) return false;
      parts[part] = parts[part] * 10 + static_cast<unsigned long>(c - '0');
      digits = true;
    } else if (c == '.' && digits && part < 2) {
      ++part;
      digits = false;
    } else {
      break;
    }
  }
  // All three parts need digits: "10.11" and "x10.11.1" fail.
  if (part != 2 || !digits) return false;
  const unsigned long oldest[3] = {10, 1, 2};
  // True when the version is greater than or equal to {10,1,2}: "10.1.000001" is {10,1,1} and
  // fails, "10.11.000019" is {10,11,19} and passes.
  return std::lexicographical_compare(oldest, oldest + 3, parts, parts + 3) ||
         std::equal(oldest, oldest + 3, parts);
}

// The trailing space keeps the comment apart from the query that follows it.
std::string MariadbStatementSettings() { return "/*M!100102 SET STATEMENT tx_read_only=1 FOR */ "; }
