/*
 * Picks the language from locale variables through a caller-supplied reader; the overload without
 * arguments passes std::getenv.
 */
#include "engine/system_language.h"

#include <cstdlib>

namespace engine {

std::string SystemLanguage(const EnvironmentReader& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv ? getenv(name) : nullptr;
    if (!value || !*value) continue;
    std::string locale(value);
    locale = locale.substr(0, locale.find_first_of(".@"));
    // A value such as ".UTF-8" is empty once cut, so it gives "en".
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    return locale;
  }
  return "en";
}

std::string SystemLanguage() {
  return SystemLanguage([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace engine
