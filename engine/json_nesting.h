// A guard for JSON read from outside: how deep arrays and objects nest, found in one pass before
// a parser spends memory and time on it.
#pragma once

#include <string_view>

namespace engine {

// True when `text` holds no JSON array or object nested deeper than `maxDepth` (brackets inside
// strings do not count).
bool JsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace engine
