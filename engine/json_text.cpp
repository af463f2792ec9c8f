#include "engine/json_text.h"

namespace engine {

std::string JsonTextFault(std::string_view text, int maxNesting) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return "a NUL byte at offset " + std::to_string(i) + " (JSON text holds none)";
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxNesting)
        return "nested deeper than " + std::to_string(maxNesting) + " levels at offset " +
               std::to_string(i);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

}  // namespace engine
