/*
 * Converts between UTF-8 and code points, singly or for whole strings. DecodeUtf8 loops over
 * NextCodePoint, which advances pos by at least one byte on every path, so broken input cannot
 * stall it. Surrogates and values above U+10FFFF are refused both ways: decoding returns the
 * invalid marker, encoding appends nothing.
 */
#include "engine/utf8.h"

namespace engine {

// The caller must keep pos below text.size(). A failure consumes only the lead byte, so valid text
// after it survives: E2 82 41 gives invalid, invalid, 'A'.
char32_t NextCodePoint(std::string_view text, std::size_t& pos, char32_t invalid) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return invalid;
  }
  if (pos + length > text.size()) {
    ++pos;
    return invalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return invalid;
    }
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum rejects overlong forms, such as C0 80 for zero.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return invalid;
  }
  pos += length;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) return;
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string DecodeUtf8(std::string_view s, std::vector<std::size_t>* byteOffsets) {
  std::u32string out;
  out.reserve(s.size());
  if (byteOffsets) {
    byteOffsets->clear();
    byteOffsets->reserve(s.size() + 1);
  }
  for (std::size_t pos = 0; pos < s.size();) {
    if (byteOffsets) byteOffsets->push_back(pos);
    out.push_back(NextCodePoint(s, pos));
  }
  // The closing offset lets code point i span offsets i to i + 1, even for the last one; empty
  // input yields just 0.
  if (byteOffsets) byteOffsets->push_back(s.size());
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t cp : s) AppendUtf8(out, cp);
  return out;
}

}  // namespace engine
