// JSON texts read from outside, checked before they are parsed. nlohmann's parser takes a NUL
// byte for the end of its input, so "{...}" followed by a NUL and anything at all reads as the
// document before the NUL, and the rest is dropped without a word. A JSON text never holds a
// NUL byte (inside a string it is written \u0000), so one is a damaged text.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Why `text` cannot be taken as a JSON document, or empty when nothing stands in the way of
// parsing it.
std::string JsonTextFault(std::string_view text);

}  // namespace engine
