// Lossless conversion between UTF-16 and UTF-8.
#include "platform/utf16.h"

#include <cstdio>

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Three-byte sequences take any value below 0x10000, surrogates included: the lone unit 0xD83D
// gives ED A0 BD, which DecodeUtf8 reads back. U+00E9 gives C3 A9 (0xC0 | 3, then 0x80 | 0x29).
void AppendUtf8(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    *out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *out += static_cast<char>(0xC0 | (codePoint >> 6));
    *out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *out += static_cast<char>(0xE0 | (codePoint >> 12));
    *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (codePoint >> 18));
    *out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Decodes the sequence at `text[*pos]` into `*codePoint` and moves `*pos` behind it.
// Surrogate code units are accepted here; the caller decides about pairs of them.
bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  size_t length;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    *codePoint = lead;
    ++*pos;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // Callers keep `*pos` below the size, so this subtraction cannot wrap; a cut sequence fails here
  // before any byte past the end is read.
  if (text.size() - *pos < length) return false;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // Catches what the lead byte alone cannot: E0 80 80 gives 0, below 0x800; F4 90 80 80 gives
  // 0x110000.
  if (value < minimum || value > 0x10FFFF) return false;
  *codePoint = value;
  *pos += length;
  return true;
}

// Converts `text` into `*out` (when not null) up to its first bad sequence; returns the
// position of that sequence, or the text's size.
size_t ConvertUtf8(std::string_view text, std::u16string* out) {
  bool afterHighSurrogate = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    char32_t codePoint;
    // On failure `pos` still marks the start of the bad sequence, which is what the function
    // returns.
    if (!DecodeUtf8(text, &next, &codePoint)) break;
    // A pair written as two sequences would give the same UTF-16 as its four-byte form.
    if (afterHighSurrogate && IsLowSurrogate(codePoint)) break;
    // Any code point that is not a high surrogate ends the pairing, so ED A0 BD, then "x", then ED
    // B8 80 converts.
    afterHighSurrogate = IsHighSurrogate(codePoint);
    pos = next;
    if (out == nullptr) continue;
    if (codePoint < 0x10000) {
      *out += static_cast<char16_t>(codePoint);
    } else {
      // U+1F600 becomes 0xF600, giving units D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
      codePoint -= 0x10000;
      *out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
      *out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
  }
  return pos;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf8(NextCodePoint(text, &pos), &out);
  return out;
}

bool Utf8ToUtf16(std::string_view text, std::u16string* out) {
  out->clear();
  out->reserve(text.size());
  // On failure `*out` holds the converted prefix.
  return ConvertUtf8(text, out) == text.size();
}

size_t ConvertibleUtf8Prefix(std::string_view text) { return ConvertUtf8(text, nullptr); }

char32_t NextCodePoint(std::u16string_view text, size_t* pos) {
  const char32_t unit = text[*pos];
  ++*pos;
  // A high surrogate at the end, or one not followed by a low surrogate, and any low surrogate met
  // first, come back as the unit itself.
  if (IsHighSurrogate(unit) && *pos < text.size() && IsLowSurrogate(text[*pos])) {
    const char32_t low = text[*pos];
    ++*pos;
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return unit;
}

std::string CodePointName(char32_t codePoint) {
  char name[16];
  // %04X pads to four digits but prints all of a wider value: U+0061, U+1F600.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}
