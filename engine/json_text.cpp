/*
 * Screens raw text ahead of parsing, NUL search first and nesting second, so a text with both
 * faults reports only the NUL.
 */
#include "engine/json_text.h"

#include "engine/json_nesting.h"

namespace engine {

std::string JsonTextFault(std::string_view text, int maxNesting) {
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    return "a NUL byte at offset " + std::to_string(nul) + " (JSON text holds none)";
  if (!JsonNestingWithin(text, maxNesting))
    return "nested deeper than " + std::to_string(maxNesting) + " levels";
  return {};
}

}  // namespace engine
