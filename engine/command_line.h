// A small command-line parser: declared options (flags, or options taking one value as
// "--name VALUE" or "--name=VALUE"), a usage text built from them, and number helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
 public:
  void AddFlag(const std::string& name, const std::string& help);
  void AddValue(const std::string& name, const std::string& valueName, const std::string& help);

  // Parses argv[1..argc-1]. False, with a message in error, on an undeclared option, a
  // missing value, a value given to a flag, or an argument that is not an option.
  // A repeated option keeps its last value.
  bool Parse(int argc, const char* const* argv, std::string* error);

  bool Has(const std::string& name) const { return given_.count(name) != 0; }
  std::string Value(const std::string& name) const;

  // "usage: program [options]" and one line per option, in declaration order.
  std::string Usage(const std::string& program) const;

 private:
  struct Option {
    std::string name, valueName, help;
  };
  const Option* Find(const std::string& name) const;
  std::vector<Option> options_;
  std::map<std::string, std::string> given_;
};

// Whole-string decimal parses; false on anything else or out of [min, max].
bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t* out);
bool ParseUnsigned(const std::string& text, uint64_t* out);
// "WxH" with both sides in 1..maxSide.
bool ParseSize(const std::string& text, int maxSide, int* width, int* height);

}  // namespace engine
