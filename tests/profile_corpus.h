// Profile files with one lookup each and the answer the Windows profile API gives. The unit
// test of ProfileText reads them; on Windows (and Wine) the same rows go to the real API.
#ifndef KERBOLIN_TESTS_PROFILE_CORPUS_H_
#define KERBOLIN_TESTS_PROFILE_CORPUS_H_

#include <cstddef>
#include <string>
#include <string_view>

using std::string_view_literals::operator""sv;

// One row: a profile file, one lookup in it and the text that lookup should leave in a buffer of
// bufferSize bytes; rows with the same fileText differ only in the lookup, so both sides of a rule
// are pinned, as with "[a]b]" asked once as "a" and once as "a]b".
struct ProfileCase {
  // Each literal carries the sv suffix so that its length runs past embedded zero bytes; converted
  // as a plain C string, "[s]\nK=ab\0cd\nL=w\n" would end after "ab" and lose the line L=w that
  // the second zero-byte row asks for.
  std::string_view fileText;  // the whole file, byte for byte (zero bytes included)
  std::string_view section;
  std::string_view key;
  // Buffer size in bytes with the terminator counted: a value is cut to bufferSize - 1 characters
  // after its quotes are removed, so "abcdef" gives "abc" at 4 and "" at 1 or 0, and "\"abcdef\""
  // gives "ab" at 3.
  size_t bufferSize;
  // Because the default is empty as well, a missing section or key and a present empty value
  // expect the same text here.
  std::string_view expected;  // what lands in the buffer; "" is also the default text
  // The flag, not wineAnswer, tells whether Wine differs, because wineAnswer may itself be empty,
  // as in the "[a]b]" row asked as "a".
  bool wineDiffers;           // Wine's profile code answers otherwise...
  // A one-line statement of the rule the row checks; rows in a group often build on the one
  // before, as "nor to the first section" does.
  std::string_view why;
  std::string_view wineAnswer = {};  // ...namely this (Wine 8), where wineDiffers is set
};

// Rows are grouped by rule under short headings; constexpr fixes every field at compile time, and
// rows of seven values leave wineAnswer at its empty default.
inline constexpr ProfileCase kProfileCorpus[] = {
    // Names and letter case.
    {"[Q]\r\nSQL001=select 1\r\n"sv, "Q", "SQL001", 200, "select 1", false, "plain lookup"},
    {"[GetSchema]\nFeld01=Name\n"sv, "GETSCHEMA", "fELD01", 200, "Name", false,
     "section and key names match in any ASCII letter case"},
    {"[\xC4]\nK=v\n"sv, "\xE4", "K", 200, "", false, "only a-z and A-Z fold"},
    {"[s]\nK=a=b\n"sv, "s", "K", 200, "a=b", false, "the name ends at the first '='"},

    // Blanks.
    {"  \t[ \ts\t ]  \nK=v\n"sv, "s", "K", 200, "v", false,
     "blanks before the '[' and inside the brackets are removed"},
    {"[s]\n \t KEY \t = \t a  b \t \n"sv, "s", "KEY", 200, "a  b", false,
     "blanks around key name and value are removed, inner ones stay"},
    {"[s]\nK=v\n"sv, "  s  ", "  K  ", 200, "v", false, "spaces around asked names are ignored"},
    {"[s]\nK=v\n"sv, "s", "K\t", 200, "", true, "a tab in an asked name stays part of it", "v"},

    // Quotes.
    {"[s]\nK=  \"  a  \"  \n"sv, "s", "K", 200, "  a  ", false,
     "the pair of quotes goes after trimming; blanks inside it stay"},
    {"[s]\nK='a'\n"sv, "s", "K", 200, "a", false, "single quotes are a pair too"},
    {"[s]\nK=\"'a'\"\n"sv, "s", "K", 200, "'a'", false, "only the outer pair goes"},
    {"[s]\nK=\"a'\n"sv, "s", "K", 200, "\"a'", false, "different quotes are no pair"},
    {"[s]\nK=\"\n"sv, "s", "K", 200, "\"", false, "one quote alone is no pair"},
    {"[s]\nK=\"\"\n"sv, "s", "K", 200, "", false, "an empty pair leaves the empty text"},

    // Comments.
    {"[s]\n;K=x\nK=v\n"sv, "s", "K", 200, "v", false, "a ';' line is a comment"},
    {"[s]\n \t;K=x\n"sv, "s", "K", 200, "", false, "a comment may follow blanks"},
    {"[s]\n;K=x\n"sv, "s", ";K", 200, "", true,
     "a comment is no key, not even for ';K' (Wine keeps it as a key)", "x"},
    {"[s]\nK=a ; b\n"sv, "s", "K", 200, "a ; b", false, "there are no inline comments"},
    {"[s]\nK=;x\n"sv, "s", "K", 200, ";x", false, "a value may start with ';'"},
    {"[s]\n#K=x\n"sv, "s", "#K", 200, "x", false, "'#' starts no comment"},

    // Section headers.
    {"[a]b]\nK=v\n"sv, "a", "K", 200, "v", true, "the name ends at the first ']' (Wine: last)", ""},
    {"[a]b]\nK=v\n"sv, "a]b", "K", 200, "", true, "so no name with ']' is ever found", "v"},
    {"[s]K=v\n"sv, "s", "K", 200, "", false, "text after the ']' is ignored"},
    {"[s] ; note\nK=v\n"sv, "s", "K", 200, "v", false, "also a comment after the ']'"},
    {"[ s \t\nK=v\n"sv, "s", "K", 200, "v", true,
     "without ']' the rest of the line is the name (Wine reads a key line)", ""},
    {"s]\nK=v\n"sv, "s", "K", 200, "", false, "without '[' there is no header"},
    {"[;s]\nK=v\n"sv, ";s", "K", 200, "v", false, "';' inside the brackets is part of the name"},
    {"[]\nK=v\n"sv, "", "K", 200, "v", true, "an empty header names the empty section", ""},
    {"K=v\n[s]\nL=w\n"sv, "", "K", 200, "", true,
     "keys before any header belong to no section, not even the empty one", "v"},
    {"K=v\n[s]\nL=w\n"sv, "s", "K", 200, "", false, "nor to the first section"},

    // The first one wins.
    {"[s]\nK=1\n[t]\nK=2\n[S]\nK=3\nL=4\n"sv, "s", "K", 200, "1", false, "first section wins"},
    {"[s]\nK=1\n[t]\nK=2\n[S]\nK=3\nL=4\n"sv, "s", "L", 200, "", false,
     "a later section of the same name is not merged"},
    {"[s]\nK=1\nk=2\n"sv, "s", "K", 200, "1", false, "first key wins, whatever its case"},
    {"[s]\nK\nK=v\n"sv, "s", "K", 200, "", false,
     "a line without '=' is a key with an empty value, and it comes first"},
    {"[s]\n=x\n"sv, "s", "", 200, "x", false, "an empty key name is found by the empty name"},
    {"[s]\n=x\n"sv, "s", "K", 200, "", false, "and by no other"},

    // Line ends.
    {"[s]\rK=v\rL=w\r"sv, "s", "L", 200, "w", false, "a lone CR ends a line"},
    {"[s]\nK=v\r\n\r\nL=w"sv, "s", "L", 200, "w", false, "mixed line ends, none at the end"},

    // Buffer size.
    {"[s]\nK=abcdef\n"sv, "s", "K", 7, "abcdef", false, "the value just fits"},
    {"[s]\nK=abcdef\n"sv, "s", "K", 4, "abc", false, "cut to bufferSize - 1"},
    {"[s]\nK=abcdef\n"sv, "s", "K", 1, "", false, "room for the terminator only"},
    {"[s]\nK=abcdef\n"sv, "s", "K", 0, "", false, "no buffer at all"},
    {"[s]\nK=\"abcdef\"\n"sv, "s", "K", 3, "ab", false, "the quotes go before the cut"},
    {"[s]\nK=\"abc\"\n"sv, "s", "K", 4, "abc", true,
     "the unquoted value just fits (Wine drops one more character)", "ab"},

    // Nothing there.
    {"[s]\nK=v\n"sv, "t", "K", 200, "", false, "missing section"},
    {"[s]\nK=v\n"sv, "s", "L", 200, "", false, "missing key"},
    {""sv, "s", "K", 200, "", false, "empty file"},

    // Odd bytes.
    {"[s]\nK=ab\0cd\nL=w\n"sv, "s", "K", 200, "ab", false, "a zero byte ends the line's text"},
    {"[s]\nK=ab\0cd\nL=w\n"sv, "s", "L", 200, "w", false, "and the next line is read as usual"},
    {"[s]\nK\0=v\n"sv, "s", "K", 200, "", true, "the '=' behind a zero byte is not seen", "v"},
    {"\xEF\xBB\xBF[s]\r\nK=v\r\n"sv, "s", "K", 200, "", true,
     "a UTF-8 byte-order mark is text, so the first line is no header", "v"},
    {"\xEF\xBB\xBF\r\n[s]\r\nK=v\r\n"sv, "s", "K", 200, "v", false,
     "a mark on a line of its own does no harm"},
};

// The row count comes from the array's own size, so it follows added or removed rows without being
// edited.
inline constexpr size_t kProfileCorpusSize = sizeof(kProfileCorpus) / sizeof(kProfileCorpus[0]);

// Every line end of `text` replaced by `lineEnd`, so that each row can be asked again
// with CR LF and CR line ends.
inline std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string out;
  // Only '\n' is replaced, so CRs already in a row stay: "K=v\r\n" asked with "\r\n" becomes
  // "K=v\r\r\n", and a lone-CR row comes back unchanged.
  for (char c : text) {
    if (c == '\n') {
      out += lineEnd;
    } else {
      // Every other byte, a zero byte included, is copied as it stands, since the loop walks the
      // view's full length.
      out += c;
    }
  }
  return out;
}

#endif  // KERBOLIN_TESTS_PROFILE_CORPUS_H_
