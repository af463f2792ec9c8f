// JSON texts read from outside, checked before they are parsed, for what the parser would take
// badly:
// - a NUL byte: nlohmann's parser takes it for the end of its input, so "{...}" followed by a
//   NUL and anything at all reads as the document before the NUL and the rest is dropped
//   without a word (a JSON text never holds one; inside a string it is written \u0000);
// - nesting deeper than any document of the game: the parser builds it, but copying such a
//   value recurses once per level (an ordered object copies its values whenever it grows), and
//   a few ten thousand levels overflow the stack.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Deeper than every document the game reads (they nest a handful of levels).
inline constexpr int kMaxJsonNesting = 32;

// Why `text` cannot be taken as a JSON document, or empty when nothing stands in the way of
// parsing it. Brackets inside strings do not count toward the nesting.
std::string JsonTextFault(std::string_view text, int maxNesting = kMaxJsonNesting);

}  // namespace engine
