/*
 * Holds the options a program declares and reads argv against them. AddFlag and AddValue must come
 * before Parse, which looks each name up and stores what was given for Value to return; Usage
 * prints the same declarations. The free functions below turn such text into checked numbers.
 */
#include "engine/command_line.h"

#include <charconv>

namespace engine {

void CommandLine::AddFlag(const std::string& name, const std::string& help) {
  options_.push_back({name, "", help});
}

void CommandLine::AddValue(const std::string& name, const std::string& valueName,
                           const std::string& help) {
  options_.push_back({name, valueName, help});
}

// The pointer leads into options_, so adding another option can invalidate it. Of two options with
// one name, the first is found.
const CommandLine::Option* CommandLine::Find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

// Stops at the first bad argument; options accepted before it stay stored.
bool CommandLine::Parse(int argc, const char* const* argv, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The length test also refuses a bare "--".
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      *error = "unexpected argument '" + arg + "'";
      return false;
    }
    std::string name = arg.substr(2), value;
    bool inlineValue = false;
    // Only the first "=" splits: "--name=a=b" gives the value "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    const Option* o = Find(name);
    if (!o) {
      *error = "unknown option '--" + name + "'";
      return false;
    }
    if (o->valueName.empty()) {
      if (inlineValue) {
        *error = "option '--" + name + "' takes no value";
        return false;
      }
    } else if (!inlineValue) {
      if (i + 1 >= argc) {
        *error = "option '--" + name + "' needs a value (" + o->valueName + ")";
        return false;
      }
      // The next argument is taken whatever it looks like, even if it starts with "--".
      value = argv[++i];
    }
    // A repeated option keeps its last value; a flag is stored with an empty one.
    given_[name] = value;
  }
  return true;
}

// Empty for an option not given, for a flag and for "--name=" alike.
std::string CommandLine::Value(const std::string& name) const {
  auto it = given_.find(name);
  return it == given_.end() ? std::string() : it->second;
}

std::string CommandLine::Usage(const std::string& program) const {
  std::string out = "usage: " + program + " [options]\n\noptions:\n";
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Option& o : options_) {
    heads.push_back("--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName));
    width = std::max(width, heads.back().size());
  }
  // Pads to the longest head plus two: beside a head of 10 characters, one of 6 gets 6 spaces.
  for (size_t i = 0; i < options_.size(); ++i)
    out +=
        "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + options_[i].help + "\n";
  return out;
}

bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t* out) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // p != end refuses trailing characters such as "12px". from_chars takes no leading space or "+",
  // and out is untouched on failure.
  if (text.empty() || ec != std::errc() || p != end || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseUnsigned(const std::string& text, uint64_t* out) {
  uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return false;
  *out = v;
  return true;
}

bool ParseSize(const std::string& text, int maxSide, int* width, int* height) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int64_t w = 0, h = 0;
  // "1280x720" splits into 1280 and 720; "1x2x3" fails because "2x3" is no integer. Both sides
  // must pass before either output is written.
  if (!ParseInteger(text.substr(0, x), 1, maxSide, &w) ||
      !ParseInteger(text.substr(x + 1), 1, maxSide, &h))
    return false;
  *width = int(w);
  *height = int(h);
  return true;
}

}  // namespace engine
