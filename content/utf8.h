// UTF-8 for the verse texts and word forms: the engine's decoder, with broken bytes marked so
// that they never pass for a letter and are dropped when the text is written again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8.h"

namespace content {

// Marks a byte that starts no valid sequence; decoding takes it as one unit and moves on.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFFu;

// Decodes the code point at `pos` and advances `pos` past it. Overlong forms, surrogates,
// values above U+10FFFF and cut sequences give kInvalidCodePoint and advance by one byte.
inline char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  return engine::NextCodePoint(text, pos, kInvalidCodePoint);
}

// All code points of the text, in order (broken bytes as kInvalidCodePoint).
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of a valid code point; anything else (kInvalidCodePoint too) is
// skipped.
using engine::AppendUtf8;
std::string EncodeUtf8(const std::vector<char32_t>& cps);

}  // namespace content
