/*
 * Converts whole texts to and from code points by repeating the single-step decoder and by passing
 * the encoding to the engine.
 */
#include "content/utf8.h"

namespace content {

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(NextCodePoint(text, pos));
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& cps) {
  return engine::EncodeUtf8(std::u32string_view(cps.data(), cps.size()));
}

}  // namespace content
