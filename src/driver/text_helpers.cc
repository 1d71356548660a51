// Trimming, upper-casing and the field cutter used on configuration lines.
#include "driver/text_helpers.h"

#include <cstring>

std::string& RTrim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  text.resize(end);
  return text;
}

std::string& Trim(std::string& text) {
  RTrim(text);
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  text.erase(0, start);
  return text;
}

std::string& StrUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void SubString(std::string_view source, int32_t start, int32_t length, std::string& destination) {
  if (length < 0) return;
  const int64_t size = static_cast<int64_t>(source.size());
  int64_t from = start < 0 ? 0 : start;
  if (from > size) from = size;
  int64_t count = length == 0 ? size - from : length;
  if (from + count > size) count = size - from;
  destination.assign(source.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

int32_t FindCharPos(std::string_view text, char wanted, int32_t n) {
  if (wanted == '\0') return -1;
  int32_t count = 0;
  int32_t latest = -1;
  // memchr: the configuration lookup cuts every record of the file with this.
  for (size_t from = 0; from < text.size();) {
    const void* hit = std::memchr(text.data() + from, wanted, text.size() - from);
    if (hit == nullptr) break;
    latest = static_cast<int32_t>(static_cast<const char*>(hit) - text.data());
    if (++count >= n) return latest;
    from = static_cast<size_t>(latest) + 1;
  }
  return latest;
}

int32_t ParseDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when none starts
// there: no overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// The byte length of the character at the start of a non-empty `text`.
size_t CharLength(std::string_view text) {
  const size_t length = SequenceLength(text);
  return length == 0 ? 1 : length;
}

}  // namespace

size_t CountChars(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    // ASCII runs are the common case: a byte below 0x80 is a character of its own.
    at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : CharLength(text.substr(at));
  }
  return count;
}

size_t CharPrefixBytes(std::string_view text, size_t maxChars) {
  size_t at = 0;
  for (size_t count = 0; count < maxChars && at < text.size(); ++count) {
    at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : CharLength(text.substr(at));
  }
  return at;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
    if (x != y) return false;
  }
  return true;
}
