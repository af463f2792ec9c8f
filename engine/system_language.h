// The device language, from the system locale: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, without its codeset and modifier ("ar_SA.UTF-8" gives "ar_SA"). A
// locale of "C" or "POSIX", or none at all, gives "en".
#pragma once

#include <functional>
#include <string>

namespace engine {

// Reads an environment variable; null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

std::string SystemLanguage(const EnvironmentReader& getenv);
std::string SystemLanguage();  // from the process environment

}  // namespace engine
