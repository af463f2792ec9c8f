// UTF-8 decoding and encoding: the one decoder of the game, for texts drawn and verses read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a broken sequence reads as where the caller names no marker of its own.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. A byte that starts no valid
// sequence (overlong forms, surrogates, values above U+10FFFF, cut sequences) gives `invalid`
// and advances by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos,
                       char32_t invalid = kReplacementCharacter);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF are skipped.
void AppendUtf8(std::string& out, char32_t cp);

// Code points of a UTF-8 string; a broken sequence reads as U+FFFD and consumes one byte. With
// byteOffsets, the byte offset of each code point and, last, the text's size.
std::u32string DecodeUtf8(std::string_view s, std::vector<std::size_t>* byteOffsets = nullptr);
std::string EncodeUtf8(std::u32string_view s);

}  // namespace engine
