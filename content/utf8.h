// UTF-8 code point decoding and encoding for the verse texts and word forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Marks a byte that starts no valid sequence; decoding takes it as one unit and moves on.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFFu;

// Decodes the code point at `pos` and advances `pos` past it. Overlong forms, surrogates,
// values above U+10FFFF and cut sequences give kInvalidCodePoint and advance by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// All code points of the text, in order (broken bytes as kInvalidCodePoint).
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of a valid code point; anything else is skipped.
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(const std::vector<char32_t>& cps);

}  // namespace content
