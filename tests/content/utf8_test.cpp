// The verse content reads broken bytes with its own marker, which no letter table holds and
// which writing the text again drops.
#include "content/utf8.h"

#include <gtest/gtest.h>

#include "content/aya_text_rules.h"
#include "content/level_data.h"
#include "content/localization_helper.h"

namespace {

TEST(ContentUtf8, BrokenBytesAreMarkedNotReplaced) {
  const std::vector<char32_t> cps = content::DecodeUtf8("\xD8\xA8\xFF\xD8");
  EXPECT_EQ(cps, (std::vector<char32_t>{U'\u0628', content::kInvalidCodePoint,
                                        content::kInvalidCodePoint}));
  EXPECT_EQ(content::EncodeUtf8(cps), "\xD8\xA8");
}

TEST(ContentUtf8, ReadersOfTheVerseTextDropOrCountBrokenBytesAsBefore) {
  // A broken byte is no letter of the board, yet a unit of the written length.
  EXPECT_EQ(content::LocalizationHelper::filterW("\xD8\xA8\xFF\xD8\xAA"), "\xD8\xA8\xD8\xAA");
  EXPECT_EQ(content::LocalizationHelper::FilteredLength("\xD8\xA8\xFF\xD8\xAA"), 2);
  EXPECT_EQ(content::LetterLength("\xD8\xA8\xFF\xD8\xAA"), 3);
  // Written again, the shipped text leaves the broken byte out.
  EXPECT_EQ(content::aya_rules::ShippedAyaText("\xD8\xA8\xFF \xD8\xAA"), "\xD8\xA8 \xD8\xAA");
}

}  // namespace
