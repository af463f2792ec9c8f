// The one UTF-8 decoder: what each byte sequence reads as, with the engine's marker and a
// caller's own, and what is written back.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char32_t kMark = 0xFFFFFFFFu;  // a caller's own marker (the verse content's)

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string read;  // with kMark as the marker
};

TEST(Utf8, EachSequenceReadsAsItsCodePointOrOneMarkPerBadByte) {
  const std::vector<DecodeCase> cases = {
      {"ascii", "ab", U"ab"},
      {"two bytes", "\xD8\xA8", U"\u0628"},
      {"three bytes", "\xEF\xB7\xB2", U"\uFDF2"},
      {"four bytes", "\xF0\x9F\x8C\x99", U"\U0001F319"},
      {"stray continuation",
       "\x80"
       "a",
       {kMark, U'a'}},
      {"lead without room", "\xD8", {kMark}},
      {"cut three-byte sequence",
       "\xE2\x82"
       "a",
       {kMark, kMark, U'a'}},
      {"bad continuation",
       "\xD8"
       "a",
       {kMark, U'a'}},
      {"overlong slash", "\xC0\xAF", {kMark, kMark}},
      {"surrogate", "\xED\xA0\x80", {kMark, kMark, kMark}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kMark, kMark, kMark, kMark}},
      {"five-byte lead",
       "\xF8"
       "a",
       {kMark, U'a'}},
  };
  for (const DecodeCase& c : cases) {
    std::u32string read;
    for (size_t pos = 0; pos < c.bytes.size();)
      read.push_back(engine::NextCodePoint(c.bytes, pos, kMark));
    EXPECT_EQ(read, c.read) << c.name;
    std::u32string replaced = c.read;
    for (char32_t& cp : replaced)
      if (cp == kMark) cp = engine::kReplacementCharacter;
    EXPECT_EQ(engine::DecodeUtf8(c.bytes), replaced) << c.name;
  }
}

TEST(Utf8, ByteOffsetsMarkEachCodePointAndTheEnd) {
  std::vector<size_t> offsets;
  const std::u32string cps = engine::DecodeUtf8(
      "a\xD8\xA8\xFF"
      "b",
      &offsets);
  EXPECT_EQ(cps, (std::u32string{U'a', U'\u0628', engine::kReplacementCharacter, U'b'}));
  EXPECT_EQ(offsets, (std::vector<size_t>{0, 1, 3, 4, 5}));
}

TEST(Utf8, EncodingWritesValidCodePointsAndSkipsTheRest) {
  EXPECT_EQ(engine::EncodeUtf8(U"a\u0628\uFDF2\U0001F319"),
            "a\xD8\xA8\xEF\xB7\xB2\xF0\x9F\x8C\x99");
  const std::u32string bad = {U'a', 0xD800, 0x110000, kMark, U'b'};
  EXPECT_EQ(engine::EncodeUtf8(bad), "ab");
  // A decoded text written back is the text, bad bytes aside.
  const std::string text = "\xD8\xA8\xD8\xB3\xD9\x85";
  EXPECT_EQ(engine::EncodeUtf8(engine::DecodeUtf8(text)), text);
}

}  // namespace
