#include "engine/json_text.h"

namespace engine {

std::string JsonTextFault(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return {};
  return "a NUL byte at offset " + std::to_string(nul) + " (JSON text holds none)";
}

}  // namespace engine
