// What the tests of lazily opened libraries ask of the running process: whether a shared
// library is mapped, and a child process to ask it in, since a library once opened stays.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_libraries {

// Whether a library whose file name starts with `prefix` ("libcurl.so") is mapped here.
inline bool Loaded(std::string_view prefix) {
  std::ifstream maps("/proc/self/maps");
  const std::string needle = "/" + std::string(prefix);
  for (std::string line; std::getline(maps, line);)
    if (line.find(needle) != std::string::npos) return true;
  return false;
}

// For the body of an EXPECT_EXIT in the threadsafe style (a fresh process that opened nothing
// yet): ends it with the reason on stderr when `ok` is false.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace testing_libraries
