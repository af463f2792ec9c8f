// The check of JSON texts from outside before they are parsed: NUL bytes and nesting past what
// any document of the game holds.
#include "engine/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int levels, const std::string& inside = "") {
  return std::string(size_t(levels), '[') + inside + std::string(size_t(levels), ']');
}

}  // namespace

TEST(JsonTextFault, NamesNulBytesAndNestingPastTheLimit) {
  struct Case {
    std::string text;
    const char* fault;  // a part of the expected fault, "" when none
  };
  const Case cases[] = {
      {R"({"a": [1, {"b": "c"}]})", ""},
      {"", ""},
      {Nested(32), ""},
      {Nested(33), "nested deeper than 32 levels"},
      {"{\"a\":" + Nested(31, "{}") + "}", "nested deeper than 32"},
      // Brackets in strings, escaped quotes included, are no nesting.
      {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", ""},
      {std::string("{}\0{\"a\":", 8), "a NUL byte at offset 2"},
      {std::string("{\"a\":\"x\0y\"}", 11), "a NUL byte at offset 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const std::string fault = engine::JsonTextFault(c.text);
    if (*c.fault) {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    } else {
      EXPECT_EQ(fault, "");
    }
  }
  EXPECT_EQ(engine::JsonTextFault(Nested(3), 3), "");
  EXPECT_NE(engine::JsonTextFault(Nested(4), 3), "");
}
